/*
 * Decides which entries the General page menu offers and builds the Qt menu from them. BuildItems
 * reads a State snapshot and returns plain items, with submenus as nested children, and CreateMenu
 * turns that list into a QMenu without further decisions. Because the first step touches no
 * widgets, the menu's content can be checked without showing it. Commands are not run here: each
 * plain action only carries its id for the caller to pick up.
 */
#include "frame/commands/GeneralPageMenu.h"

#include <QAction>
#include <QMenu>
#include <QString>

#include <algorithm>

#include <map>
#include <string>

namespace {

// The built-in texts of the ids the menu shows.
const std::map<int32_t, std::u16string_view>& DefaultTexts()
{
    // Built once, on first use. The views point at string literals, so they stay valid for the
    // whole run.
    static const std::map<int32_t, std::u16string_view> texts = {
        {10006, u"Skip Page"},
        {10007, u"Inhibit Page"},
        {10008, u"Active Inhibit Page"},
        {10021, u"Unavailable Page"},
        {10022, u"Last Alarms Page"},
        {10023, u"Last SensorFails Page"},
        {10024, u"Report No Alarms Page"},
        {10025, u"Report No SensorFails Page"},
        {10301, u"Carousel Off"},
        {10302, u"Carousel On"},
        {10303, u"Dimming"},
        {10304, u"Day"},
        {10305, u"Dusk"},
        {10306, u"Night"},
        {10307, u"Dawn"},
        {10308, u"Watch Responsibility System"},
        {10309, u"Display Contents Log File"},
        {10310, u"Display Local Time"},
        {10311, u"Display GMT Time"},
        {10312, u"Exit"},
        {10313, u"Use Alternative Language"},
        {10314, u"Dusk Inverted"},
        {10315, u"Night Inverted"},
        {10402, u"Cancel"},
    };
    return texts;
}

// The application's text wins; an unset lookup function or an empty answer falls back to the
// built-in table. An id found in neither gives an empty string.
std::u16string Text(const GeneralPageMenu::State& state, int32_t textId)
{
    std::u16string text = state.text ? state.text(textId) : std::u16string();
    if (text.empty()) {
        const auto found = DefaultTexts().find(textId);
        if (found != DefaultTexts().end())
            text = found->second;
    }
    return text;
}

// The ampersand makes the digit the item's shortcut key: 3 and "Dimming" give "&3 Dimming". Only 0
// to 9 work, because the digit is a single character counted up from '0'.
std::u16string Numbered(int number, const std::u16string& text)
{
    return u"&" + std::u16string(1, static_cast<char16_t>(u'0' + number)) + u" " + text;
}

// A flags vector shorter than the enum is allowed; the entries it lacks read as off.
bool On(const GeneralPageMenu::State& state, GeneralPageMenu::Flag flag)
{
    return static_cast<std::size_t>(flag) < state.flags.size() && state.flags[static_cast<std::size_t>(flag)] != 0;
}

bool UseRgb(const GeneralPageMenu::State& state, std::size_t index)
{
    return index < state.useRgb.size() && state.useRgb[index] != 0;
}

// The submenu's own command id stays 0, which is what marks an item as a submenu even when it has
// no children.
GeneralPageMenu::Item PagesSubmenu(const GeneralPageMenu::State& state)
{
    using G = GeneralPageMenu;
    struct Entry {
        G::Flag flag;
        int32_t commandId;
        int32_t textId;
        bool lastPage;
    };
    static constexpr Entry kEntries[] = {
        {G::SubSkipPage, 32807, 10006, false},          {G::SubInhibitPage, 32808, 10007, false},
        {G::SubActiveInhibitPage, 32809, 10008, false}, {G::SubUnavailablePage, 32810, 10021, false},
        {G::SubLastAlarmPage, 32811, 10022, true},      {G::SubLastSensorFailPage, 32812, 10023, true},
        {G::SubReportNoAlarmPage, 32821, 10024, true},  {G::SubReportNoSensorFailPage, 32822, 10025, true},
    };
    G::Item submenu;
    submenu.text = u"&1 " + Text(state, 10006) + u"/" + Text(state, 10007) + u"....";
    int number = 1;
    for (const Entry& entry : kEntries) {
        if (On(state, entry.flag) && (!entry.lastPage || state.lastPagesAvailable))
            submenu.children.push_back({entry.commandId, Numbered(number, Text(state, entry.textId)), false, {}});
        // The number also advances past hidden entries, so each page keeps its digit. With only
        // the inhibit page on, the submenu shows "&2 Inhibit Page" and nothing numbered 1.
        ++number;
    }
    return submenu;
}

bool PagesSubmenuShown(const GeneralPageMenu::State& state)
{
    using G = GeneralPageMenu;
    // The group's flag is not enough by itself: one of its four pages must be on too, so the group
    // does not open a submenu with nothing in it.
    const bool skipOrInhibit = On(state, G::SkipOrInhibitPage)
        && (On(state, G::SubSkipPage) || On(state, G::SubInhibitPage) || On(state, G::SubActiveInhibitPage)
            || On(state, G::SubUnavailablePage));
    const bool lastPages = state.lastPagesAvailable
        && (On(state, G::SubLastAlarmPage)
            || (On(state, G::SubLastSensorFailPage) && On(state, G::SubReportNoAlarmPage)
                && On(state, G::SubReportNoSensorFailPage)));
    return skipOrInhibit || lastPages;
}

GeneralPageMenu::Item DimmingSubmenu(const GeneralPageMenu::State& state)
{
    GeneralPageMenu::Item submenu;
    submenu.text = Numbered(3, Text(state, 10303));
    if (state.defaultColorSchema) {
        // Listed in the order of the useRgb switches (day, dawn, dusk, night, then the two
        // inverted ones), so one index serves both. The text ids do not run in that order.
        static constexpr int32_t kSchemeTexts[GeneralPageMenu::kFixedSchemeItems]
            = {10304, 10307, 10305, 10306, 10314, 10315};
        // The tinted schemes start with two days: item i stands for scheme
        // i + 1, and Day for scheme 0 as well.
        const int32_t checkedItem = state.schemeIndex <= 1 ? 0 : state.schemeIndex - 1;
        // For example, scheme 3 gives checked item 2, which is Dusk with command 35002 and digit
        // 3. If the scheme in use is switched off in useRgb, no item is checked.
        for (int i = 0; i < GeneralPageMenu::kFixedSchemeItems; ++i) {
            if (!UseRgb(state, static_cast<std::size_t>(i)))
                continue;
            submenu.children.push_back({GeneralPageMenu::kFirstSchemeCommand + i,
                                        Numbered(i + 1, Text(state, kSchemeTexts[i])),
                                        checkedItem == i,
                                        {}});
        }
        return submenu;
    }
    // The cap of 101 keeps the ids within 35000 to 35100, the frame's colour-scheme range; names
    // beyond it are not offered.
    const std::size_t count = std::min(state.schemeNames.size(), GeneralPageMenu::kMaxSchemeItems);
    for (std::size_t i = 0; i < count; ++i) {
        // Only the first six schemes have a switch; later ones are listed regardless. Skipped
        // schemes keep their place, so number and command still follow the index in the store.
        if (i < static_cast<std::size_t>(GeneralPageMenu::kFixedSchemeItems) && !UseRgb(state, i))
            continue;
        // Numbered handles one digit only, and this list can reach 101. The digits are plain
        // ASCII, so they can be widened one by one.
        const std::string number = std::to_string(i + 1);
        submenu.children.push_back({GeneralPageMenu::kFirstSchemeCommand + static_cast<int32_t>(i),
                                    u"&" + std::u16string(number.begin(), number.end()) + u" " + state.schemeNames[i],
                                    static_cast<int32_t>(i) == state.schemeIndex,
                                    {}});
    }
    return submenu;
}

} // namespace

std::vector<GeneralPageMenu::Item> GeneralPageMenu::BuildItems(const State& state)
{
    std::vector<Item> items;
    // Without an active server only exit and cancel remain, with fixed texts that need no lookup.
    // The exit entry depends on its flag alone here, not on exitOnFKey.
    if (!state.activeServer) {
        if (On(state, Exit))
            items.push_back({32823, std::u16string(kResourceExitText), false, {}});
        items.push_back({32813, std::u16string(kResourceCancelText), false, {}});
        return items;
    }
    if (PagesSubmenuShown(state))
        items.push_back(PagesSubmenu(state));
    // The text names what choosing the item will do, not the present state: a running carousel
    // shows "Carousel Off". The time item below works the same way.
    if (On(state, Carousel))
        items.push_back({32820, Numbered(2, Text(state, state.carouselRunning ? 10301 : 10302)), false, {}});
    bool anyRgb = false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kFixedSchemeItems); ++i)
        anyRgb = anyRgb || UseRgb(state, i);
    // One of the six switches must be on in either form of the submenu. In the fixed form this
    // rules out an empty one.
    if (On(state, Dimming) && anyRgb)
        items.push_back(DimmingSubmenu(state));
    if (state.easFunctionAvailable && On(state, WatchResponsibility))
        items.push_back({32828, Numbered(4, Text(state, 10308)), false, {}});
    if (On(state, DisplayContentsLogFile))
        items.push_back({32830, Numbered(5, Text(state, 10309)), false, {}});
    if (On(state, DisplayTime))
        items.push_back({32831, Numbered(6, Text(state, state.displayLocalTime ? 10311 : 10310)), false, {}});
    if (state.altLanguageOffered && On(state, UseAltLanguage))
        items.push_back({32832, Numbered(7, Text(state, 10313)), state.useAltLanguage, {}});
    if (On(state, Exit) && state.exitOnFKey)
        items.push_back({32823, Numbered(8, Text(state, 10312)), false, {}});
    // Cancel is added unconditionally, so the list is never empty. The top-level digits are fixed
    // per item and do not shift when others are hidden.
    items.push_back({32813, Numbered(0, Text(state, 10402)), false, {}});
    return items;
}

namespace {

// Calls itself for nested items. Submenus and actions made this way belong to the menu they are
// added to, so deleting the top menu frees them all.
void AddItems(QMenu& menu, const std::vector<GeneralPageMenu::Item>& items)
{
    for (const GeneralPageMenu::Item& item : items) {
        const QString text = QString::fromStdU16String(item.text);
        if (item.IsSubmenu()) {
            QMenu* submenu = menu.addMenu(text);
            AddItems(*submenu, item.children);
            continue;
        }
        QAction* action = menu.addAction(text);
        action->setData(item.commandId);
        // Only a checked item is made checkable; the rest stay plain entries.
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

} // namespace

// The caller owns the menu even when it has a parent, so it must release the menu before that
// parent is destroyed, as Qt deletes a widget's remaining children with it.
std::unique_ptr<QMenu> GeneralPageMenu::CreateMenu(const std::vector<Item>& items, QWidget* parent)
{
    auto menu = std::make_unique<QMenu>(parent);
    AddItems(*menu, items);
    return menu;
}
