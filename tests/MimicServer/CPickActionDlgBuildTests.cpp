/*
 * Builds pick action dialogs from small template texts and checks what the builder made of them:
 * which pooled controls are placed, which variables they carry, and which modes, tab order and
 * title result. A test puts its template sections together, starts the fixture with them, builds a
 * dialog by template name and then looks controls up by id and variables by key. The dialogs are
 * built but not opened, so nothing here depends on channel values. Where a test builds several
 * dialogs in turn, it deletes the current one before the next build.
 */
#include "MimicServer/PickActionDialogFixture.h"

#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// A template section of items "kind option" each, keyed C<index>.
std::string Template(int number, const std::string& name, const std::vector<std::string>& items,
                     const std::string& head = {})
{
    // The leading newline keeps sections apart when several are concatenated. The head goes
    // between the name and the first item, so its lines belong to the template and not to an item;
    // it must bring its own newline at the end.
    std::string text = "\n[pick template " + std::to_string(number) + "]\nname = " + name + "\n" + head;
    // An item may hold several lines, as in "kind = 3\ntab = 5"; the newline added after it ends
    // just the last of them. Items are numbered from 1, so items[0] gets the key C1.
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += "item = " + std::to_string(i + 1) + "\n" + items[i] + "\nplace = 10 10 40 20\nkey = C"
            + std::to_string(i + 1) + "\n";
    }
    return text;
}

std::vector<std::string> Repeat(const std::string& item, int count) { return std::vector<std::string>(count, item); }

// Counts the placed controls with ids first to last, both included. isVisibleTo asks whether a
// control would show if the dialog did, so the count works on a dialog that has not been opened.
// An id in the range without a control would be a null dereference.
int VisibleIn(const CPickActionDlg& dialog, int first, int last)
{
    int visible = 0;
    for (int id = first; id <= last; ++id)
        visible += dialog.Control(id)->isVisibleTo(const_cast<CPickActionDlg*>(&dialog)) ? 1 : 0;
    return visible;
}

class CPickActionDlgBuildTest : public PickActionDialogFixture {};

TEST_F(CPickActionDlgBuildTest, PoolsPlaceUpToTheirSizeAndIgnoreTheRest)
{
    // Two of the sections ask for one item more than is placed: 29 buttons for 28 and 13 combo
    // boxes for 12. The surplus item gets neither a control nor a variable, and the build still
    // succeeds.
    StartWithTemplates(Template(20, "BUTTONS", Repeat("kind = 0", 29)) + Template(21, "COMBOS", Repeat("kind = 5", 13))
                       + Template(22, "LABELS AND CANCEL", {"kind = 4", "kind = 2", "kind = 2"}));
    struct Case {
        const char16_t* name;
        int first;
        int last;
        int placed;
        std::size_t variables;
    };
    // The last row expects no variables although its label and cancel items have the keys C1 to
    // C3: a key alone does not make a variable.
    const Case cases[] = {
        {u"BUTTONS", CPickActionDlg::kFirstButton, CPickActionDlg::kLastButton, 28, 28},
        {u"COMBOS", CPickActionDlg::kFirstCombo, CPickActionDlg::kLastCombo, 12, 12},
        {u"LABELS AND CANCEL", CPickActionDlg::kFirstLabel, CPickActionDlg::kLastLabel, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.name));
        ASSERT_TRUE(Build(c.name));
        EXPECT_EQ(VisibleIn(*dialog, c.first, c.last), c.placed);
        EXPECT_EQ(dialog->Variables().size(), c.variables);
        // The dialog pointer turns null when its object is deleted, so the next Build starts
        // without an old dialog.
        delete dialog.data();
    }
    ASSERT_TRUE(Build(u"LABELS AND CANCEL"));
    EXPECT_FALSE(dialog->Control(CPickActionDlg::kIdOk)->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->Control(CPickActionDlg::kIdCancel)->isVisibleTo(dialog));
    delete dialog.data();
    // An unknown name makes Build return false instead of giving an empty dialog.
    EXPECT_FALSE(Build(u"NO SUCH TEMPLATE"));
}

// The colour fields' labels are the pool's last seven: with all seven taken,
// a labelled edit still takes a label from the first seven.
TEST_F(CPickActionDlgBuildTest, LabelledEditsTakeTheLabelsTheColourFieldsLeave)
{
    // Seven colour fields come first and use up the last seven labels. The two labelled edits,
    // kinds 7 and 8, then need a label and an edit each: 7 + 2 = 9 labels, 2 edits and 9
    // variables.
    std::vector<std::string> items = Repeat("kind = 6", CPickActionDlg::kColourFields);
    items.push_back("kind = 7");
    items.push_back("kind = 8");
    StartWithTemplates(Template(23, "COLOURS THEN ENTRIES", items));
    ASSERT_TRUE(Build(u"COLOURS THEN ENTRIES"));
    EXPECT_EQ(VisibleIn(*dialog, CPickActionDlg::kFirstLabel, CPickActionDlg::kLastLabel), 9);
    EXPECT_EQ(VisibleIn(*dialog, CPickActionDlg::kFirstEdit, CPickActionDlg::kLastEdit), 2);
    EXPECT_EQ(dialog->Variables().size(), CPickActionDlg::kColourFields + 2u);
    delete dialog.data();
}

TEST_F(CPickActionDlgBuildTest, ATemplateWithNothingToActWithStillBuilds)
{
    // Items without kind, caption or place, and a label: the dialog shows
    // the label and closes as any other, when the page goes or it idles.
    StartWithTemplates("\n[pick template 30]\nname = HOLLOW\nitem = 1\nitem = 2\nitem = 3\nkind = 4\nplace = 10 10 "
                       "40 20\n"
                       + Template(31, "ONE BUTTON", {"kind = 0"}));
    for (const char16_t* name : {u"HOLLOW", u"ONE BUTTON"}) {
        SCOPED_TRACE(platform::ToUtf8(name));
        ASSERT_TRUE(Build(name));
        // A template this bare must not raise a message box either.
        EXPECT_TRUE(choosers.messages.empty());
        delete dialog.data();
    }
}

TEST_F(CPickActionDlgBuildTest, CompositesAndPlainEditsNeverShareAnEdit)
{
    // 45 plain edits reach past 102; the composites take the runs after them
    // until the pool ends, and one more is left out.
    std::vector<std::string> items = Repeat("kind = 3", 45);
    // A composite of kind 16 takes six edits in a row, so two of them need twelve.
    for (int i = 0; i < 2; ++i)
        items.push_back("kind = 16");
    items.push_back("kind = 3");
    // The other way round: composites first, then plain edits beyond 101.
    std::vector<std::string> reversed = Repeat("kind = 14", 12);
    reversed.push_back("kind = 14");
    for (int i = 0; i < 43; ++i)
        reversed.push_back("kind = 3");
    StartWithTemplates(Template(23, "EDITS", items) + Template(24, "COMPOSITES FIRST", reversed));
    ASSERT_TRUE(Build(u"EDITS"));
    // Collects the control ids seen so far; insert reports false for a repeated id, which would
    // mean two variables on one edit.
    std::set<int> ids;
    for (const auto& [key, variable] : dialog->Variables())
        EXPECT_TRUE(ids.insert(variable->controlId).second) << platform::ToUtf8(key);
    // The plain edits fill 60 to 104. C46 then takes 105 to 110, C47 takes 111 to 116, and the
    // plain edit C48 gets 117.
    EXPECT_EQ(dialog->Variable(u"C46")->controlId, 105);
    EXPECT_EQ(dialog->Variable(u"C47")->controlId, 111);
    EXPECT_EQ(dialog->Variable(u"C48")->controlId, 117);
    EXPECT_EQ(VisibleIn(*dialog, CPickActionDlg::kFirstEdit, CPickActionDlg::kLastEdit), 45 + 12 + 1);

    delete dialog.data();
    ASSERT_TRUE(Build(u"COMPOSITES FIRST"));
    // A composite of kind 14 takes four edits, starting at 102 when nothing lies beyond that: the
    // twelfth starts at 102 + 11 * 4 = 146 and ends at 149.
    EXPECT_EQ(dialog->Variable(u"C12")->controlId, 146);
    // The thirteenth composite finds no run of four edits left.
    EXPECT_EQ(dialog->Variable(u"C13"), nullptr);
    // The 43 plain edits are C14 to C56, but just the 42 ids from 60 to 101 are free, so the last
    // one is left out.
    EXPECT_EQ(dialog->Variable(u"C56"), nullptr);
    // The second dialog uses the same ids again, so those of the first must go before the check is
    // repeated.
    ids.clear();
    for (const auto& [key, variable] : dialog->Variables())
        EXPECT_TRUE(ids.insert(variable->controlId).second) << platform::ToUtf8(key);
    // The pool is full: 12 * 4 = 48 edits in composites and 42 plain ones.
    EXPECT_EQ(VisibleIn(*dialog, CPickActionDlg::kFirstEdit, CPickActionDlg::kLastEdit), 90);
}

TEST_F(CPickActionDlgBuildTest, TabOrdersSortTheFocusSequence)
{
    // The edits get the ids 60, 61 and 62 in item order. Sorted by tab, 61 (2) comes before 60 (5)
    // and the check box (9). The edit with tab 0 is left out, and so is the label in spite of its
    // tab 1.
    StartWithTemplates(Template(
        25, "TABS",
        {"kind = 3\ntab = 5", "kind = 3\ntab = 2", "kind = 9\ntab = 9", "kind = 3\ntab = 0", "kind = 4\ntab = 1"}));
    ASSERT_TRUE(Build(u"TABS"));
    const std::vector<QWidget*> sequence = dialog->TabSequence();
    ASSERT_EQ(sequence.size(), 3u);
    EXPECT_EQ(sequence[0], dialog->Control(61));
    EXPECT_EQ(sequence[1], dialog->Control(60));
    EXPECT_EQ(sequence[2], dialog->Control(CPickActionDlg::kFirstCheckBox));
    EXPECT_EQ(dialog->FirstFocusControl(), dialog->Control(61));
    // The Qt focus chain must agree with the list, since the Tab key follows the chain.
    EXPECT_EQ(sequence[0]->nextInFocusChain(), sequence[1]);
    // An edit with tab 0 cannot be reached with the Tab key at all.
    EXPECT_FALSE(dialog->Control(62)->focusPolicy() & Qt::TabFocus);
}

TEST_F(CPickActionDlgBuildTest, NameAndTypeChooseTheModes)
{
    // One button each: a template with nothing to use is not built.
    const std::vector<std::string> button{"kind = 0"};
    // The type line is passed as the head, so it applies to the template. The first name is in
    // lower case and has words before the one that matters, yet it must still give latitude mode.
    StartWithTemplates(Template(26, "please set latitude", button, "type = 0\n")
                       + Template(27, "EAST", button, "type = 7\n") + Template(28, "NOTE", button, "type = 5\n")
                       + Template(29, "PLAIN", button, "type = 2\n"));
    struct Case {
        const char16_t* name;
        bool latitude;
        bool longitude;
        bool seconds;
        bool dynamicText;
    };
    const Case cases[] = {
        {u"please set latitude", true, false, false, false},
        {u"EAST", false, true, true, false},
        {u"NOTE", false, false, false, true},
        {u"PLAIN", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.name));
        ASSERT_TRUE(Build(c.name));
        EXPECT_EQ(dialog->IsLatitude(), c.latitude);
        EXPECT_EQ(dialog->IsLongitude(), c.longitude);
        EXPECT_EQ(dialog->HasSeconds(), c.seconds);
        EXPECT_EQ(dialog->IsDynamicTextMode(), c.dynamicText);
        delete dialog.data();
    }
}

TEST_F(CPickActionDlgBuildTest, ComboItemsSplitAtTheSeparator)
{
    // A separator at the end adds no empty item: "Off@Slow@Fast@" gives three items, like the text
    // without it, and "Off@Slow@" gives two. The caption is a zero-based index, so 1 selects
    // "Slow". Option 1 makes the list one that cannot be typed into.
    StartWithTemplates(Template(30, "COMBO ITEMS",
                                {"kind = 5\nvalue = Off@Slow@Fast", "kind = 5\nvalue = Off@Slow@Fast@",
                                 "kind = 5\nvalue = Off@Slow@\ncaption = 1", "kind = 5\noption = 1\nvalue = A"}));
    ASSERT_TRUE(Build(u"COMBO ITEMS"));
    // The combo box ids follow item order, so n counts the kind 5 items from 0. The cast is
    // unchecked and relies on the ids from kFirstCombo being combo boxes.
    const auto combo = [&](int n) { return static_cast<QComboBox*>(dialog->Control(CPickActionDlg::kFirstCombo + n)); };
    EXPECT_EQ(combo(0)->count(), 3);
    EXPECT_EQ(combo(0)->itemText(2), QStringLiteral("Fast"));
    EXPECT_EQ(combo(1)->count(), 3);
    EXPECT_EQ(combo(2)->count(), 2);
    EXPECT_EQ(combo(2)->currentIndex(), 1);
    EXPECT_TRUE(combo(0)->isEditable());
    EXPECT_FALSE(combo(3)->isEditable());
}

TEST_F(CPickActionDlgBuildTest, VariablesCarryTheirTemplateFields)
{
    // The edits C2, C3, C4 and C8 get the ids 60 to 63, which the related controls below refer to.
    // A second number on the item line, as in "item = 9 12", gives that item a confirmation
    // variable named CONFIRM_ and the item number, with the second number as its option.
    StartWithTemplates(Template(31, "FIELDS",
                                {"kind = 0\noption = 3", "kind = 3", "kind = 3", "kind = 3", "kind = 13\nvalue = 2.5",
                                 "kind = 4", "kind = 0\noption = 101", "kind = 3\noption = 0"})
                       + "item = 9 12\nkind = 4\n" + "item = 10 13\nkind = 12\noption = 2\nkey = C10\n");
    ASSERT_TRUE(Build(u"FIELDS"));
    // C1 stands before any edit and is related to the first one, 60.
    EXPECT_EQ(Var(u"C1").relatedControl, 60);
    EXPECT_EQ(Var(u"C1").optionSet, 1);
    EXPECT_EQ(Var(u"C1").option, 3);
    // C5 follows three edits and is related to the nearest one before it, 62.
    EXPECT_EQ(Var(u"C5").relatedControl, 62);
    EXPECT_EQ(Var(u"C5").controlKind, CVariable::kKindValueButton);
    EXPECT_EQ(Var(u"C5").valueText, u"2.5");
    // The clear button carries no option.
    EXPECT_EQ(Var(u"C7").optionSet, 0);
    EXPECT_EQ(Var(u"C7").option, -1);
    // An edit with option 0 has a second variable under the prefixed key, on the same control, so
    // a control id does not identify a single variable here.
    EXPECT_EQ(Var(u"_DEFAULT_C8").controlId, Var(u"C8").controlId);
    // A label takes no id: its confirmation guards the control placed before it.
    EXPECT_EQ(Var(u"CONFIRM_9").relatedControl, 63);
    EXPECT_EQ(Var(u"CONFIRM_9").option, 12);
    EXPECT_EQ(Var(u"CONFIRM_10").relatedControl, Var(u"C10").controlId);
    EXPECT_EQ(Var(u"CONFIRM_10").controlId, CPickActionDlg::kConfirmationId);
}

TEST_F(CPickActionDlgBuildTest, ACompositeIsPlacedAsDegreesSignsMinutesAndHemisphere)
{
    StartWithTemplates();
    ASSERT_TRUE(Build(u"SET LATITUDE"));
    const auto edit = [&](int id) { return static_cast<QLineEdit*>(dialog->Control(id)); };
    // LAT uses four edits: degrees in 102, the degree sign in 103, minutes in 104 and the minute
    // sign in 105. LATSEC starts right after them at 106 and has seconds as well.
    EXPECT_EQ(Var(u"LAT").controlId, 102);
    EXPECT_EQ(edit(102)->geometry(), QRect(10, 10, 40, 20));
    EXPECT_EQ(edit(103)->text(), QStringLiteral("\u00B0"));
    EXPECT_TRUE(edit(103)->isReadOnly());
    EXPECT_EQ(edit(104)->geometry(), QRect(70, 10, 90, 20));
    EXPECT_EQ(edit(104)->maxLength(), 8);
    auto* combo = static_cast<QComboBox*>(dialog->Control(CPickActionDlg::kFirstCombo));
    // The parts are laid out from left to right starting at the item's own place: 10 + 40 ends the
    // degrees, + 20 the sign, + 90 the minutes, + 20 the second sign, and a gap of 26 puts the
    // combo box at 206.
    EXPECT_EQ(combo->geometry(), QRect(10 + 40 + 20 + 90 + 20 + 6 + 20, 10, 50, 22));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("N"));
    EXPECT_EQ(Var(u"LATSEC").controlId, 106);
    EXPECT_TRUE(dialog->HasSeconds());
    // Degrees, minutes, hemisphere of the first, then those of the second.
    const std::vector<QWidget*> sequence = dialog->TabSequence();
    // Three stops for LAT and four for LATSEC, which adds its seconds; the read-only signs are not
    // among them.
    ASSERT_EQ(sequence.size(), 7u);
    EXPECT_EQ(sequence[2], combo);
    EXPECT_EQ(sequence[3], dialog->Control(106));
    EXPECT_EQ(sequence[5], dialog->Control(110));
}

} // namespace

namespace {

class CPickActionDlgDemoTest : public PickActionDialogFixture {};

TEST_F(CPickActionDlgDemoTest, TheDemoTemplatesBuild)
{
    // A file that cannot be opened leaves the text empty, and the assertion below then stops the
    // test before any template is looked up.
    std::ifstream file(std::string(ZV_MIMICS_DIR) + "/../../configuration.txt");
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_FALSE(text.str().empty());
    StartWith(text.str());
    // The template list is given the connection as a plain pointer, so it must be made after
    // StartWith and does not own the connection.
    templates = std::make_unique<PickTemplates>(connection.get());
    struct Case {
        const char16_t* name;
        const char16_t* key;
        std::size_t variables;
    };
    // The counts are exact: adding or removing a template item that carries a variable in the demo
    // configuration means changing its row here.
    const Case cases[] = {
        {u"PUMP START STOP", u"CONFIRM_1", 3}, {u"KEYPAD SETPOINT", u"SETPOINT", 15}, {u"JOG", u"JOG", 1},
        {u"SET LATITUDE", u"LAT", 1},          {u"DYNAMIC TEXT", u"TEXT", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.name));
        ASSERT_TRUE(Build(c.name));
        EXPECT_NE(dialog->Variable(c.key), nullptr);
        EXPECT_EQ(dialog->Variables().size(), c.variables);
        delete dialog.data();
    }
}

} // namespace

namespace {

class CPickActionDlgNameTest : public PickActionDialogFixture {};

TEST_F(CPickActionDlgNameTest, ATemplateNameOfFortyCharactersIsFoundWhole)
{
    // Exactly forty characters, with the last word at the very end, so a name cut short anywhere
    // would no longer match the one asked for.
    const std::string name = "PUMP ROOM COOLING WATER CIRCULATION MODE";
    ASSERT_EQ(name.size(), 40u);
    // The title is forty characters long too and must reach the window title uncut.
    StartWithTemplates(Template(32, name, {"kind = 3"}, "title = Cooling water circulation mode selection\n"));
    ASSERT_TRUE(Build(platform::ToU16String(QString::fromLatin1(name.c_str()))));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Cooling water circulation mode selection"));
    EXPECT_NE(dialog->Variable(u"C1"), nullptr);
}

} // namespace
