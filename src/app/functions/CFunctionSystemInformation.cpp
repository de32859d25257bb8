/*
 * Opens the system information window through the client's host; Run answers kNotPossible while no
 * host is set, and otherwise kDone whatever happened in the window.
 */
#include "app/functions/CFunctionSystemInformation.h"

#include "app/functions/ClientFunctionCodes.h"
#include "app/functions/ClientFunctions.h"
#include "app/functions/IClientFunctionHost.h"

CFunctionSystemInformation::CFunctionSystemInformation()
    : CQORFunction(ClientFunctionCodes::kSystemInformation)
{
    AddToGlobalFunctionList();
}

int32_t CFunctionSystemInformation::Run(CQORParameterList&)
{
    IClientFunctionHost* host = ClientFunctions::Host();
    if (host == nullptr)
        return kNotPossible;
    host->ShowSystemInformationDialog();
    return kDone;
}
