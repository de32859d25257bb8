/*
 * Reads a channel, a number and an operation from the parameter list and has the host apply them.
 * View access is checked before the change and again after a successful one, unless
 * UseKeyAssignAlways() holds. Bad input and a failed change are shown as messages and still return
 * kDone; only a missing host returns kNotPossible.
 */
#include "app/functions/CFunctionChangeValue.h"

#include "app/functions/ClientFunctionCodes.h"
#include "app/functions/ClientFunctions.h"
#include "app/functions/IClientFunctionHost.h"

CFunctionChangeValue::CFunctionChangeValue()
    : CQORFunctionChangeValueES(ClientFunctionCodes::kChangeValue)
{
    AddToGlobalFunctionList();
}

int32_t CFunctionChangeValue::ParseOperation(std::u16string_view option)
{
    // The percentage forms come first because they contain the shorter words: "Percentage,
    // Increase" would otherwise match "Inc" and give 1 instead of 3. Text that matches nothing,
    // such as a lower-case "increase", means set.
    if (option.find(u"Percentage, Inc") != std::u16string_view::npos)
        return kPercentIncrease;
    if (option.find(u"Percentage, Dec") != std::u16string_view::npos)
        return kPercentDecrease;
    if (option.find(u"Inc") != std::u16string_view::npos)
        return kIncrease;
    if (option.find(u"Dec") != std::u16string_view::npos)
        return kDecrease;
    return kSet;
}

int32_t CFunctionChangeValue::Run(CQORParameterList& parameters)
{
    IClientFunctionHost* host = ClientFunctions::Host();
    if (host == nullptr)
        return kNotPossible;
    const bool always = host->UseKeyAssignAlways();
    if (!always && !host->CheckViewAccess(true))
        return kDone;
    if (parameters.Count() == 0) {
        host->ShowMessage(u"Cannot change value. \n\nNo parameters found.");
        return kDone;
    }
    const CQORParameter* name = parameters.Get(u"Name");
    const CQORParameter* value = parameters.Get(u"Value");
    const CQORParameter* option = parameters.Get(u"Option");
    // Each missing parameter has a default: channel 0, number 0.0 and the set operation.
    int32_t channel = name != nullptr ? name->GetIntValue() : 0;
    const double number = value != nullptr ? value->GetNumValue() : 0.0;
    const int32_t operation = option != nullptr ? ParseOperation(option->GetValue()) : kSet;
    int32_t selected = 0;
    // The selection is asked for only when the channel is 0, so a number given in "Name" takes
    // precedence over it.
    if (channel == 0 && host->SelectedChannel(selected))
        channel = selected;
    if (channel == 0) {
        host->ShowMessage(u"No Channel number input to change. \n\nPlease set select another part, or use another "
                          u"key.\n\n"
                          + parameters.Convert());
        return kDone;
    }
    std::u16string operationText;
    if (host->ChangeChannelValue(channel, number, operation, operationText)) {
        if (!always)
            host->CheckViewAccess(false);
    } else {
        host->ShowMessage(u"Cannot set value of:\n\n" + operationText + u"\n\nMaybe a wrong selection was made.");
    }
    return kDone;
}
