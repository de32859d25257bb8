/*
 * Turns an "Action" and "Option" pair into a server command, if the host's permissions allow it.
 * Run parses the pair, remembers it for the next CreateParameterList, and then either sends the
 * command at once or, when the option is "Engineer" without a number, opens a modeless dialog. In
 * that case Run has long returned when the command goes out: the dialog calls EngineerChosen,
 * which sends it. One dialog at most is open at a time, tracked by _dialogOpen and _dialog.
 */
#include "app/functions/CFunctionEAS.h"

#include "app/functions/CEASEngineerDlg.h"
#include "app/functions/ClientFunctionCodes.h"
#include "app/functions/ClientFunctions.h"
#include "app/functions/IClientFunctionHost.h"

#include <array>
#include <charconv>
#include <string>

namespace {

// Also the parameters' current values.
constexpr std::array<const char16_t*, 13> kEasTexts
    = {u"Chief",    u"Engineer",   u"All",       u"LAST!",   u"Select", u"Call",  u"CallAll",
       u"Attended", u"UnAttended", u"AlongSide", u"Sailing", u"Action", u"Option"};
// Action names start here in the order of the Action enum, so kSailing (6) finds its text at 4 + 6
// = 10. Entries 0 to 2 are the option names and 11 and 12 the parameter names. A change to the
// enum or the table must keep the two in step.
constexpr int32_t kFirstActionText = 4;

// Folds only A to Z; other letters must match exactly.
char16_t LowerEasUnit(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameText(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerEasUnit(a[i]) != LowerEasUnit(b[i]))
            return false;
    return true;
}

// The option's whole-number value; false for anything else.
bool OptionNumber(std::u16string_view text, int32_t& number)
{
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7f)
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    // The whole text must be consumed: "7" gives 7, while "7a", " 7", an empty text and a number
    // too large for 32 bits all fail.
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), number);
    return error == std::errc() && end == narrow.data() + narrow.size() && !narrow.empty();
}

} // namespace

CFunctionEAS::CFunctionEAS()
    : CQORFunctionEAS(ClientFunctionCodes::kEasOperatorActions)
{
    AddToGlobalFunctionList();
}

CFunctionEAS::~CFunctionEAS() = default;

bool CFunctionEAS::Parse(const CQORParameterList& parameters, int32_t& action, int32_t& option)
{
    const CQORParameter* actionText = parameters.Get(kEasTexts[11]);
    const CQORParameter* optionText = parameters.Get(kEasTexts[12]);
    if (actionText == nullptr || optionText == nullptr)
        return false;
    // An unmatched action still parses successfully and stays kUnknown; Run is what refuses it.
    // The loop stops before kUnknown, whose index would land on the parameter name "Action".
    action = kUnknown;
    for (int32_t i = kSelect; i < kUnknown; ++i) {
        if (SameText(actionText->GetValue(), kEasTexts[kFirstActionText + i])) {
            action = i;
            break;
        }
    }
    // Only select and call use an option. The others get kNoOption whatever the text says, though
    // the "Option" parameter must still be present.
    if (action > kCall) {
        option = kNoOption;
        return true;
    }
    // Names are tried before numbers. A number from 0 to 32 is taken as it stands, so "0" equals
    // "Chief" and "32" equals "Engineer"; 24 to 31 pass here but Run returns kBadParameters for
    // them when selecting or calling.
    const std::u16string& text = optionText->GetValue();
    int32_t number = 0;
    if (SameText(text, kEasTexts[0]))
        option = kChief;
    else if (SameText(text, kEasTexts[1]))
        option = kEngineer;
    else if (SameText(text, kEasTexts[2]))
        option = kAll;
    else if (OptionNumber(text, number) && number >= 0 && number <= kEngineer)
        option = number;
    else
        option = kNoOption;
    return true;
}

bool CFunctionEAS::GetParameters(const CQORParameterList& parameters, int32_t& first, int32_t& second, int32_t& third,
                                 int32_t& fourth)
{
    // Parses straight into the members, so the pair also becomes the current values of the next
    // parameter list. With a parameter missing, Parse returns before writing and the old values
    // stay.
    if (!Parse(parameters, _action, _option))
        return false;
    first = _action;
    second = _option;
    third = -1;
    fourth = -1;
    return true;
}

std::unique_ptr<CQORParameterList> CFunctionEAS::CreateParameterList() const
{
    if (_option > kNoOption)
        return nullptr;
    // An unknown action may have been stored by GetParameters; its index would pick the wrong
    // text, so select is shown instead.
    const int32_t action = _action >= kSelect && _action < kUnknown ? _action : kSelect;
    auto list = std::make_unique<CQORParameterList>();
    CQORParameter actionParameter(kEasTexts[11], kEasTexts[kFirstActionText + action], CQORParameter::kText);
    for (int32_t i = kSelect; i <= kSailing; ++i)
        actionParameter.SetValueOption(i, kEasTexts[kFirstActionText + i]);
    list->Add(std::move(actionParameter));
    // The tests run in order, so an engineer number such as 5 shows as "Engineer" and the number
    // itself is not kept in the list. kNoOption ends at "LAST!", which is not among the choices
    // offered below.
    const char16_t* current = _option == kChief ? kEasTexts[0]
        : _option <= kEngineer                  ? kEasTexts[1]
        : _option == kAll                       ? kEasTexts[2]
                                                : kEasTexts[3];
    CQORParameter optionParameter(kEasTexts[12], current, CQORParameter::kText);
    for (int32_t i = 0; i < 3; ++i)
        optionParameter.SetValueOption(i, kEasTexts[i]);
    list->Add(std::move(optionParameter));
    return list;
}

int32_t CFunctionEAS::Run(CQORParameterList& parameters)
{
    IClientFunctionHost* host = ClientFunctions::Host();
    if (parameters.Count() == 0)
        return kDone;
    int32_t action = kUnknown;
    int32_t option = kNoOption;
    if (!Parse(parameters, action, option))
        return kBadParameters;
    if (action == kUnknown)
        return kBadParameters;
    if (host == nullptr)
        return kNotPossible;
    // Stored before kCallAll is rewritten below, so the next parameter list still shows "CallAll"
    // and not "Call".
    _action = action;
    _option = option;
    const IClientFunctionHost::EasPermissions permissions = host->Permissions();
    // Calling all is the call action with option kAll: it shares the permission test and sends
    // engineer number 24.
    if (action == kCallAll) {
        action = kCall;
        option = kAll;
    }
    switch (action) {
    case kCall: {
        if (permissions.allowCall == 0)
            return kDone;
        int32_t engineer = 0;
        if (option == kChief)
            engineer = 0;
        else if (option >= 1 && option <= kLastEngineer)
            engineer = option;
        else if (option == kAll)
            engineer = kCallEveryone;
        else if (option == kEngineer) {
            // No number is known yet; the dialog sends the command later through EngineerChosen.
            OpenEngineerDialog(true);
            return kDone;
        } else
            return kBadParameters;
        host->ForceCommand(kCommandCall, engineer, permissions.callFrom);
        return kDone;
    }
    case kAttended:
    case kUnattended:
        if (permissions.allowSetAttended != 0)
            host->ForceCommand(kCommandSetAttended, action == kAttended ? 1 : 0, 0);
        return kDone;
    case kAlongside:
    case kSailing:
        if (permissions.acceptUnattended != 0)
            host->ForceCommand(kCommandAcceptUnattended, action == kAlongside ? 1 : 0, 0);
        return kDone;
    default:
        break;
    }
    // Select.
    if (permissions.allowSelection == 0)
        return kDone;
    // A setting of 1 needs a non-zero easState and a setting of 0 needs a zero one; other settings
    // pass in either state.
    if ((permissions.allowSelectFunctionEas == 1 && permissions.easState == 0)
        || (permissions.allowSelectFunctionEas == 0 && permissions.easState != 0))
        return kDone;
    // kAll and kNoOption match neither this range nor kEngineer, so selecting with them ends in
    // kBadParameters.
    if (option >= kChief && option <= kLastEngineer) {
        host->ForceCommand(kCommandSelect, option, 0);
        return kDone;
    }
    if (option == kEngineer) {
        OpenEngineerDialog(false);
        return kDone;
    }
    return kBadParameters;
}

void CFunctionEAS::OpenEngineerDialog(bool callMode)
{
    // A request while a dialog is open is dropped, even if it asks for the other mode.
    if (_dialogOpen)
        return;
    _dialogOpen = true;
    // The dialog has no parent and deletes itself on closing, so the pointer is not owned and must
    // not be deleted here.
    _dialog = new CEASEngineerDlg(*this, callMode);
    _dialog->ShowCentred();
}

void CFunctionEAS::EngineerChosen(bool callMode, int32_t number)
{
    IClientFunctionHost* host = ClientFunctions::Host();
    // An empty field arrives as 0 and is ignored like 24 and above, but the dialog is forgotten
    // below in either case.
    if (host != nullptr && number >= 1 && number <= kLastEngineer) {
        if (callMode)
            host->ForceCommand(kCommandCall, number, host->Permissions().callFrom);
        else
            host->ForceCommand(kCommandSelect, number, 0);
    }
    EngineerDialogClosed();
}

void CFunctionEAS::EngineerDialogClosed()
{
    // Called while the dialog object still exists; this only drops the reference and lets the next
    // request open a new one.
    _dialogOpen = false;
    _dialog = nullptr;
}
