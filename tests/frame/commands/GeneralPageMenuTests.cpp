/*
 * Turns a GeneralPageMenu::State into menu items, and those into a QMenu, and compares the outcome
 * with whole menus written out by hand. Everything() supplies a state with the options switched
 * on, and the cases then switch some off or change a value before BuildItems runs. Describe
 * flattens the item tree into strings, so one expectation covers ids, digits, order and ticks
 * together. The item tests work on plain data; the last one makes a real menu and therefore needs
 * the Qt application first.
 */
#include "frame/commands/GeneralPageMenu.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

namespace {

using Item = GeneralPageMenu::Item;

// Cuts each UTF-16 unit down to one char, which is right just for ASCII texts such as the ones
// used here.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// "id text" per item, "[text: ...]" for a submenu, "*" for a checked one.
std::vector<std::string> Describe(const std::vector<Item>& items)
{
    std::vector<std::string> lines;
    for (const Item& item : items) {
        if (item.IsSubmenu()) {
            std::string line = "[" + Narrow(item.text) + ":";
            // The recursion gives a child the same form as a top item. A submenu's own id and tick
            // are not printed, so these tests don't notice a change in them.
            for (const std::string& child : Describe(item.children))
                line += " " + child + ";";
            lines.push_back(line + "]");
        } else {
            lines.push_back(std::to_string(item.commandId) + " " + Narrow(item.text) + (item.checked ? "*" : ""));
        }
    }
    return lines;
}

GeneralPageMenu::State Everything()
{
    GeneralPageMenu::State state;
    // Sized by FlagCount, so a flag added to the enumeration is on here without a change to this
    // helper. Fields not named here, such as the scheme index, keep their defaults.
    state.flags.assign(GeneralPageMenu::FlagCount, 1);
    state.activeServer = true;
    state.lastPagesAvailable = true;
    state.useRgb = {1, 1, 1, 1, 1, 1};
    state.easFunctionAvailable = true;
    state.altLanguageOffered = true;
    state.exitOnFKey = true;
    return state;
}

TEST(GeneralPageMenuTest, ItemsFollowTheServerAndTheSettings)
{
    struct Case {
        const char* name;
        GeneralPageMenu::State state;
        std::vector<std::string> items;
    };
    std::vector<Case> cases;
    {
        GeneralPageMenu::State state = Everything();
        state.activeServer = false;
        cases.push_back(
            {"no server: exit and cancel as the resource has them", state, {"32823 &8 Exit", "32813 &0 Cancel"}});
        // The case pushed above holds its own copy of the state, so this change reaches the next
        // case alone.
        state.flags[GeneralPageMenu::Exit] = 0;
        cases.push_back({"no server, exit off", state, {"32813 &0 Cancel"}});
    }
    {
        GeneralPageMenu::State state = Everything();
        // The texts name what a click will do, not what is in force: a running carousel reads
        // "Carousel Off" and local time on display reads "Display GMT Time". The partial case
        // below, with both unset, expects the opposite texts.
        state.carouselRunning = true;
        state.displayLocalTime = true;
        state.useAltLanguage = true;
        // Index 2 ticks the second item, Dawn with command 35001, because the first two indices
        // both stand for Day.
        state.schemeIndex = 2;
        cases.push_back(
            {"everything",
             state,
             {"[&1 Skip Page/Inhibit Page....: 32807 &1 Skip Page; 32808 &2 Inhibit Page; 32809 &3 Active "
              "Inhibit Page; 32810 &4 Unavailable Page; 32811 &5 Last Alarms Page; 32812 &6 Last "
              "SensorFails Page; 32821 &7 Report No Alarms Page; 32822 &8 Report No SensorFails Page;]",
              "32820 &2 Carousel Off",
              "[&3 Dimming: 35000 &1 Day; 35001 &2 Dawn*; 35002 &3 Dusk; 35003 &4 Night; 35004 &5 Dusk "
              "Inverted; 35005 &6 Night Inverted;]",
              "32828 &4 Watch Responsibility System", "32830 &5 Display Contents Log File", "32831 &6 Display GMT Time",
              "32832 &7 Use Alternative Language*", "32823 &8 Exit", "32813 &0 Cancel"}});
    }
    {
        GeneralPageMenu::State state = Everything();
        // Items that drop out leave a gap: the rest keep their digit and command, so Inhibit Page
        // stays &2 and Dusk stays 35002 although it is now the first scheme listed.
        state.lastPagesAvailable = false;
        state.flags[GeneralPageMenu::SubSkipPage] = 0;
        state.useRgb = {0, 0, 1, 0, 0, 1};
        state.easFunctionAvailable = false;
        state.altLanguageOffered = false;
        state.exitOnFKey = false;
        cases.push_back({"partial",
                         state,
                         {"[&1 Skip Page/Inhibit Page....: 32808 &2 Inhibit Page; 32809 &3 Active Inhibit Page; 32810 "
                          "&4 Unavailable Page;]",
                          "32820 &2 Carousel On", "[&3 Dimming: 35002 &3 Dusk; 35005 &6 Night Inverted;]",
                          "32830 &5 Display Contents Log File", "32831 &6 Display Local Time", "32813 &0 Cancel"}});
    }
    {
        GeneralPageMenu::State state = Everything();
        state.flags.assign(GeneralPageMenu::FlagCount, 0);
        // One sub-flag is enough to bring the submenu up. Once the last pages are unavailable too,
        // it has no child left and disappears instead of opening empty.
        state.flags[GeneralPageMenu::SubLastAlarmPage] = 1;
        state.useRgb = {1, 0, 0, 0, 0, 0};
        cases.push_back({"last pages only, dimming off",
                         state,
                         {"[&1 Skip Page/Inhibit Page....: 32811 &5 Last Alarms Page;]", "32813 &0 Cancel"}});
        state.lastPagesAvailable = false;
        cases.push_back({"no last pages: no submenu", state, {"32813 &0 Cancel"}});
    }
    {
        GeneralPageMenu::State state = Everything();
        state.flags.assign(GeneralPageMenu::FlagCount, 0);
        state.flags[GeneralPageMenu::Dimming] = 1;
        state.defaultColorSchema = false;
        state.useRgb = {1, 0, 1, 1, 1, 1};
        // With the default schema off, the names come from this list and the index is the item's
        // own position, so 6 ticks Custom at 35006. The second useRgb entry is 0 and hides Dawn;
        // the seventh name has no such entry and is still offered.
        state.schemeNames = {u"Day", u"Dawn", u"Dusk", u"Night", u"DuskI", u"NightI", u"Custom"};
        state.schemeIndex = 6;
        // Translates one text id: Cancel becomes Abbrechen behind its unchanged digit, while the
        // submenu title stays as built in.
        state.text = [](int32_t id) { return id == 10402 ? std::u16string(u"Abbrechen") : std::u16string(); };
        cases.push_back({"scheme names",
                         state,
                         {"[&3 Dimming: 35000 &1 Day; 35002 &3 Dusk; 35003 &4 Night; 35004 &5 DuskI; 35005 &6 "
                          "NightI; 35006 &7 Custom*;]",
                          "32813 &0 Abbrechen"}});
    }
    for (const Case& c : cases)
        EXPECT_EQ(Describe(GeneralPageMenu::BuildItems(c.state)), c.items) << c.name;
}

// The station's tinted schemes hold Day twice (indices 0 and 1), and each
// item's command selects the scheme after its own position but for Day.
TEST(GeneralPageMenuTest, TheTintedSchemesTickTheItemOfTheSchemeInUse)
{
    struct Case {
        int32_t schemeIndex;
        const char* checked;
    };
    const Case cases[] = {
        {0, "&1 Day"}, {1, "&1 Day"}, {2, "&2 Dawn"}, {3, "&3 Dusk"}, {4, "&4 Night"}, {6, "&6 Night Inverted"},
    };
    for (const Case& c : cases) {
        GeneralPageMenu::State state = Everything();
        state.schemeIndex = c.schemeIndex;
        // Gathers the ticks of all submenus, so a second tick fails the comparison as surely as a
        // missing one.
        std::vector<std::string> checked;
        for (const Item& item : GeneralPageMenu::BuildItems(state)) {
            for (const Item& child : item.children) {
                if (child.checked)
                    checked.push_back(Narrow(child.text));
            }
        }
        EXPECT_EQ(checked, std::vector<std::string>{c.checked}) << c.schemeIndex;
    }
}

TEST(GeneralPageMenuTest, AtMostOneHundredAndOneSchemes)
{
    GeneralPageMenu::State state = Everything();
    state.flags.assign(GeneralPageMenu::FlagCount, 0);
    state.flags[GeneralPageMenu::Dimming] = 1;
    state.defaultColorSchema = false;
    // Many more names than the menu may hold. The list is cut at the limit, whose last command is
    // 35000 + 100 and whose last number is 101.
    state.schemeNames.assign(150, u"S");
    const std::vector<Item> items = GeneralPageMenu::BuildItems(state);
    // Just the dimming submenu and Cancel remain; the assertions stop the test before an index
    // could run past the end.
    ASSERT_EQ(items.size(), 2u);
    ASSERT_EQ(items[0].children.size(), GeneralPageMenu::kMaxSchemeItems);
    EXPECT_EQ(items[0].children.back().commandId, 35100);
    EXPECT_EQ(Narrow(items[0].children.back().text), "&101 S");
}

TEST(GeneralPageMenuTest, MenuActionsCarryTheirCommands)
{
    TestSupport::EnsureQtApplication();
    GeneralPageMenu::State state = Everything();
    const auto menu = GeneralPageMenu::CreateMenu(GeneralPageMenu::BuildItems(state), nullptr);
    const QList<QAction*> actions = menu->actions();
    // The separate items and the two submenus count as one action apiece, nine in all. An action
    // carries its command id in data(), which is what tells a click on one from another.
    ASSERT_EQ(actions.size(), 9);
    EXPECT_NE(actions[0]->menu(), nullptr);
    EXPECT_EQ(actions[0]->menu()->actions().size(), 8);
    EXPECT_EQ(actions[1]->data().toInt(), 32820);
    EXPECT_EQ(actions[8]->data().toInt(), 32813);
    EXPECT_EQ(actions[8]->text(), QStringLiteral("&0 Cancel"));
}

} // namespace
