#include "app/station/KeyAssignment.h"

#include "app/ConfigDatabaseTestFolder.h"
#include "app/functions/CSetupKeyAssign.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/FailingTableReads.h"

#include <map>
#include <set>
#include <vector>

namespace {

class KeyAssignmentTest : public ConfigDatabaseTestFolder {
protected:
    std::filesystem::path File() const { return _dir / "SETUP" / "Config.db"; }

    void MakeDatabase(const std::string& rows)
    {
        MakeClientDatabase(File());
        ExecuteSql(File(), rows);
    }
};

TEST_F(KeyAssignmentTest, EveryShiftStateGivesItsOwnCode)
{
    constexpr int32_t kF5 = 0x74;
    std::set<int32_t> codes;
    for (bool shift : {false, true}) {
        for (bool ctrl : {false, true})
            codes.insert(KeyAssignment::CreateUniqueCode(kF5, shift, ctrl));
    }
    EXPECT_EQ(codes.size(), 4u);
    EXPECT_NE(KeyAssignment::CreateUniqueCode(0x75, false, false), KeyAssignment::CreateUniqueCode(kF5, false, false));
}

TEST_F(KeyAssignmentTest, ParameterTextsBecomeNamedValues)
{
    struct Case {
        std::u16string text;
        std::u16string name;
        std::u16string value; // empty: not present
    };
    const Case cases[] = {
        {u"Action=5", u"action", u"5"},
        {u" ACTION = 12 ;Other=x", u"action", u"12"},
        {u"Other=x;Action=3", u"action", u"3"},
        {u"Action", u"action", u""},
        {u"", u"action", u""},
        {u"=4;Action=", u"action", u""},
    };
    for (const Case& c : cases) {
        const auto values = KeyAssignment::ParseParameters(c.text);
        const auto found = values.find(c.name);
        const std::u16string value = found != values.end() ? found->second : std::u16string();
        EXPECT_EQ(value, c.value) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(KeyAssignmentTest, AnAssignedKeyRunsItsOperatorActionAndIsTaken)
{
    KeyAssignment keys;
    std::vector<int32_t> actions;
    keys.SetOperatorAction([&actions](int32_t action) { actions.push_back(action); });
    const int32_t f3 = KeyAssignment::CreateUniqueCode(0x72, false, false);
    const int32_t shiftF3 = KeyAssignment::CreateUniqueCode(0x72, true, false);
    const int32_t ctrlF3 = KeyAssignment::CreateUniqueCode(0x72, false, true);
    keys.Assign(f3, KeyAssignment::kOperatorActionFunction, u"Action=22");
    keys.Assign(shiftF3, 99, u"Action=1");                                 // no such function
    keys.Assign(ctrlF3, KeyAssignment::kOperatorActionFunction, u"Act=1"); // the stored action

    EXPECT_EQ(keys.ParseKey(f3), 0);
    EXPECT_EQ(actions, std::vector<int32_t>{22});
    // Keys the assignment cannot use stay with the frame.
    EXPECT_EQ(keys.ParseKey(shiftF3), shiftF3);
    const int32_t unassigned = KeyAssignment::CreateUniqueCode(0x41, false, true);
    EXPECT_EQ(keys.ParseKey(unassigned), unassigned);
    EXPECT_EQ(actions, std::vector<int32_t>{22});
    // Without an action number the action run last runs again.
    EXPECT_EQ(keys.ParseKey(ctrlF3), 0);
    EXPECT_EQ(actions, (std::vector<int32_t>{22, 22}));
}

TEST_F(KeyAssignmentTest, LoadsTheClientsRowsAndReplacesTheOldOnes)
{
    MakeDatabase("INSERT INTO CL_KeyAssign VALUES (117, 1, 116, 1, 'Action=24');"
                 "INSERT INTO CL_KeyAssign VALUES (117, 2, 117, 1, 'Action=25');"
                 "INSERT INTO CL_KeyAssign VALUES (118, 1, 118, 1, 'Action=26');"
                 "INSERT INTO CL_KeyAssign VALUES (117, 1, 65652, 1, 'Action=8');");
    KeyAssignment keys;
    keys.Assign(1, KeyAssignment::kOperatorActionFunction, u"Action=0");
    ASSERT_TRUE(keys.LoadKeyAssignments(File(), 117, 1));
    ASSERT_EQ(keys.Entries().size(), 2u);
    EXPECT_EQ(keys.Entries().at(116).parameters, u"Action=24;");
    EXPECT_EQ(keys.Entries().at(65652).parameters, u"Action=8;");
    EXPECT_EQ(keys.Entries().count(1), 0u);
}

// A read that fails keeps the keys the station had, whole, and says so in
// the log: the function keys go on working until a read succeeds.
TEST_F(KeyAssignmentTest, AFailedReadKeepsTheLastKeys)
{
    for (const FailingTableRead& failing : FailingTableReads("CL_KeyAssign")) {
        SCOPED_TRACE(failing.name);
        std::filesystem::remove(File());
        MakeDatabase("INSERT INTO CL_KeyAssign VALUES (117, 1, 116, 1, 'Action=24');"
                     "INSERT INTO CL_KeyAssign VALUES (117, 1, 65652, 1, 'Action=8');");
        KeyAssignment keys;
        ASSERT_TRUE(keys.LoadKeyAssignments(File(), 117, 1));
        const std::map<int32_t, KeyAssignment::Entry> loaded = keys.Entries();

        const CapturedLog log(_dir / "log");
        failing.breakIt(File());
        EXPECT_FALSE(keys.LoadKeyAssignments(File(), 117, 1));
        ASSERT_EQ(keys.Entries().size(), loaded.size());
        for (const auto& [code, entry] : loaded)
            EXPECT_EQ(keys.Entries().at(code).parameters, entry.parameters) << code;
        EXPECT_NE(log.Text().find("The key assignments cannot be read"), std::string::npos);
    }
}

// Parameter bytes that are not UTF-8 are refused with a log line: the key
// stays assigned but runs no action it might misread.
TEST_F(KeyAssignmentTest, ParametersThatAreNotUtf8AreLeftOut)
{
    struct Case {
        const char* name;
        const char* hexBytes;
        std::u16string parameters;
    };
    const Case cases[] = {
        {"stray byte", "416374696F6E3DFF", u""},
        {"replaced digit would read as another action", "416374696F6E3D3280", u""},
        {"UTF-8", "416374696F6E3D3234", u"Action=24;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File());
        MakeDatabase(std::string("INSERT INTO CL_KeyAssign VALUES (117, 1, 116, 1, CAST(X'") + c.hexBytes
                     + "' AS TEXT));");
        KeyAssignment keys;
        ASSERT_TRUE(keys.LoadKeyAssignments(File(), 117, 1));
        ASSERT_EQ(keys.Entries().count(116), 1u);
        EXPECT_EQ(keys.Entries().at(116).parameters, c.parameters);
    }
}

// Parameters left out for not being UTF-8 text are saved back as they were
// stored, not as an empty text.
TEST_F(KeyAssignmentTest, ParametersThatAreNotUtf8AreSavedBackAsTheyWere)
{
    MakeDatabase("INSERT INTO CL_KeyAssign VALUES (117, 1, 116, 1, CAST(X'416374696F6E3DFF' AS TEXT));"
                 "INSERT INTO CL_KeyAssign VALUES (117, 1, 117, 1, 'Action=24');");
    KeyAssignment keys;
    CSetupKeyAssign setup(File().string(), 117, 1);
    ASSERT_TRUE(setup.LoadInto(keys));
    keys.Assign(117, 1, u"Action=25;");
    ASSERT_TRUE(setup.SaveFrom(keys));
    EXPECT_EQ(QueryNumber(File(),
                          "SELECT COUNT(*) FROM CL_KeyAssign WHERE KeyCode = 116"
                          " AND hex(Parameters) = '416374696F6E3DFF'"),
              1);
    EXPECT_EQ(
        QueryNumber(File(), "SELECT COUNT(*) FROM CL_KeyAssign WHERE KeyCode = 117 AND Parameters = 'Action=25;'"), 1);
}

// The function library decides: a key of a function it does not know is
// left out, and a key's parameters are the ones its function takes, as the
// library writes them; names the function does not have are not kept.
TEST_F(KeyAssignmentTest, KeysOfFunctionsTheLibraryDoesNotKnowAreLeftOut)
{
    MakeDatabase("INSERT INTO CL_KeyAssign VALUES (117, 1, 116, 1, 'Other=3;Action=24');"
                 "INSERT INTO CL_KeyAssign VALUES (117, 1, 117, 9876, 'Whatever=1;');"
                 "INSERT INTO CL_KeyAssign VALUES (117, 1, 118, 1, '');");
    KeyAssignment keys;
    ASSERT_TRUE(keys.LoadKeyAssignments(File(), 117, 1));
    ASSERT_EQ(keys.Entries().size(), 2u);
    EXPECT_EQ(keys.Entries().at(116).parameters, u"Action=24;");
    EXPECT_EQ(keys.Entries().count(117), 0u);
    EXPECT_EQ(keys.Entries().at(118).parameters, u"");
}

} // namespace
