/*
 * Keeps a process-wide table from function code to function object, and the text-valued parameters
 * those functions run with. A caller finds a function by code, asks it for a fresh parameter list,
 * fills that list from a stored "Name=Value;" text and passes it to Run. Values stay text
 * throughout and are converted to numbers or booleans when read. The table holds bare pointers and
 * owns nothing: a function takes itself out in its destructor. Getting the table also registers
 * the built-in functions, so they claim their codes first.
 */
#include "app/station/FunctionLibrary.h"

#include "SystemUtilities/CQORLog.h"
#include "app/station/FunctionDialogs.h"
#include "app/station/KeyAssignment.h"
#include "app/station/NewrIndicatorFunction.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Folds A to Z alone, so names with other letters match only when those letters are written
// identically.
char16_t LowerUnit(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::u16string LoweredName(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower)
        c = LowerUnit(c);
    return lower;
}

// ASCII only: anything else is no number.
bool NarrowNumberText(std::u16string_view text, std::string& narrow)
{
    // Blanks around the number are dropped: " +12 " gives first 1 and last 3, so three characters
    // are copied, and "12" is left once the sign goes. The caller passes an empty string, since
    // characters are appended to it.
    const auto first = text.find_first_not_of(u" \t");
    const auto last = text.find_last_not_of(u" \t");
    if (first == std::u16string_view::npos)
        return false;
    for (char16_t c : text.substr(first, last - first + 1)) {
        if (c > 0x7f)
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    // std::from_chars takes a minus sign but no plus sign. A lone "+" leaves nothing and so counts
    // as no number.
    if (!narrow.empty() && narrow.front() == '+')
        narrow.erase(0, 1);
    return !narrow.empty();
}

// Made on first use, so that functions made by static initialisers find it,
// and never destroyed, so that they may leave it at exit.
CQORFunctionList& GlobalFunctions()
{
    static CQORFunctionList* const list = new CQORFunctionList;
    return *list;
}

} // namespace

CQORParameter::CQORParameter(std::u16string name, std::u16string value, int32_t type)
    : _name(std::move(name))
    , _value(std::move(value))
    , _type(type)
{}

void CQORParameter::SetValueOption(int32_t index, std::u16string text) { _options[index] = std::move(text); }

int32_t CQORParameter::GetIntValue() const
{
    std::string narrow;
    int32_t value = 0;
    if (!NarrowNumberText(_value, narrow))
        return 0;
    const char* end = narrow.data() + narrow.size();
    const auto [ptr, error] = std::from_chars(narrow.data(), end, value);
    // The whole text must be used up: "12" gives 12, while "12a", "2.5" and a number too large for
    // 32 bits all give 0.
    return error == std::errc() && ptr == end ? value : 0;
}

double CQORParameter::GetNumValue() const
{
    std::string narrow;
    double value = 0;
    if (!NarrowNumberText(_value, narrow))
        return 0;
    const char* end = narrow.data() + narrow.size();
    const auto [ptr, error] = std::from_chars(narrow.data(), end, value);
    // std::from_chars also reads "inf" and "nan", which the finite test turns into 0. The decimal
    // sign is a point whatever the locale.
    return error == std::errc() && ptr == end && std::isfinite(value) ? value : 0;
}

bool CQORParameter::GetBoolValue() const
{
    const std::u16string lower = LoweredName(_value);
    if (lower == u"true" || lower == u"yes" || lower == u"on")
        return true;
    // Any other word fails to parse and so counts as false; "0.5" is true and "off" is false.
    return GetNumValue() != 0;
}

void CQORParameterList::Add(CQORParameter parameter) { _parameters.push_back(std::move(parameter)); }

// The first match wins when a name was added twice. The pointer leads into the vector, so a later
// Add can leave it dangling.
CQORParameter* CQORParameterList::Get(std::u16string_view name)
{
    const std::u16string wanted = LoweredName(name);
    for (CQORParameter& parameter : _parameters)
        if (LoweredName(parameter.GetName()) == wanted)
            return &parameter;
    return nullptr;
}

const CQORParameter* CQORParameterList::Get(std::u16string_view name) const
{
    // Casting const away is sound here because the other overload changes nothing itself.
    return const_cast<CQORParameterList*>(this)->Get(name);
}

void CQORParameterList::Define(std::u16string_view text)
{
    for (const auto& [name, value] : KeyAssignment::ParseParameters(text))
        if (CQORParameter* parameter = Get(name))
            parameter->SetValue(value);
}

std::u16string CQORParameterList::Convert() const
{
    std::u16string text;
    // Pairs come out in the order they were added, for example "Name=12;Value=5;Option=Inc;", and
    // a parameter without a value still appears as "Name=;".
    for (const CQORParameter& parameter : _parameters)
        text += parameter.GetName() + u"=" + parameter.GetValue() + u";";
    return text;
}

CQORFunction::CQORFunction(int32_t code)
    : _code(code)
{}

// Runs for functions that were never added too; Remove then finds no entry with this pointer and
// changes nothing.
CQORFunction::~CQORFunction() { CQORFunctionListGetGlobal().Remove(this); }

bool CQORFunction::AddToGlobalFunctionList() { return CQORFunctionListGetGlobal().Add(this); }

int32_t CQORFunction::Configure(CQORParameterList& parameters, QWidget* parent)
{
    return ConfigureFunctionParameters(*this, parameters, parent) ? kDone : kNotPossible;
}

std::unique_ptr<CQORParameterList> CQORFunction::CreateParameterList() const
{
    return std::make_unique<CQORParameterList>();
}

CQORFunction* CQORFunctionList::GetFunction(int32_t code) const
{
    const auto found = _functions.find(code);
    return found != _functions.end() ? found->second : nullptr;
}

bool CQORFunctionList::Add(CQORFunction* function)
{
    if (function == nullptr)
        return false;
    // emplace keeps an existing entry, so the first function with a code stays and a later one
    // gets false.
    return _functions.emplace(function->GetCode(), function).second;
}

void CQORFunctionList::Remove(const CQORFunction* function)
{
    const auto found = _functions.find(function->GetCode());
    // The pointer is compared as well as the code: a function refused as a duplicate must not take
    // out the one that holds the code when it is destroyed.
    if (found != _functions.end() && found->second == function)
        _functions.erase(found);
}

CQORFunctionList& CQORFunctionListGetGlobal()
{
    // The operator action goes in before any caller can add to the list, so its code 1 is taken
    // first. Both registrations hang on static initialisers and happen once, however often the
    // list is asked for.
    GlobalOperatorActionFunction();
    static const bool newr = GlobalFunctions().Add(&GlobalNewrIndicatorFunction());
    static_cast<void>(newr);
    return GlobalFunctions();
}

CFunctionOperatorAction::CFunctionOperatorAction()
    : CQORFunctionOperatorAction(kCode)
{}

std::unique_ptr<CQORParameterList> CFunctionOperatorAction::CreateParameterList() const
{
    auto list = std::make_unique<CQORParameterList>();
    list->Add(CQORParameter(std::u16string(kActionParameter), u"", CQORParameter::kInteger));
    return list;
}

int32_t CFunctionOperatorAction::Run(CQORParameterList& parameters)
{
    // A text that is no number leaves the stored action, rather than
    // running action 0.
    const CQORParameter* action = parameters.Get(kActionParameter);
    std::string narrow;
    int32_t number = 0;
    // A usable number is stored even when no handler is set, and later runs without one repeat it:
    // after "7", an empty Action runs 7 again.
    if (action != nullptr && NarrowNumberText(action->GetValue(), narrow)
        && std::from_chars(narrow.data(), narrow.data() + narrow.size(), number).ptr == narrow.data() + narrow.size())
        _action = number;
    if (!_handler)
        return kNotPossible;
    // Copied: the handler may replace itself.
    const auto handler = _handler;
    handler(_action);
    return kDone;
}

CFunctionOperatorAction& GlobalOperatorActionFunction()
{
    static CFunctionOperatorAction* const function = [] {
        auto* made = new CFunctionOperatorAction;
        // Added to the raw list, not through AddToGlobalFunctionList: that would call
        // CQORFunctionListGetGlobal, which comes back here while this static is still being
        // initialised.
        GlobalFunctions().Add(made);
        return made;
    }();
    return *function;
}

std::unique_ptr<CQORParameterList> CQORFunctionChangeValueES::CreateParameterList() const
{
    auto list = std::make_unique<CQORParameterList>();
    list->Add(CQORParameter(u"Name", u"", CQORParameter::kInteger));
    list->Add(CQORParameter(u"Value", u"", CQORParameter::kNumber));
    CQORParameter option(u"Option", u"", CQORParameter::kText);
    int32_t index = 0;
    // The position in this list is the option's index, from 0 for "Set" to 4 for "Percentage,
    // Dec".
    for (const char16_t* text : {u"Set", u"Inc", u"Dec", u"Percentage, Inc", u"Percentage, Dec"})
        option.SetValueOption(index++, text);
    list->Add(std::move(option));
    return list;
}

std::unique_ptr<CQORParameterList> CQORFunctionShowMimic::CreateParameterList() const
{
    auto list = std::make_unique<CQORParameterList>();
    list->Add(CQORParameter(u"MimicNumber", u"", CQORParameter::kInteger));
    return list;
}

namespace {

// The order is a contract: CreateParameterList picks types and options by position, with the
// placement at 3 and the two booleans at 4 and 5. A missing entry would leave a null pointer.
constexpr const char16_t* kSwitchParameters[CQORFunctionSwitchApplication::kParameterCount]
    = {u"Program", u"Folder", u"Arguments", u"Placement", u"Switch", u"Relayout", u"Rectangle"};
// The index is the number GetOptionValue returns, so "Keep" must stay at 2 to agree with the
// fallback there.
constexpr const char16_t* kPlacementTexts[] = {u"Working area", u"Maximised", u"Keep", u"Normal", u"Rectangle"};

} // namespace

std::u16string CQORFunctionSwitchApplication::GetParameterDescription(int32_t index) const
{
    return index >= 0 && index < kParameterCount ? kSwitchParameters[index] : u"";
}

// Option texts are tried first, without regard to case, then a written number: "maximised" gives
// 1, "3" gives 3 and an empty text gives 2. A written number is not held to the option range, so
// "9" gives 9.
int32_t CQORFunctionSwitchApplication::GetOptionValue(std::u16string_view text) const
{
    const std::u16string lower = LoweredName(text);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kPlacementTexts)); ++i)
        if (lower == LoweredName(kPlacementTexts[i]))
            return i;
    std::string narrow;
    int32_t number = 0;
    if (NarrowNumberText(text, narrow)
        && std::from_chars(narrow.data(), narrow.data() + narrow.size(), number).ptr == narrow.data() + narrow.size())
        return number;
    return 2;
}

std::unique_ptr<CQORParameterList> CQORFunctionSwitchApplication::CreateParameterList() const
{
    auto list = std::make_unique<CQORParameterList>();
    for (int32_t i = 0; i < kParameterCount; ++i) {
        const int32_t type = i == 4 || i == 5 ? CQORParameter::kBool : CQORParameter::kText;
        // The name comes from a virtual call, so a derived class can rename parameters, but type
        // and options still follow the position.
        CQORParameter parameter(GetParameterDescription(i), u"", type);
        if (i == 3)
            for (int32_t option = 0; option < static_cast<int32_t>(std::size(kPlacementTexts)); ++option)
                parameter.SetValueOption(option, kPlacementTexts[option]);
        list->Add(std::move(parameter));
    }
    return list;
}
