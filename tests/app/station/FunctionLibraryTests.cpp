/*
 * Exercises the station's function library from parameter texts up to the Qt dialogs that edit
 * them. A small pump function, listed by the fixture for each of its tests, stands beside the
 * built-in operator action, so lookups, key presses and dialogs have a function whose runs can be
 * inspected. Parameter text goes through a function's own parameter list, which settles names,
 * order and defaults, and comes out again as "Name=value;" pairs. The dialog tests queue their
 * steps first and then make the blocking call that opens the dialog, so each step must close the
 * dialog it is given.
 */
#include "app/station/FunctionLibrary.h"

#include "TestSupport/QtApplication.h"
#include "app/station/FunctionDialogs.h"
#include "app/station/KeyAssignment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// A function of the test's own, with a choice and a text parameter.
class PumpFunction : public CQORFunctionShowMimic {
public:
    // Has to differ from the codes of the other listed functions, because a second function with a
    // listed code is refused.
    static constexpr int32_t kCode = 901;

    PumpFunction()
        : CQORFunctionShowMimic(kCode)
    {}
    // Speed has to be present and above zero. A refused run leaves no entry in runs, so the tests
    // can tell a refusal from a run by that vector alone.
    int32_t Run(CQORParameterList& parameters) override
    {
        const CQORParameter* speed = parameters.Get(u"Speed");
        if (speed == nullptr || speed->GetIntValue() <= 0)
            return kBadParameters;
        // The whole list is stored as text, which lets one comparison check names, order and
        // values together.
        runs.push_back(parameters.Convert());
        return kDone;
    }
    // The order of the Add calls is the order in the written text: Speed comes before Name even
    // when the incoming text names them the other way round. Speed starts at 1, so a text without
    // it still gives a runnable list.
    std::unique_ptr<CQORParameterList> CreateParameterList() const override
    {
        auto list = std::make_unique<CQORParameterList>();
        CQORParameter speed(u"Speed", u"1", CQORParameter::kInteger);
        // The options are the texts the dialog's combo box offers, and the dialog tests select by
        // these texts.
        speed.SetValueOption(0, u"1");
        speed.SetValueOption(1, u"2");
        list->Add(std::move(speed));
        list->Add(CQORParameter(u"Name", u"", CQORParameter::kText));
        return list;
    }
    std::u16string GetName() const override { return u"Pump"; }

    // Parameter texts of the accepted runs, oldest first.
    std::vector<std::u16string> runs;
};

// Runs the step on the dialog that opens next.
void OnNextDialog(std::function<void(QDialog&)> step)
{
    // A zero timer fires once an event loop runs, which here is the loop of the modal dialog
    // opened after this call. It must therefore be queued before the blocking call; queued
    // afterwards, nothing would close the dialog and the test would hang.
    QTimer::singleShot(0, [step = std::move(step)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failed assertion returns from this lambda only, so the test body goes on after it.
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

class FunctionLibraryTest : public ::testing::Test {
protected:
    // Each test gets a new pump under the same code. Listing it succeeds only if the pump of the
    // test before has left the global list on destruction.
    void SetUp() override { ASSERT_TRUE(pump.AddToGlobalFunctionList()); }

    PumpFunction pump;
};

TEST_F(FunctionLibraryTest, DefineOfAConvertTextGivesTheSameValues)
{
    // Covers an empty list, one and two parameters, an empty value, a value that itself contains
    // "=", and letters outside ASCII. In "B=x=y" only the first "=" separates name from value.
    const std::vector<std::vector<std::pair<std::u16string, std::u16string>>> cases = {
        {},
        {{u"Action", u"32"}},
        {{u"Speed", u"2"}, {u"Name", u"Ballast pump"}},
        {{u"A", u""}, {u"B", u"x=y"}, {u"C", u"\u00e9t\u00e9"}},
    };
    for (const auto& values : cases) {
        CQORParameterList written;
        CQORParameterList read;
        for (const auto& [name, value] : values) {
            written.Add(CQORParameter(name, value, CQORParameter::kText));
            // Starts with a different value, so a match afterwards can come only from Define and
            // not from the initial contents.
            read.Add(CQORParameter(name, u"other", CQORParameter::kText));
        }
        read.Define(written.Convert());
        ASSERT_EQ(read.Count(), written.Count());
        for (int32_t i = 0; i < read.Count(); ++i)
            EXPECT_EQ(read.At(i).GetValue(), written.At(i).GetValue());
        EXPECT_EQ(read.Convert(), written.Convert());
    }
    // Names the list does not hold are left out; names match without case.
    CQORParameterList list;
    list.Add(CQORParameter(u"Action", u"", CQORParameter::kInteger));
    list.Define(u"action=7;Other=1;");
    // The list's own spelling "Action" is written, not the "action" of the incoming text.
    EXPECT_EQ(list.Convert(), u"Action=7;");
    // Compares addresses: Get hands out the list's own element, not a copy.
    EXPECT_EQ(list.Get(u"ACTION"), &list.At(0));
    EXPECT_EQ(list.Get(u"Other"), nullptr);
}

TEST_F(FunctionLibraryTest, ParameterValues)
{
    struct Case {
        const char16_t* text;
        int32_t integer;
        double number;
        bool flag;
    };
    // A text counts as a number only when all of it is one, apart from surrounding blanks: "12abc"
    // gives 0 in all readings. "2.5" is no integer, so it reads as 0 there but 2.5 as a number and
    // true as a flag. "1e999" is too large for a double and gives 0 instead of infinity.
    const Case cases[]
        = {{u"12", 12, 12, true},   {u" -3 ", -3, -3, true}, {u"2.5", 0, 2.5, true}, {u"", 0, 0, false},
           {u"yes", 0, 0, true},    {u"TRUE", 0, 0, true},   {u"0", 0, 0, false},    {u"12abc", 0, 0, false},
           {u"1e999", 0, 0, false}, {u"+4", 4, 4, true}};
    for (const Case& c : cases) {
        const CQORParameter parameter(u"P", c.text, CQORParameter::kText);
        EXPECT_EQ(parameter.GetIntValue(), c.integer);
        EXPECT_EQ(parameter.GetNumValue(), c.number);
        EXPECT_EQ(parameter.GetBoolValue(), c.flag);
    }
}

TEST_F(FunctionLibraryTest, TheListHoldsFunctionsByCodeOnce)
{
    CQORFunctionList& list = CQORFunctionListGetGlobal();
    EXPECT_EQ(list.GetFunction(PumpFunction::kCode), &pump);
    EXPECT_EQ(list.GetFunction(CFunctionOperatorAction::kCode), &GlobalOperatorActionFunction());
    EXPECT_EQ(list.GetFunction(4711), nullptr);
    EXPECT_EQ(list.GetFunction(0), nullptr);
    {
        // Carries the code of the fixture's pump, which is still listed, so adding it fails. The
        // inner scope destroys it before the next lookup.
        PumpFunction twin;
        EXPECT_FALSE(twin.AddToGlobalFunctionList());
    }
    // A twin that was never listed leaves the listed one alone.
    EXPECT_EQ(list.GetFunction(PumpFunction::kCode), &pump);
    {
        // Listed under a free code and destroyed at the end of the scope, to show that a listed
        // function takes its own entry away with it and leaves no dangling pointer behind.
        class Passing : public CQORFunctionEAS {
        public:
            Passing()
                : CQORFunctionEAS(902)
            {}
            int32_t Run(CQORParameterList&) override { return kDone; }
            std::u16string GetName() const override { return u"Passing"; }
        } passing;
        EXPECT_TRUE(passing.AddToGlobalFunctionList());
        EXPECT_EQ(list.GetFunction(902), &passing);
        EXPECT_EQ(passing.GetClass(), u"EAS");
    }
    EXPECT_EQ(list.GetFunction(902), nullptr);
}

// ParseKey returns the key itself when nothing ran, so the caller can still handle that key, and
// zero when the key was used up.
TEST_F(FunctionLibraryTest, ParseKeyGivesZeroOnlyWhenAFunctionRan)
{
    KeyAssignment keys;
    std::vector<int32_t> actions;
    // The keys cover a good action, an action that is no number, an unknown function code, a good
    // pump call and a pump call its Run refuses.
    keys.Assign(10, CFunctionOperatorAction::kCode, u"Action=5");
    keys.Assign(11, CFunctionOperatorAction::kCode, u"Action=five");
    keys.Assign(12, 4711, u"Action=5");
    keys.Assign(13, PumpFunction::kCode, u"Speed=2;Name=Aft");
    keys.Assign(14, PumpFunction::kCode, u"Speed=0");
    // No handler yet: the operator action is not possible.
    EXPECT_EQ(keys.ParseKey(10), 10);
    keys.SetOperatorAction([&actions](int32_t action) { actions.push_back(action); });
    struct Case {
        int32_t key;
        int32_t result;
    };
    // Key 11's action is no number: the stored one (5, from key 10) runs.
    const Case cases[] = {{10, 0}, {11, 0}, {12, 12}, {13, 0}, {14, 14}, {99, 99}};
    // The order of the cases matters: key 11 reuses the action that key 10 has just run, which is
    // why 5 appears twice in actions.
    for (const Case& c : cases)
        EXPECT_EQ(keys.ParseKey(c.key), c.result) << c.key;
    EXPECT_EQ(actions, (std::vector<int32_t>{5, 5}));
    // Key 14 reached the pump with Speed=0 and was refused, so only the run of key 13 is recorded.
    // Its text gains the closing semicolon because it was written anew from the parameter list.
    EXPECT_EQ(pump.runs, std::vector<std::u16string>{u"Speed=2;Name=Aft;"});

    // A configurable button runs its library function the same way.
    EXPECT_TRUE(keys.RunFunction(PumpFunction::kCode, u"Speed=1;Name=Fore"));
    // The member gives a plain false where the static call gives the function's result code.
    EXPECT_FALSE(keys.RunFunction(4711, u""));
    EXPECT_EQ(KeyAssignment::RunLibraryFunction(4711, u""), CQORFunction::kBadParameters);
    EXPECT_EQ(pump.runs.back(), u"Speed=1;Name=Fore;");
}

TEST_F(FunctionLibraryTest, PageLayersAddOnlyListedFunctions)
{
    KeyAssignment keys;
    EXPECT_TRUE(keys.AddFromGlobalFunctionList(112, CFunctionOperatorAction::kCode, u"Action=32"));
    // The text is passed through the pump's own list: Speed is missing and takes its default 1,
    // Unknown is dropped, and the result is "Speed=1;Name=Aft;".
    EXPECT_TRUE(keys.AddFromGlobalFunctionList(113, PumpFunction::kCode, u"Name=Aft;Unknown=1"));
    EXPECT_FALSE(keys.AddFromGlobalFunctionList(114, 4711, u"Action=1"));
    EXPECT_FALSE(keys.AddFromGlobalFunctionList(115, 4711, u"Action=2"));
    int32_t key = 0;
    int32_t code = 0;
    std::u16string parameters;
    std::vector<std::tuple<int32_t, int32_t, std::u16string>> rows;
    // Get counts from zero and returns false past the last row, which ends the loop. Refused keys
    // 114 and 115 leave no gaps in the rows.
    for (int32_t i = 0; keys.Get(i, key, code, parameters); ++i)
        rows.emplace_back(key, code, parameters);
    EXPECT_EQ(
        rows,
        (std::vector<std::tuple<int32_t, int32_t, std::u16string>>{{112, CFunctionOperatorAction::kCode, u"Action=32;"},
                                                                   {113, PumpFunction::kCode, u"Speed=1;Name=Aft;"}}));
    EXPECT_FALSE(keys.Get(-1, key, code, parameters));
    CQORParameterList list;
    EXPECT_FALSE(keys.Add(120, nullptr, list));
}

TEST_F(FunctionLibraryTest, ConfigureGivesFiveWhenCancelledAndChangesNothing)
{
    TestSupport::EnsureQtApplication();
    std::unique_ptr<CQORParameterList> list = pump.CreateParameterList();
    list->Define(u"Speed=2;Name=Aft");
    // Edits a field before rejecting, since cancelling an untouched dialog would not show that the
    // edit is thrown away.
    OnNextDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("parameter:Name")->setText(u"Fore"_qs);
        dialog.reject();
    });
    EXPECT_EQ(pump.Configure(*list), CQORFunction::kNotPossible);
    EXPECT_EQ(list->Convert(), u"Speed=2;Name=Aft;");

    OnNextDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("parameter:Name")->setText(u"Fore"_qs);
        // Picks one of the option texts given in CreateParameterList.
        dialog.findChild<QComboBox*>("parameter:Speed")->setCurrentText(u"1"_qs);
        dialog.accept();
    });
    EXPECT_EQ(pump.Configure(*list), CQORFunction::kDone);
    EXPECT_EQ(list->Convert(), u"Speed=1;Name=Fore;");
}

TEST_F(FunctionLibraryTest, TheMacroDialogPicksAFunctionWithParameters)
{
    TestSupport::EnsureQtApplication();
    CQORMacroAssignDlg cancelled(0, nullptr);
    OnNextDialog([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(cancelled.Show(nullptr), 0);

    CQORMacroAssignDlg macro(0, nullptr);
    OnNextDialog([](QDialog& dialog) {
        auto* functions = dialog.findChild<QComboBox*>("functions");
        // The combo box entries carry the function code as item data, so the choice does not
        // depend on their order or caption. The function is chosen before the parameter fields are
        // looked up, because those fields belong to the chosen function.
        functions->setCurrentIndex(functions->findData(PumpFunction::kCode));
        dialog.findChild<QComboBox*>("parameter:Speed")->setCurrentText(u"2"_qs);
        dialog.findChild<QLineEdit*>("parameter:Name")->setText(u"Ballast"_qs);
        dialog.accept();
    });
    ASSERT_EQ(macro.Show(nullptr), 1);
    EXPECT_EQ(macro.GetFunctionUID(), PumpFunction::kCode);
    EXPECT_EQ(macro.GetParameters(), u"Speed=2;Name=Ballast;");

    // Started on a stored function, its parameters are shown.
    CQORMacroAssignDlg stored(CFunctionOperatorAction::kCode, u"Action=32;");
    OnNextDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>("parameter:Action")->text(), u"32"_qs);
        dialog.accept();
    });
    ASSERT_EQ(stored.Show(nullptr), 1);
    EXPECT_EQ(stored.GetFunctionUID(), CFunctionOperatorAction::kCode);
    EXPECT_EQ(stored.GetParameters(), u"Action=32;");
}

TEST(KeyCodeTextTest, KeysAreNamedAsTheOperatorKnowsThem)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        int32_t virtualKey;
        bool shift;
        bool ctrl;
        const char* text;
    };
    // The flags are in the order shift, ctrl, while the text puts Ctrl before Shift: key 65 with
    // both reads "Ctrl+Shift+A".
    const Case cases[] = {
        {116, false, true, "Ctrl+F5"},    {112, false, false, "F1"},    {113, true, false, "Shift+F2"},
        {65, true, true, "Ctrl+Shift+A"}, {0x21, false, false, "PgUp"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.text);
        EXPECT_EQ(KeyCodeText(KeyAssignment::CreateUniqueCode(one.virtualKey, one.shift, one.ctrl)).toStdString(),
                  one.text);
    }
    // A key without a name keeps its number.
    EXPECT_NE(KeyCodeText(0xE8).indexOf(u"232"_qs), -1) << KeyCodeText(0xE8).toStdString();
}

TEST_F(FunctionLibraryTest, TheKeyDialogShowsKeyNamesAndNoParametersOfAnUnknownFunction)
{
    TestSupport::EnsureQtApplication();
    KeyAssignment keys;
    keys.Assign(KeyAssignment::CreateUniqueCode(116, false, true), CFunctionOperatorAction::kCode, u"Action=32;");
    // Assign takes a function code the library does not know, which gives the dialog a row it
    // cannot resolve.
    keys.Assign(KeyAssignment::CreateUniqueCode(120, false, false), 9000, u"Unknown=1;");
    CQORFunctionKeyAssignDlg editor(keys, nullptr);
    // Texts are copied out while the dialog is open, so the checks after Run need none of its
    // widgets.
    std::vector<std::array<QString, 3>> rows;
    OnNextDialog([&rows](QDialog& dialog) {
        auto* table = dialog.findChild<QTableWidget*>("keys");
        for (int row = 0; row < table->rowCount(); ++row)
            rows.push_back({table->item(row, 0)->text(), table->item(row, 1)->text(), table->item(row, 2)->text()});
        dialog.reject();
    });
    editor.Run();
    ASSERT_EQ(rows.size(), 2u);
    // Sorting by key name makes the checks independent of the table's row order; "Ctrl+F5" comes
    // before "F9".
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows[0][0], u"Ctrl+F5"_qs);
    EXPECT_EQ(rows[0][2], u"Action=32;"_qs);
    EXPECT_EQ(rows[1][0], u"F9"_qs);
    EXPECT_EQ(rows[1][1], u"9000 - Unknown"_qs);
    EXPECT_EQ(rows[1][2], QString());
}

// Each key and function reads whole on one line of its cell.
TEST_F(FunctionLibraryTest, TheKeyDialogShowsEachKeyAndFunctionOnOneLineOfItsCell)
{
    TestSupport::EnsureQtApplication();
    KeyAssignment keys;
    // Ctrl+Shift+F5 gives a long key name, and code 9000 a function text for a code not in the
    // library.
    keys.Assign(KeyAssignment::CreateUniqueCode(116, true, true), CFunctionOperatorAction::kCode, u"Action=32;");
    keys.Assign(KeyAssignment::CreateUniqueCode(120, false, false), 9000, u"Unknown=1;");
    CQORFunctionKeyAssignDlg editor(keys, nullptr);
    OnNextDialog([](QDialog& dialog) {
        auto* table = dialog.findChild<QTableWidget*>("keys");
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_FALSE(table->wordWrap());
        const QFontMetrics metrics(table->font());
        // Qt's common style draws item text with this margin, the focus frame plus one pixel, on
        // both sides of the cell. A cell narrower than text plus two margins would show the text
        // cut short.
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        for (int row = 0; row < table->rowCount(); ++row) {
            for (const int column : {0, 1}) {
                const QTableWidgetItem* item = table->item(row, column);
                EXPECT_GE(table->visualItemRect(item).width(), metrics.horizontalAdvance(item->text()) + 2 * margin)
                    << item->text().toStdString();
            }
        }
        dialog.reject();
    });
    editor.Run();
}

TEST_F(FunctionLibraryTest, TheKeyDialogChangesAKeyTable)
{
    TestSupport::EnsureQtApplication();
    KeyAssignment keys;
    keys.Assign(112, CFunctionOperatorAction::kCode, u"Action=32;");
    keys.Assign(113, CFunctionOperatorAction::kCode, u"Action=33;");

    CQORFunctionKeyAssignDlg cancelled(keys, nullptr);
    OnNextDialog([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(cancelled.Run(), 0);
    EXPECT_FALSE(cancelled.IsChanged());

    CQORFunctionKeyAssignDlg editor(keys, nullptr);
    // Computed outside the dialog step because the checks after Run look the new entry up by this
    // code.
    const int32_t ctrlF5 = KeyAssignment::CreateUniqueCode(116, false, true);
    OnNextDialog([](QDialog& dialog) {
        // A new key: Ctrl+F5 runs the pump.
        dialog.findChild<QSpinBox*>("virtualKey")->setValue(116);
        dialog.findChild<QCheckBox*>("ctrl")->setChecked(true);
        // Clicking "add" opens the macro dialog and returns only when that one is closed. Its step
        // is therefore queued before the click and runs in the inner dialog's event loop, where
        // the active modal widget is the macro dialog.
        OnNextDialog([](QDialog& macro) {
            auto* functions = macro.findChild<QComboBox*>("functions");
            functions->setCurrentIndex(functions->findData(PumpFunction::kCode));
            macro.findChild<QLineEdit*>("parameter:Name")->setText(u"Aft"_qs);
            macro.accept();
        });
        dialog.findChild<QPushButton*>("add")->click();
        // Key 113 goes.
        auto* table = dialog.findChild<QTableWidget*>("keys");
        // Rows are found by the key code kept in the first column's user data, so neither the row
        // order nor the shown name matters. The current cell tells "remove" which row to take.
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->data(Qt::UserRole).toInt() == 113)
                table->setCurrentCell(row, 0);
        dialog.findChild<QPushButton*>("remove")->click();
        dialog.accept();
    });
    ASSERT_EQ(editor.Run(), 1);
    EXPECT_TRUE(editor.IsChanged());
    const auto& entries = editor.GetKeyAssign().Entries();
    // Two entries went in, one was added and one removed, so the count alone proves nothing; the
    // lookups below show which two remain.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at(112).parameters, u"Action=32;");
    EXPECT_EQ(entries.at(ctrlF5).functionCode, PumpFunction::kCode);
    // Only Name was filled in, so Speed keeps the default 1.
    EXPECT_EQ(entries.at(ctrlF5).parameters, u"Speed=1;Name=Aft;");
    // The table handed in stays as it was.
    EXPECT_EQ(keys.Entries().size(), 2u);
    EXPECT_EQ(keys.Entries().count(113), 1u);

    // Accepting without an edit returns 1 like any accepted dialog; IsChanged is what tells the
    // caller whether there is something to store.
    CQORFunctionKeyAssignDlg unchanged(keys, nullptr);
    OnNextDialog([](QDialog& dialog) { dialog.accept(); });
    ASSERT_EQ(unchanged.Run(), 1);
    EXPECT_FALSE(unchanged.IsChanged());
}

} // namespace
