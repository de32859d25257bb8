/*
 * Turns a library call into a page change on the client's host, answering kNotPossible while no
 * host is set.
 */
#include "app/functions/CFunctionShowMimic.h"

#include "app/functions/ClientFunctionCodes.h"
#include "app/functions/ClientFunctions.h"
#include "app/functions/IClientFunctionHost.h"

CFunctionShowMimic::CFunctionShowMimic()
    : CQORFunctionShowMimic(ClientFunctionCodes::kShowMimic)
{
    AddToGlobalFunctionList();
}

int32_t CFunctionShowMimic::Run(CQORParameterList& parameters)
{
    IClientFunctionHost* host = ClientFunctions::Host();
    if (host == nullptr)
        return kNotPossible;
    const CQORParameter* number = parameters.Get(u"MimicNumber");
    // A missing parameter and an empty one both count as no number, so nothing is converted and
    // page 0 is shown.
    if (number != nullptr && !number->GetValue().empty())
        host->ShowOrReloadMimic(number->GetIntValue());
    else
        host->DisplayPage(0, false);
    return kDone;
}
