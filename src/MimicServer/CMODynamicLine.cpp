/*
 * Drives three kinds of mimic object from channel values: a line joining two move objects, an
 * element whose text and colours follow channels, and a formatted value with alarm, failure and
 * availability states. Each constructor consumes its primitive's data source field by field in a
 * fixed order and announces the channels it needs through the context. Refresh later reads those
 * channels and writes the result to the Loox elements. The line also refreshes the two move
 * objects it joins before it reads their positions, so it depends on both being found on the page
 * first.
 */
#include "MimicServer/CMODynamicLine.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMOColorChange.h"
#include "MimicServer/CMOMoveXY.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/MimicDataSource.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives one object several registration keys: name "A" with 2 becomes "A#2". The suffix is plain
// ASCII, so widening it char by char is exact.
std::u16string Keyed(const std::u16string& name, int32_t n)
{
    const std::string suffix = "#" + std::to_string(n);
    return name + std::u16string(suffix.begin(), suffix.end());
}

// A channel value read as a Windows colour.
uint32_t ColorOfValue(double value)
{
    // NaN, infinities and negatives become 0 (black), because converting a double outside the
    // target's range to an unsigned integer is undefined.
    if (!std::isfinite(value) || value < 0)
        return 0;
    // Capped at the largest 32-bit value for the same reason; a fraction is dropped, so 255.9
    // gives 255.
    return static_cast<uint32_t>(std::min(value, 4294967295.0));
}

// Returns false and leaves x and y untouched when the primitive or its DATA element is missing.
// Absolute coordinates are needed because the two ends belong to different primitives.
bool DataCentre(const CMOMoveXY* end, int32_t& x, int32_t& y)
{
    const LxPrimitive* primitive = end->Primitive();
    const LxElement* data = primitive != nullptr ? primitive->elementNamed("DATA") : nullptr;
    if (data == nullptr)
        return false;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    data->absolutePosition(&left, &top, &width, &height);
    // Whole coordinates, cut towards zero: left 10 with width 5 gives 12.5 and so 12.
    x = static_cast<int32_t>(std::trunc(left + width / 2));
    y = static_cast<int32_t>(std::trunc(top + height / 2));
    return true;
}

} // namespace

std::u16string CutCharacters(const std::u16string& text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        // A high surrogate takes the unit after it along as one character. At the very end of the
        // text it counts as a single unit, so the index cannot pass the size. With "a", a pair and
        // "b", a count of 2 keeps three units.
        const bool pair = text[at] >= 0xD800 && text[at] <= 0xDBFF && at + 1 < text.size();
        at += pair ? 2 : 1;
    }
    return text.substr(0, at);
}

// ------------------------------------------------------------- dynamic line

CMODynamicLine::CMODynamicLine()
    : CMimicObject(u"DL")
{}

CMODynamicLine::CMODynamicLine(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"DL", page, primitive)
{
    std::u16string source = DataSourceOf(primitive);
    std::u16string ignored;
    ReadNextField(_nameA, source);
    ReadNextField(_nameB, source);
    ReadNextField(ignored, source);
    // The channel is optional. Without it the number stays 0, and Refresh skips the visibility
    // test altogether.
    if (!source.empty())
        _visibilityChannel = ReadNextInt(source);
    if (_visibilityChannel != 0)
        RegisterChannelTexts(context, GetName() + u"E", _visibilityChannel, false);
}

// Takes the line's primitive out of the graph with the object. It is looked up by name again
// instead of going through _primitive, so one the graph no longer knows is not destroyed a second
// time.
CMODynamicLine::~CMODynamicLine()
{
    if (IsPrototype() || _page == nullptr || _page->Graph() == nullptr)
        return;
    LxGraph* graph = _page->Graph();
    if (LxPrimitive* own = graph->getPrimitiveFromName(ToLooxText(GetName()).c_str()))
        graph->destroy(own);
}

CMimicObject* CMODynamicLine::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMODynamicLine(page, primitive, context);
}

CMOMoveXY* CMODynamicLine::FindEnd(const std::u16string& name) const
{
    if (name.empty() || _page == nullptr)
        return nullptr;
    // An object of that name but of another type gives null, the same as a missing one, and
    // Refresh then tries again on its next pass.
    return dynamic_cast<CMOMoveXY*>(_page->FindObjectByName(name));
}

bool CMODynamicLine::Refresh(MimicRefreshContext* context, bool force)
{
    if (_primitive == nullptr || _primitive->firstElement() == nullptr)
        return false;
    LxElement* line = _primitive->firstElement();
    // The ends are looked up here and not in the constructor, so the order in which the page's
    // objects are created does not matter. A found end is kept; only the missing one is searched
    // for again.
    if (_endA == nullptr || _endB == nullptr) {
        if (context != nullptr && context->channels != nullptr) {
            if (_endA == nullptr)
                _endA = FindEnd(_nameA);
            if (_endB == nullptr)
                _endB = FindEnd(_nameB);
        }
        // The pass that finds the second end stops here too, so the line is first placed on the
        // following pass.
        return false;
    }
    if (_visibilityChannel != 0) {
        int32_t visibility = 0;
        GetChannelInt(context, _visibilityChannel, visibility);
        // A hidden line returns before its ends are refreshed or measured. _visibility starts at
        // -1, so a first reading of 0 already counts as a change and hides the line.
        if (visibility == 0) {
            if (visibility != _visibility)
                line->show(0);
            _visibility = visibility;
            return false;
        }
        if (visibility != _visibility)
            line->show(1);
        _visibility = visibility;
    }
    // The ends must move before they are measured, or the line would trail them by one pass.
    _endA->Refresh(context, force);
    _endB->Refresh(context, force);
    int32_t ax = 0;
    int32_t ay = 0;
    int32_t bx = 0;
    int32_t by = 0;
    if (!DataCentre(_endA, ax, ay) || !DataCentre(_endB, bx, by))
        return false;
    // The points are compared as whole coordinates, so a shift that does not change them costs no
    // redraw unless the pass is forced.
    if (force || ax != _ax || ay != _ay || bx != _bx || by != _by) {
        _ax = ax;
        _ay = ay;
        _bx = bx;
        _by = by;
        line->setAbsolutePoints(ax, ay, bx, by, 1);
    }
    return true;
}

// ------------------------------------------------------------- dynamic text

CMODynamicText::CMODynamicText()
    : CMimicObject(u"DT")
{}

CMODynamicText::CMODynamicText(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"DT", page, primitive)
{
    if (primitive != nullptr && primitive->firstElement() != nullptr)
        primitive->firstElement()->scriptText("", 1);
    std::u16string source = DataSourceOf(primitive);
    // The five numbers are known only by their position: leaving out or swapping a read shifts the
    // meaning of those after it.
    _textFlag = ReadNextInt(source);
    _textChannel = ReadNextInt(source);
    _foregroundChannel = ReadNextInt(source);
    _backgroundChannel = ReadNextInt(source);
    _noBackground = ReadNextInt(source);
    // The description is read again on every pass, so a text changed on
    // the server, or set from the pick dialog, shows without a reload.
    if (_textFlag != 0 && _textChannel != 0 && context != nullptr && context->configurationChannels != nullptr)
        (*context->configurationChannels)[Keyed(GetName(), 0)] = FormatChannelKey(_textChannel);
    if (_foregroundChannel != 0)
        RegisterChannelTexts(context, Keyed(GetName(), 1), _foregroundChannel, false);
    // Refresh tests the same two conditions before it reads this channel, so both places must
    // change together.
    if (_backgroundChannel != 0 && _noBackground == 0)
        RegisterChannelTexts(context, Keyed(GetName(), 2), _backgroundChannel, false);
}

CMimicObject* CMODynamicText::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMODynamicText(page, primitive, context);
}

// Colours and text are written on each pass without comparing them to what is shown, which is why
// the force flag has no part here.
bool CMODynamicText::Refresh(MimicRefreshContext* context, bool)
{
    if (_primitive == nullptr || context == nullptr || context->channels == nullptr)
        return false;
    LxElement* first = _primitive->firstElement();
    if (first == nullptr)
        return false;
    double value = 0;
    if (_foregroundChannel != 0) {
        GetChannelDouble(context, _foregroundChannel, value);
        first->foreground(_facade.GetSchemeColor(ColorOfValue(value)));
    }
    if (_noBackground == 0 && _backgroundChannel != 0) {
        GetChannelDouble(context, _backgroundChannel, value);
        first->background(_facade.GetSchemeColor(ColorOfValue(value)));
    }
    if (_textFlag != 0 && _textChannel != 0) {
        std::u16string text;
        // The text is replaced only when the read succeeds; otherwise the last one stays on the
        // page.
        if (GetChannelText(context, _textChannel, text) != 0) {
            const std::string narrow = ToLooxText(text);
            first->string(narrow.c_str());
            if (auto* states = dynamic_cast<LxColorState*>(_primitive->dynamic()))
                states->textValue(narrow.c_str());
        }
    }
    return true;
}

// ------------------------------------------------------------ process value

CMOProcesValue::CMOProcesValue()
    : CMimicObject(u"PV")
{}

CMOProcesValue::CMOProcesValue(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"PV", page, primitive)
{
    if (primitive == nullptr)
        return;
    if (const LxElement* text = primitive->elementNamed("TEXTVALUE"))
        _textForeground = text->foreground();
    std::u16string source = DataSourceOf(primitive);
    std::u16string ignored;
    // Skipped fields still have to be consumed, or the numbers behind them would be read from the
    // wrong place.
    ReadNextField(ignored, source);
    _channel = ReadNextInt(source);
    ReadNextField(ignored, source);
    ReadNextField(ignored, source);
    _unused = ReadNextInt(source);
    // The count is limited here once, so FormatValue can use it unchecked: -3 becomes 0 and 40
    // becomes 15.
    _decimals = std::clamp(ReadNextInt(source), 0, kMaxDecimals);
    _alignment = ReadNextInt(source);
    _showAlarmState = ReadNextInt(source);
    if (auto* states = dynamic_cast<LxColorState*>(primitive->dynamic())) {
        const LxState* normal = states->getState(0);
        const uint32_t background = normal != nullptr ? normal->background : 0;
        // A drawing whose states already reach this number keeps its own. The order of the two
        // blocks matters: adding 5 first leaves the maximum below 6, so 6 is added as well, while
        // adding 6 first would make this test fail and leave 5 out.
        if (states->maximumState() < kSensorFailedState) {
            states->addState(kSensorFailedState, 0x0000FF, background, "SF");
            states->update(0);
        }
        if (states->maximumState() < kNotAvailableState) {
            states->addState(kNotAvailableState, _facade.GetBaseColor(), background, "CNA");
            states->update(0);
        }
    }
    if (_channel != 0)
        RegisterChannelTexts(context, GetName(), _channel, false);
}

CMimicObject* CMOProcesValue::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOProcesValue(page, primitive, context);
}

std::u16string CMOProcesValue::FormatValue(double value) const
{
    std::u16string text = FromLooxText(FormatFixed(value, _decimals).c_str());
    _facade.ApplyDecimalSeparator(text);
    return text;
}

// Settles on a state and a text first, then writes both only if one of them differs from what the
// page holds or the pass is forced.
bool CMOProcesValue::Refresh(MimicRefreshContext* context, bool force)
{
    if (_primitive == nullptr || context == nullptr || context->channels == nullptr)
        return false;
    LxElement* first = _primitive->firstElement();
    if (first == nullptr)
        return false;
    LxElement* box = _primitive->elementNamed("BOX");
    LxElement* textValue = _primitive->elementNamed("TEXTVALUE");
    int32_t state = 0;
    std::u16string text;
    CMimicChannel* channel = nullptr;
    if (FindChannel(context, channel, static_cast<uint32_t>(_channel)) != 0 && channel->IsAvailable()) {
        // Without the alarm option the state stays 0, whatever the channel reports.
        if (_showAlarmState != 0)
            state = channel->GetAlarmState();
        // A special text takes the place of the number and skips the decimals and the separator.
        text = channel->HasSpecialValue() != 0 ? channel->GetSpecialText() : FormatValue(channel->GetValue());
        text = CutCharacters(text, kMaxTextLength);
        // Sensor failure is tested after the alarm state and overrides it.
        if (channel->IsSensorFailed() != 0) {
            state = kSensorFailedState;
            // The channel's colour is set once per failure. The flag is cleared when the sensor
            // works again, so the next failure takes the colour the channel has then.
            if (!_sensorFailColorApplied) {
                if (auto* states = dynamic_cast<LxColorState*>(_primitive->dynamic())) {
                    for (int i = 0; i < states->numStates(); ++i) {
                        // A state's index need not equal its value, so the list is searched by
                        // value.
                        if (states->getState(i)->value == kSensorFailedState) {
                            char color[28];
                            _facade.FormatSchemeLooxColor(channel->GetColor(), color);
                            states->setStateColor(i, LxColorState::kForeground, color);
                        }
                    }
                }
                _sensorFailColorApplied = true;
            }
            if (channel->GetSensorFailFlag() != 0)
                text = u"----";
        } else {
            _sensorFailColorApplied = false;
        }
    } else {
        text = u"----";
        state = kNotAvailableState;
    }
    // Every text goes whole to the page's variable, as UTF-8: there is no
    // code page here whose texts would need the element's own string, and
    // cutting each character to its low byte would garble any text beyond
    // Latin-1.
    const std::string narrow = ToLooxText(text);
    double shown = 0;
    const char* current = first->getString("TEXTVAL");
    // The finite test comes before the cast because NaN or infinity has no integer value.
    if (!force && first->getDouble("VAL", &shown) && std::isfinite(shown) && static_cast<int64_t>(shown) == state
        && current != nullptr && narrow == current)
        return true;
    // Both variables are set before execute, so the page's script finds a state and a text that
    // belong together.
    first->set("VAL", static_cast<double>(state));
    first->set("TEXTVAL", narrow.c_str());
    first->execute(0);
    if (textValue != nullptr && box != nullptr) {
        // With the box at 100 and 60 wide and a text 80 wide, room is 20. Alignment 0 puts the
        // text at 80, so both right edges meet at 160; alignment 1 puts it at 90, so both centres
        // lie at 130. Other values leave it where it is.
        const double room = textValue->rwidth() - box->rwidth();
        if (_alignment == 0)
            textValue->rx(box->rx() - room);
        else if (_alignment == 1)
            textValue->rx(box->rx() - room / 2);
    }
    return true;
}

bool CMOProcesValue::ApplyColorScheme()
{
    RecolorColorStates(_primitive, _facade);
    return true;
}
