/*
 * Shows one of several numbered looks on a Loox primitive, chosen by a list of channel conditions,
 * and swaps its texts between two languages. Construction reads the conditions from the
 * primitive's data source first, then takes texts and flash classes from the element scripts. Each
 * refresh evaluates the conditions in order, brings the texts to the language in use and writes
 * the resulting number to VAL of the first element. Both object kinds share this path; the digital
 * swap numbers its looks from 0, the colour change from 1. Recolouring for the scheme works
 * separately on the primitive's colour states.
 */
#include "MimicServer/CMOColorChange.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/MimicDataSource.h"

#include <cmath>
#include <cstdlib>

// Cuts out what stands between the key and the next semicolon that ends a line. With
// "A=Open;\nB=Zu;\n" the key "\nB=" gives "Zu". A missing key and a text without that ending both
// give an empty string, so callers can't tell them from an empty text.
std::string LanguageTextOf(const std::string& script, const char* key)
{
    // The script's first line is a line too: an A= or B= there is found.
    const std::string withBreak = "\n" + script;
    const std::size_t at = withBreak.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + std::char_traits<char>::length(key);
    const std::size_t end = withBreak.find(";\n", from);
    if (end == std::string::npos)
        return {};
    return withBreak.substr(from, end - from);
}

CMOColorChange::CMOColorChange()
    : CMOColorChange(u"CC")
{}

CMOColorChange::CMOColorChange(std::u16string_view code)
    : CMimicObject(code)
{}

CMOColorChange::CMOColorChange(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMOColorChange(u"CC", page, primitive, context)
{}

CMOColorChange::CMOColorChange(std::u16string_view code, CMimic* page, LxPrimitive* primitive,
                               MimicRefreshContext* context)
    : CMimicObject(code, page, primitive)
{
    // The order matters: the script's flash classes are assigned by matching the states that the
    // configuration has just filled in.
    ReadConfiguration(context);
    SetUpScript();
}

CMimicObject* CMOColorChange::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOColorChange(page, primitive, context);
}

void CMOColorChange::ReadConfiguration(MimicRefreshContext* context)
{
    std::u16string source = DataSourceOf(_primitive);
    // The clamp keeps a negative or oversized count from indexing outside the condition array;
    // entries beyond the limit stay unread.
    _count = std::clamp(ReadNextInt(source), 0, kMaxConditions);
    std::u16string ignored;
    for (int32_t i = 0; i < _count; ++i) {
        Condition& condition = _conditions[static_cast<std::size_t>(i)];
        condition.state = ReadNextInt(source);
        condition.kind = ReadNextInt(source);
        condition.channel = ReadNextInt(source);
        condition.parameter = ReadNextInt(source);
        // The trailing fields are read only to move on to the next condition: one number for a
        // digital swap, two fields otherwise. A wrong number of reads here would shift every later
        // condition.
        if (IsDigitalSwap()) {
            ReadNextInt(source);
        } else {
            ReadNextField(ignored, source);
            ReadNextField(ignored, source);
        }
        if (condition.channel > 0) {
            // The state goes into the registered name, so a name followed by "#2" belongs to the
            // condition with state 2. The key is plain ASCII, which makes widening it character by
            // character correct.
            const std::string key = "#" + std::to_string(condition.state);
            RegisterChannelTexts(context, GetName() + std::u16string(key.begin(), key.end()), condition.channel, false);
        }
        // A value comparison without its own parameter compares with its state: state 4 and
        // parameter 0 wait for the value 4.
        if (condition.kind == 3 && condition.parameter == 0)
            condition.parameter = condition.state;
    }
}

void CMOColorChange::SetUpScript()
{
    if (_primitive == nullptr || _primitive->firstElement() == nullptr)
        return;
    LxElement* first = _primitive->firstElement();
    const std::string script = first->scriptText();
    _mainText = LanguageTextOf(script, "\nA=");
    _altText = LanguageTextOf(script, "\nB=");
    const bool bothTexts = !_mainText.empty() && !_altText.empty();
    // When the first element carries both texts they are already held in _mainText and _altText,
    // so the search for further text elements starts behind it.
    for (LxElement* element = bothTexts ? _primitive->nextElement(first) : first; element != nullptr;
         element = _primitive->nextElement(element)) {
        if (element->graphicClass() != LxElement::kText)
            continue;
        const std::string text = element->scriptText();
        std::string main = LanguageTextOf(text, "\nA=");
        std::string alt = LanguageTextOf(text, "\nB=");
        if (main.empty() || alt.empty())
            continue;
        // Both lists grow together, so one index always names the two languages of the same text;
        // an element with only one of them is left out.
        _mainTexts.push_back(std::move(main));
        _altTexts.push_back(std::move(alt));
    }

    const std::size_t condition = script.find("if(");
    if (condition == std::string::npos && bothTexts) {
        // This replaces the script the two texts were read from, so it must come after they were
        // taken.
        first->scriptText("object.dynoValue=VAL;", 1);
        return;
    }
    for (Condition& slot : _conditions)
        slot.flashClass = 0;
    if (condition == std::string::npos)
        return;
    const std::size_t end = script.find("){", condition);
    // Only the first if's condition is searched, up to its "){"; numbers in later branches don't
    // count.
    const std::string part = script.substr(condition, end == std::string::npos ? std::string::npos : end - condition);
    std::size_t at = 0;
    for (int32_t found = 0; found < kMaxConditions; ++found) {
        at = part.find("VAL==", at);
        if (at == std::string::npos)
            break;
        at += 5;
        const long n = std::strtol(part.c_str() + at, nullptr, 10);
        // Undoes the offset that Refresh adds. In a colour change "VAL==3" means state 2 and
        // "VAL==13" gives 12, which is state 2 in its flashing form; a digital swap takes the
        // numbers as they are.
        const long v = IsDigitalSwap() ? n : n - 1;
        if (v < 0 || v >= 20)
            continue;
        const int32_t state = static_cast<int32_t>(v < 10 ? v : v % 10);
        for (Condition& slot : _conditions) {
            if (slot.state == state) {
                // Only the first condition with this state is marked, and a later number for the
                // same state overwrites the class of an earlier one.
                slot.flashClass = v < 10 ? 1 : 10;
                break;
            }
        }
    }
}

// The first condition that gives a result wins, so their order is their priority. Answers its
// state, or its state plus 10 for the flashing form, and 0 when none applies, which is the same
// number as a match of state 0. Conditions whose channel is not found or not available are passed
// over.
int32_t CMOColorChange::Evaluate(MimicRefreshContext* context) const
{
    bool matched = false;
    uint16_t flags = 0;
    for (int32_t i = 0; i < _count; ++i) {
        const Condition& condition = _conditions[static_cast<std::size_t>(i)];
        CMimicChannel* channel = nullptr;
        if (FindChannel(context, channel, static_cast<uint32_t>(condition.channel)) == 0 || !channel->IsAvailable())
            continue;
        const bool limitLevel = condition.kind == 1 && condition.parameter >= 0 && condition.parameter <= 3;
        auto valueMatches = [&] {
            // The fraction is dropped before comparing, so 3.9 counts as 3. State 0 accepts any
            // value.
            const double value = std::trunc(channel->GetValue());
            return condition.state == 0 || value == condition.parameter;
        };
        switch (condition.kind) {
        case 0:
            matched = matched || channel->GetAlarmState() != 0;
            break;
        case 1:
            if (limitLevel)
                matched = matched || channel->GetAlarmState() == condition.parameter + 1;
            else if (condition.parameter == 4)
                matched = matched || valueMatches();
            break;
        case 2:
            matched = matched || channel->IsSensorFailed() != 0;
            break;
        case 3:
            matched = matched || valueMatches();
            break;
        default:
            break;
        }
        if (condition.flashClass >= 10 && (condition.kind == 0 || limitLevel || condition.kind == 2)) {
            flags = channel->GetLimitFlags();
            // A limit condition whose own bit is set does not flash: with parameter 1, flags of 2
            // are cleared, while flags of 4 remain.
            if (limitLevel && (flags & (1u << condition.parameter)) != 0)
                flags = 0;
        }
        // Remaining flags from 1 to 126 decide before the match does, so state 2 is reported as 12
        // here.
        if (flags != 0 && flags < 127)
            return condition.state + 10;
        if (matched)
            return condition.state;
    }
    return 0;
}

void CMOColorChange::ApplyLanguage(int32_t index)
{
    if (_primitive == nullptr || index == _language)
        return;
    const bool alternative = index != 0;
    if (!_mainText.empty()) {
        // Without an alternative text the main text stays in use for both languages.
        if (auto* states = dynamic_cast<LxColorState*>(_primitive->dynamic()))
            states->textValue(alternative && !_altText.empty() ? _altText.c_str() : _mainText.c_str());
    }
    for (std::size_t k = 0; k < _mainTexts.size(); ++k) {
        const std::string& wanted = alternative ? _altTexts[k] : _mainTexts[k];
        for (LxElement* element = _primitive->firstElement(); element != nullptr;
             element = _primitive->nextElement(element)) {
            if (element->graphicClass() != LxElement::kText)
                continue;
            const std::string shown = element->string();
            // An element is recognised by the text it shows now, in either language, so elements
            // showing something else keep their text.
            if (shown != _mainTexts[k] && shown != _altTexts[k])
                continue;
            element->string(wanted.c_str());
            element->set("VAL", wanted.c_str());
            element->execute(0);
        }
    }
    // Remembered last, so the work above runs only when the language changes.
    _language = index;
}

// Answers whether the object could be evaluated, not whether its look changed.
bool CMOColorChange::Refresh(MimicRefreshContext* context, bool force)
{
    if (_primitive == nullptr || context == nullptr || context->channels == nullptr)
        return false;
    LxElement* first = _primitive->firstElement();
    if (first == nullptr)
        return false;
    const int32_t result = Evaluate(context);
    // Comes before VAL is read back, because the text change can itself write VAL on a text
    // element.
    ApplyLanguage(_facade.GetUseAltLanguage());
    const int32_t target = IsDigitalSwap() ? result : result + 1;
    double current = 0;
    const bool known = first->getDouble("VAL", &current) && std::isfinite(current);
    // The script runs only for a new number, when forced, or when VAL holds no usable number. With
    // no match the target is 1 for a colour change and 0 for a digital swap.
    if (force || !known || std::trunc(current) != target) {
        first->set("VAL", static_cast<double>(target));
        first->execute(0);
    }
    return true;
}

bool CMOColorChange::ApplyColorScheme()
{
    RecolorColorStates(_primitive, _facade);
    return true;
}

// Rewrites foreground and background of each state in place, starting from the colours now set. A
// null primitive, or one whose dynamic is not a colour state, is left untouched.
void RecolorColorStates(LxPrimitive* primitive, const CMOClientEditorInterface& facade)
{
    auto* states = primitive != nullptr ? dynamic_cast<LxColorState*>(primitive->dynamic()) : nullptr;
    if (states == nullptr)
        return;
    for (int i = 0; i < states->numStates(); ++i) {
        for (int which : {LxColorState::kForeground, LxColorState::kBackground}) {
            std::string color = states->getStateColor(i, which);
            facade.RecolorLooxColor(color);
            states->setStateColor(i, which, color.c_str());
        }
    }
}

CMODigitalSwap::CMODigitalSwap()
    : CMOColorChange(u"DS")
{}

CMODigitalSwap::CMODigitalSwap(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMOColorChange(u"DS", page, primitive, context)
{}

// Gives null for a primitive that does not match, before any of its configuration is read.
CMimicObject* CMODigitalSwap::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMODigitalSwap(page, primitive, context);
}
