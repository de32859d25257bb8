#include "app/station/ButtonFunctions.h"

#include "app/ConfigDatabaseTestFolder.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/FailingTableReads.h"

namespace {

class ButtonFunctionsTest : public ConfigDatabaseTestFolder {
protected:
    std::filesystem::path File() const { return _dir / "SETUP" / "Config.db"; }

    static AlarmGroupTable Groups(std::initializer_list<std::pair<int, AlarmGroupCounts>> entries)
    {
        AlarmGroupTable table{};
        for (const auto& [group, counts] : entries)
            table.groups[group] = counts;
        return table;
    }

    // Button 2: a page, two group pages (groups 5 and 9), nothing, a page.
    static ButtonFunctions MixedButton()
    {
        ButtonFunctions buttons;
        buttons.SetFunction(2, 0, {ButtonFunctions::kPageNumber, 40, u""});
        buttons.SetFunction(2, 1, {ButtonFunctions::kGroupPage, 5, u""});
        buttons.SetFunction(2, 2, {ButtonFunctions::kGroupPage, 9, u""});
        buttons.SetFunction(2, 3, {0, 0, u""});
        buttons.SetFunction(2, 4, {ButtonFunctions::kPageNumber, 41, u""});
        return buttons;
    }
};

TEST_F(ButtonFunctionsTest, AlarmSumsGiveTheButtonState)
{
    struct Case {
        AlarmGroupTable groups;
        int32_t state;
        std::array<int32_t, 2> sums;
    };
    const Case cases[] = {
        {Groups({}), 0, {0, 0}},
        {Groups({{9, {2, 0, 1}}}), 1, {2, 1}},
        {Groups({{5, {0, 7, 3}}, {9, {0, 0, 1}}}), 2, {0, 4}},
        // Groups no group-page function names do not count.
        {Groups({{40, {5, 0, 5}}, {6, {1, 0, 0}}}), 0, {0, 0}},
    };
    for (const Case& c : cases) {
        ButtonFunctions buttons = MixedButton();
        EXPECT_EQ(buttons.UpdateAlarmSums(2, c.groups), c.state);
        EXPECT_EQ(buttons.AlarmSums(2), c.sums);
    }
    ButtonFunctions empty;
    EXPECT_EQ(empty.UpdateAlarmSums(3, Groups({{0, {1, 0, 1}}})), 0) << "a button without functions";
}

TEST_F(ButtonFunctionsTest, APressChoosesTheAlarmedGroupOrTheFirstTypedFunction)
{
    struct Case {
        const char* name;
        AlarmGroupTable atTick;
        AlarmGroupTable now;
        int32_t chosen;
    };
    const Case cases[] = {
        {"no alarms: first function with a type", Groups({}), Groups({}), 0},
        {"alarmed group", Groups({{9, {1, 0, 0}}}), Groups({{9, {1, 0, 0}}}), 2},
        {"first alarmed group wins", Groups({{9, {1, 0, 0}}}), Groups({{5, {1, 0, 0}}, {9, {1, 0, 0}}}), 1},
        {"only acknowledged alarms count as none", Groups({{9, {0, 0, 4}}}), Groups({{9, {0, 0, 4}}}), 0},
        {"alarms gone since the tick: the empty function", Groups({{9, {1, 0, 0}}}), Groups({}), 5},
    };
    for (const Case& c : cases) {
        ButtonFunctions buttons = MixedButton();
        buttons.UpdateAlarmSums(2, c.atTick);
        const int32_t chosen = buttons.ChooseFunction(2, c.now);
        EXPECT_EQ(chosen, c.chosen) << c.name;
        if (chosen == 5) {
            EXPECT_EQ(buttons.GetFunction(2, chosen).type, 0) << "nothing runs";
        }
    }
    ButtonFunctions empty;
    EXPECT_EQ(empty.ChooseFunction(1, Groups({})), -1);
    EXPECT_EQ(empty.ChooseFunction(15, Groups({})), -1);
}

TEST_F(ButtonFunctionsTest, PageStepsSkipEmptyFunctionsAndWrap)
{
    struct Case {
        int32_t lastRun;
        bool forward;
        int32_t next;
    };
    const Case cases[] = {
        {0, true, 1}, {2, true, 4}, {4, true, 0}, {0, false, 4}, {4, false, 2}, {3, false, 2},
    };
    for (const Case& c : cases) {
        ButtonFunctions buttons = MixedButton();
        buttons.SetLastRun(2, c.lastRun);
        EXPECT_EQ(buttons.StepFunction(2, c.forward, Groups({})), c.next) << c.lastRun << " " << c.forward;
    }
    ButtonFunctions onlyEmpty;
    onlyEmpty.SetFunction(4, 0, {});
    EXPECT_EQ(onlyEmpty.StepFunction(4, true, Groups({})), -1);
}

TEST_F(ButtonFunctionsTest, LoadsTheClientsFunctionRowsByNumberLessOne)
{
    MakeClientDatabase(File());
    ExecuteSql(File(),
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 3, 1, 2, 12, '');"
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 3, 2, 11, 1, 'Action=22');"
               "INSERT INTO CL_ButtonFunctions VALUES (117, 2, 3, 3, 5, 0, '');"
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 15, 1, 5, 0, '');"
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 0, 5, 0, '');"
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 2050, 5, 0, '');"
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 2049, 6, 0, '');"
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 7, 1, 5, 0, '');"
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 14, 1, 5, 0, '');");
    ButtonFunctions buttons;
    buttons.SetFunction(1, 0, {ButtonFunctions::kAlarmPage, 0, u""});
    ASSERT_TRUE(buttons.Load(File(), 117, 1, false));
    EXPECT_EQ(buttons.Count(1), 0);
    EXPECT_EQ(buttons.Count(3), 2);
    EXPECT_EQ(buttons.GetFunction(3, 0).data, 12);
    EXPECT_EQ(buttons.GetFunction(3, 1).type, ButtonFunctions::kLibraryFunction);
    EXPECT_EQ(buttons.GetFunction(3, 1).parameters, u"Action=22");
    EXPECT_EQ(buttons.GetFunction(3, 2).type, 0) << "a number not present is the empty function";
    EXPECT_EQ(buttons.Count(4), 1) << "numbers 0 and 2050 are left out";
    EXPECT_EQ(buttons.GetFunction(4, 2048).type, ButtonFunctions::kChannelPage);
    EXPECT_EQ(buttons.Count(7), 1);
    EXPECT_EQ(buttons.Count(14), 1);

    buttons.SetLastRun(3, 1);
    AlarmGroupTable alarmed{};
    alarmed.groups[12] = {1, 0, 0};
    buttons.SetFunction(3, 0, {ButtonFunctions::kGroupPage, 12, u""});
    ASSERT_EQ(buttons.UpdateAlarmSums(3, alarmed), 1);
    ASSERT_TRUE(buttons.Load(File(), 117, 1, true));
    EXPECT_EQ(buttons.LastRun(3), 1) << "a reload keeps the page steps of the current button";
    EXPECT_EQ(buttons.ChooseFunction(3, alarmed), 0) << "the old list's alarm sums are gone";
    EXPECT_EQ(buttons.Count(7), 0) << "the EAS function's buttons";
    EXPECT_EQ(buttons.Count(14), 0);
    EXPECT_EQ(buttons.Count(3), 2);
}

// A read that fails keeps every button's functions, their alarm sums and
// page steps, and says so in the log: the buttons go on working until a
// read succeeds.
TEST_F(ButtonFunctionsTest, AFailedReadKeepsTheLastFunctions)
{
    for (const FailingTableRead& failing : FailingTableReads("CL_ButtonFunctions")) {
        SCOPED_TRACE(failing.name);
        std::filesystem::remove(File());
        MakeClientDatabase(File());
        ExecuteSql(File(),
                   "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 3, 1, 1, 12, '');"
                   "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 3, 2, 11, 1, 'Action=22');");
        ButtonFunctions buttons;
        ASSERT_TRUE(buttons.Load(File(), 117, 1, false));
        buttons.SetLastRun(3, 1);
        AlarmGroupTable alarmed{};
        alarmed.groups[12] = {1, 0, 0};
        ASSERT_EQ(buttons.UpdateAlarmSums(3, alarmed), 1);

        const CapturedLog log(_dir / "log");
        failing.breakIt(File());
        EXPECT_FALSE(buttons.Load(File(), 117, 1, false));
        EXPECT_EQ(buttons.Count(3), 2);
        EXPECT_EQ(buttons.GetFunction(3, 1).parameters, u"Action=22");
        EXPECT_EQ(buttons.LastRun(3), 1);
        EXPECT_EQ(buttons.AlarmSums(3)[0], 1);
        EXPECT_NE(log.Text().find("The button functions cannot be read"), std::string::npos);
    }
}

TEST_F(ButtonFunctionsTest, LongParametersAreCut)
{
    MakeClientDatabase(File());
    ExecuteSql(File(), "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 2, 1, 11, 1, '" + std::string(255, 'p') + "');");
    ButtonFunctions buttons;
    ASSERT_TRUE(buttons.Load(File(), 117, 1, false));
    EXPECT_EQ(buttons.GetFunction(2, 0).parameters, std::u16string(254, u'p'));
}

// Parameter bytes that are not UTF-8 (a hand-edited or damaged database)
// are refused with a log line; the function keeps its place and type.
TEST_F(ButtonFunctionsTest, ParametersThatAreNotUtf8AreLeftOut)
{
    struct Case {
        const char* name;
        const char* hexBytes;
        std::u16string parameters;
    };
    const Case cases[] = {
        {"stray byte", "416374696F6E3DFF", u""}, {"cut sequence", "416374696F6E3D32C3", u""},
        {"overlong slash", "C0AF", u""},         {"surrogate", "EDA080", u""},
        {"Latin-1", "5374726173736520E4", u""},  {"UTF-8", "416374696F6E3D32C3A4", u"Action=2\u00E4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File());
        MakeClientDatabase(File());
        ExecuteSql(File(),
                   std::string("INSERT INTO CL_ButtonFunctions VALUES (117, 1, 3, 1, 11, 1, CAST(X'") + c.hexBytes
                       + "' AS TEXT));"
                         "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 3, 2, 2, 12, '');");
        ButtonFunctions buttons;
        EXPECT_NO_THROW(EXPECT_TRUE(buttons.Load(File(), 117, 1, false)));
        EXPECT_EQ(buttons.Count(3), 2);
        EXPECT_EQ(buttons.GetFunction(3, 0).type, ButtonFunctions::kLibraryFunction);
        EXPECT_EQ(buttons.GetFunction(3, 0).parameters, c.parameters);
        EXPECT_EQ(buttons.GetFunction(3, 1).data, 12);
    }
}

} // namespace
