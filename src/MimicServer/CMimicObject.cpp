/*
 * Supplies what the live objects of a page share: recognising a primitive by name, creating
 * instances, a default clock display and channel lookup. A prototype joins the registry when
 * constructed; its Create tests a primitive with Matches and builds an instance, whose constructor
 * puts it on the page's list. The channel getters go through FindChannel to the table in the
 * refresh context and return 0 when the channel is not there. Sequence numbers and generated names
 * draw on one unguarded counter, so construction has to stay on one thread.
 */
#include "MimicServer/CMimicObject.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/MimicDataSource.h"
#include "platform/ProgramClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>

namespace {

// Sequence numbers and generated names share it.
int32_t s_objectCounter = 0;

std::u16string ObjectElementName(const LxPrimitive* primitive)
{
    if (primitive == nullptr)
        return {};
    const LxElement* first = primitive->firstElement();
    return first != nullptr ? FromLooxText(first->name()) : std::u16string();
}

std::string UtcClock(const char* format)
{
    const auto now = static_cast<std::time_t>(platform::WallNowSeconds());
    std::tm parts{};
    if (gmtime_r(&now, &parts) == nullptr)
        return {};
    char text[64];
    // Returns 0, and so an empty string, if the formatted text does not fit the buffer.
    const std::size_t length = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, length);
}

} // namespace

CMimicObject::CMimicObject(std::u16string_view code)
    : _sequence(s_objectCounter++)
    , _code(code)
    , _isPrototype(true)
{
    CMimic::GetInstance()->Add(this);
}

CMimicObject::CMimicObject(std::u16string_view code, CMimic* page, LxPrimitive* primitive)
    : _primitive(primitive)
    , _page(page)
    , _sequence(s_objectCounter++)
    , _code(code)
{
    _name = ObjectElementName(primitive);
    // A name without a colon, the empty one included, is replaced and written back to the element,
    // so that object and primitive agree. This takes a second number from the counter: an object
    // with sequence 7 gets a name numbered 8.
    if (_name.find(u':') == std::u16string::npos) {
        _name = MakeObjectName();
        if (primitive != nullptr && primitive->firstElement() != nullptr)
            primitive->firstElement()->name(ToLooxText(_name).c_str());
    }
    // The list holds the pointer from here on, while the constructor of a derived class has yet to
    // run; nothing may call the object's virtual methods in between.
    if (page != nullptr)
        page->Add(this);
}

CMimicObject::~CMimicObject()
{
    // An instance does not take itself off its page's list. Code that deletes one while it is
    // listed has to call CMimic::Remove first, or the list keeps a dangling pointer.
    if (_isPrototype)
        CMimic::ReleaseInstance();
}

CMimicObject* CMimicObject::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext*, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMimicObject(_code, page, primitive);
}

std::u16string CMimicObject::MakeObjectName() const
{
    return MakeNumberedName(u"MO:" + _code + u":", s_objectCounter++);
}

bool CMimicObject::Matches(LxPrimitive* primitive) const
{
    const std::u16string name = ObjectElementName(primitive);
    // The length test comes first because compare throws when position 3 lies past the end. Only a
    // code of exactly two characters can match: for code AB the name MO:AB:7 does, and the first
    // three characters are not looked at.
    return name.size() >= 6 && name.compare(3, 2, _code) == 0 && name[5] == u':';
}

bool CMimicObject::CreateDefaultPrimitive()
{
    if (_page == nullptr || _page->Graph() == nullptr)
        return false;
    LxGraph* graph = _page->Graph();
    // Refresh finds this element by the name "text" and replaces the initial "MO" with the time.
    LxText* text = LxText::create(graph, "text", 13, 10, "MO");
    LxRect* rect = LxRect::create(graph, "rect", 10, 10, 65, 30);
    LxElement* box = rect->element();
    box->lineStyle(0);
    box->shadowThickness(2);
    box->background(0xFFFFFF);
    box->fillStyle(2);
    box->foreground(0xFF0000);
    text->element()->foreground(0xFF0000);
    _primitive = LxGroup::create(graph, ToLooxText(MakeObjectName()).c_str(), {text, rect});
    return true;
}

bool CMimicObject::Refresh(MimicRefreshContext*, bool force)
{
    if (_primitive == nullptr)
        return false;
    LxElement* text = _primitive->elementNamed("text");
    if (text == nullptr)
        return false;
    text->string(UtcClock(force ? "FORCED_RESET: %H:%M:%S" : "%H:%M:%S").c_str());
    return true;
}

void CMimicObject::CenterAt(const double* x, const double* y)
{
    if (_primitive == nullptr || x == nullptr || y == nullptr)
        return;
    // The position is the top left corner: a primitive 40 wide and 20 high, centred at 100, 50,
    // goes to 80, 40. GetCenter does the reverse.
    _primitive->position(*x - _primitive->width() / 2, *y - _primitive->height() / 2, 0);
}

void CMimicObject::GetCenter(double& x, double& y) const
{
    if (_primitive == nullptr) {
        x = y = 0;
        return;
    }
    x = _primitive->x() + _primitive->width() / 2;
    y = _primitive->y() + _primitive->height() / 2;
}

std::array<int32_t, 2>& CMimicObject::MakeSimulatedValue(std::array<int32_t, 2>& values, int32_t period,
                                                         uint8_t noise) const
{
    values = {0, 0};
    // Noise is a percentage, so 10 gives a spread of up to 0.1 either way; values above 100 count
    // as 100.
    const double amplitude = std::min(1.0, noise / 100.0);
    const auto now = static_cast<std::time_t>(platform::WallNowSeconds());
    std::tm parts{};
    const int32_t seconds = localtime_r(&now, &parts) != nullptr ? parts.tm_sec : -1;
    // A period below 2 has no half period to divide by.
    double phase = 0;
    if (period >= 2)
        phase = static_cast<double>((seconds % period) / (period / 2));
    if (phase > 1)
        phase = 2 - phase;
    // Seeded with the second and the object's address, so repeated calls within one second give
    // the same values while different objects get different noise.
    std::minstd_rand random(static_cast<uint32_t>(now) + static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
    auto spread = [&random, amplitude] {
        const int32_t r = static_cast<int32_t>(random() % 32768);
        return (2.0 * r / 32767 - 1) * amplitude;
    };
    const uint32_t signs = random() % 4;
    const double first = (signs & 1) != 0 ? phase - spread() : phase + spread();
    const double second = (signs & 2) != 0 ? phase - spread() : phase + spread();
    auto scaled = [](double value) {
        // The spread can push a value outside 0 to 1; 1.1 would scale to 72088 and is held at
        // 65535.
        const double wide = value * 65535;
        return static_cast<int32_t>(std::clamp(wide, 0.0, 65535.0));
    };
    values = {scaled(first), scaled(second)};
    return values;
}

std::u16string CMimicObject::FormatChannelKey(int32_t channelNumber) const
{
    const std::string digits = std::to_string(channelNumber);
    return std::u16string(digits.begin(), digits.end());
}

int32_t CMimicObject::GetChannelText(MimicRefreshContext* context, int32_t channelNumber, std::u16string& text) const
{
    CMimicChannel* channel = nullptr;
    if (FindChannel(context, channel, static_cast<uint32_t>(channelNumber)) == 0) {
        text.clear();
        return 0;
    }
    text = channel->GetDescription();
    return 1;
}

// A halving search that relies on the table being sorted by ascending channel number. With
// channels 10, 20, 30, 40, 50, a search for 10 visits 30, 20, 10. A search for 35 visits 30, 40
// and 30 again, and ends there because the step has reached 0.
int32_t CMimicObject::FindChannel(MimicRefreshContext* context, CMimicChannel*& channel, uint32_t channelNumber) const
{
    channel = nullptr;
    if (context == nullptr || context->channels == nullptr)
        return 0;
    const std::vector<CMimicChannel*>& table = *context->channels;
    const int64_t n = static_cast<int64_t>(table.size());
    int64_t i = n / 2;
    int64_t step = i;
    if (i >= n)
        return 0;
    for (;;) {
        const CMimicChannel* entry = table[static_cast<std::size_t>(i)];
        const uint32_t key = entry != nullptr ? entry->ChannelNumber() : 0;
        if (key == channelNumber) {
            channel = table[static_cast<std::size_t>(i)];
            return 1;
        }
        // Rounding the half step up keeps a step of 1 moving by one entry; rounded down it would
        // stay put and miss the neighbour.
        if (key < channelNumber)
            i += (step + 1) / 2;
        else
            i -= (step + 1) / 2;
        if (step == 0)
            return 0;
        step /= 2;
        if (i >= n || i < 0)
            return 0;
    }
}

int32_t CMimicObject::GetChannelInt(MimicRefreshContext* context, int32_t channelNumber, int32_t& value) const
{
    double number = 0;
    // An infinite or NaN value still returns 1, with the value 0; a result of 0 means that the
    // channel was not found.
    if (GetChannelDouble(context, channelNumber, number) == 0) {
        value = 0;
        return 0;
    }
    // Truncated, and kept in range rather than overflowing.
    value = std::isfinite(number) ? static_cast<int32_t>(std::clamp(number, -2147483648.0, 2147483647.0)) : 0;
    return 1;
}

int32_t CMimicObject::GetChannelDouble(MimicRefreshContext* context, int32_t channelNumber, double& value) const
{
    CMimicChannel* channel = nullptr;
    if (FindChannel(context, channel, static_cast<uint32_t>(channelNumber)) == 0) {
        value = 0;
        return 0;
    }
    // A channel whose value record has not come yet also gives 0 with result 1;
    // CMimicChannel::HasValue tells the two apart.
    value = channel->GetValue();
    return 1;
}

void CMimicObject::UpdateVisibility(const MimicRect& area)
{
    if (_primitive == nullptr)
        return;
    const double zoom = _primitive->graph() != nullptr ? _primitive->graph()->zoom() : 1.0;
    // Tests the top left corner against the right and bottom edges only. With an area 800 wide and
    // a zoom of 0.5, x = 1600 is still visible and 1602 is not; a primitive off to the left stays
    // visible.
    _visible
        = _primitive->x() * zoom <= area.right - area.left && _primitive->y() * zoom <= area.bottom - area.top ? 1 : 0;
}

void CMimicObject::RegisterChannelTexts(MimicRefreshContext* context, const std::u16string& name, int32_t channelNumber,
                                        bool both) const
{
    if (context == nullptr)
        return;
    if (context->valueChannels != nullptr)
        (*context->valueChannels)[name] = FormatChannelKey(channelNumber);
    // A name registered again takes the newer channel number.
    if (both && context->idleChannels != nullptr)
        (*context->idleChannels)[name] = FormatChannelKey(channelNumber);
}

MimicRangeRecord* CMimicObject::OrderRange(MimicRangeRecord* range) const
{
    if (range == nullptr)
        return nullptr;
    // First 10 and second 50 give low 10, direction 1, span 40; swapped, they give the same low
    // and span with direction 0. Equal ends give direction 0 and span 0, so a caller that divides
    // by the span has to check it.
    if (range->second > range->first) {
        range->low = range->first;
        range->direction = 1;
        range->span = range->second - range->first;
    } else {
        range->low = range->second;
        range->direction = 0;
        range->span = range->first - range->second;
    }
    return range;
}
