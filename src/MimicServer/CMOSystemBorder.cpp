/*
 * Shows one text of the station in a frame and colours it by that text's state. _kind, read from
 * the page, decides where ReadState gets its text and which function a release or a pick runs.
 * Refresh compares the answer with what the frame holds and touches the element only when
 * something changed or the pass is forced. With the timer flag it also reports the state on each
 * refresh.
 */
#include "MimicServer/CMOSystemBorder.h"

#include "Loox/LxElement.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/MimicDataSource.h"
#include "app/desktop/IMainFrame.h"

#include <cstring>

// The station follows the patrol warning by this kind.
static_assert(CMOSystemBorder::kPatrolTimer == IMainFrame::kPatrolTimerBorder);

CMOSystemBorder::CMOSystemBorder()
    : CMimicObject(u"SB")
{}

CMOSystemBorder::CMOSystemBorder(CMimic* page, LxPrimitive* primitive, MimicRefreshContext*)
    : CMimicObject(u"SB", page, primitive)
{
    std::u16string source = DataSourceOf(primitive);
    if (!source.empty()) {
        _kind = ReadNextInt(source);
        _timer = ReadNextInt(source) != 0;
        _pageNormal = static_cast<uint32_t>(ReadNextInt(source));
        _pageActive = static_cast<uint32_t>(ReadNextInt(source));
        // The third colour is optional; a page that ends after two colours keeps the white
        // default.
        if (!source.empty())
            _pageThird = static_cast<uint32_t>(ReadNextInt(source));
    }
    _normal = _pageNormal;
    _active = _pageActive;
    _third = _pageThird;
}

CMOSystemBorder::~CMOSystemBorder() = default;

CMimicObject* CMOSystemBorder::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOSystemBorder(page, primitive, context);
}

void CMOSystemBorder::ReadState(std::u16string& text, int32_t& state, int32_t& second)
{
    // Cleared first, because the caption and unknown kinds set neither, and zeros select the
    // normal colour.
    state = 0;
    second = 0;
    switch (_kind) {
    case kTextCaption:
        text = _facade.GetCaption(20);
        break;
    case kActiveServer: {
        int32_t slot = 0;
        // The call's 0 becomes state 1, the active colour; another result gives state 0 and leaves
        // the choice to second.
        state = _facade.GetActiveServerName(slot, text, second) == 0 ? 1 : 0;
        break;
    }
    case kTopButton7:
        _facade.GetTopButton7Text(text, state);
        break;
    case kTopButton14:
        _facade.GetTopButton14Text(text, state);
        break;
    case kPatrolTimer:
        _facade.FormatRemainingTime(text, state);
        break;
    default:
        text.clear();
        break;
    }
}

bool CMOSystemBorder::Refresh(MimicRefreshContext* context, bool force)
{
    if (context == nullptr || _primitive == nullptr)
        return true;
    LxElement* first = _primitive->firstElement();
    if (first == nullptr)
        return true;
    std::u16string text;
    int32_t state = 0;
    int32_t second = 0;
    ReadState(text, state, second);
    // The station keeps the state it last saw of this kind: a border built
    // anew or shown again that finds it on is no new reason for the horn.
    if (_timer)
        _facade.SetBorderHorn(_kind, state != 0);
    const std::string narrow = ToLooxText(std::u16string_view(text).substr(0, kMaxText));
    const char* shown = first->getString("VAL");
    bool execute = false;
    if (shown == nullptr || narrow != shown || force) {
        first->set("VAL", narrow.c_str());
        execute = true;
    }
    // The last values start at 0, so an unforced first pass with both at 0 leaves the colour the
    // page drew. A new scheme likewise shows with the next change or forced pass.
    if (state != _lastState || second != _lastSecond || force) {
        // A border that stays on keeps its colour through a forced pass or
        // a change of the second flag.
        const uint32_t color = state != 0 ? _active : second != 0 ? _third : _normal;
        _lastState = state;
        _lastSecond = second;
        if (first->foreground() != color) {
            first->foreground(color);
            execute = true;
        }
    }
    // One execute serves both changes, and an unchanged border causes none.
    if (execute)
        first->execute(0);
    return true;
}

bool CMOSystemBorder::ApplyColorScheme()
{
    _normal = _facade.GetSchemeColor(_pageNormal);
    _active = _facade.GetSchemeColor(_pageActive);
    _third = _facade.GetSchemeColor(_pageThird);
    return true;
}

bool CMOSystemBorder::IsOver(int32_t x, int32_t y) const
{
    // False without a page or primitive, so the three click handlers then decline the event.
    return _page != nullptr && _primitive != nullptr && _page->FindPrimitiveAt(GetName(), x, y) == _primitive;
}

// Takes the press without running anything; the button functions run on release.
bool CMOSystemBorder::OnButtonDown(int32_t x, int32_t y) { return IsOver(x, y); }

bool CMOSystemBorder::OnButtonUp(int32_t x, int32_t y)
{
    if (!IsOver(x, y))
        return false;
    if (_kind == kTopButton7)
        _facade.RunBarButton(kBarButtonTopButton7);
    else if (_kind == kTopButton14)
        _facade.RunBarButton(kBarButtonTopButton14);
    return true;
}

bool CMOSystemBorder::OnPick(int32_t x, int32_t y)
{
    if (!IsOver(x, y))
        return false;
    // Kinds without a function here still take the pick.
    if (_kind == kActiveServer)
        _facade.ShowSystemInformation(0);
    else if (_kind == kPatrolTimer)
        _facade.OpenDateTimeApplet();
    return true;
}
