/*
 * Checks the variable manager together with the bindings that show its variables. A playing
 * binding registers its variable under a key made of group and name, RunCycle() polls the servers
 * and hands the values to the bindings, and writes go the other way through WriteValueByName() or
 * WriteValue(). The manager is created with Mode::None and the tests call RunCycle() themselves,
 * so they decide when a value may arrive. Local variables follow rules of their own, which have a
 * separate test.
 */
#include "Mimics/DrawingD2D/WindowsBindings/CollectedValuesTestFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/VariableBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/VariableManager.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/Variables/TypedVariable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace WindowsBindingsTests {
namespace {

using Drawing::StringBuffer;
using Drawing::Windows::CollectorWorker;
using Drawing::Windows::VariableBinding;
using Drawing::Windows::VariableManager;

// A variable as a page file declares it; pages declare the servers' variables
// as not local.
template <class Variable>
Drawing::ObjectRef<Variable> Declared(const char16_t* name, uint32_t group, bool local = false)
{
    auto variable = Drawing::MakeObject<Variable>();
    variable->SetName(StringBuffer(name));
    // The group number becomes the two-digit front of the key: group 1 and the name SetPoint give
    // 01.SetPoint.
    variable->SetGroupNumber(group);
    variable->SetIsLocal(local);
    return variable;
}

std::u16string ValueText(Drawing::IVariable* variable)
{
    // A variable the manager does not know gives a readable mismatch in the comparison instead of
    // a null access.
    if (variable == nullptr)
        return u"<none>";
    StringBuffer text;
    variable->GetValueText(text);
    return std::u16string(text.View());
}

// Adds a manager to the fixture and hands it to the host. The fixture owns the manager; the host
// holds a plain pointer, which must be set before bindings play and cleared before the manager
// goes.
class VariableManagerTest : public CollectedValuesFixture {
protected:
    void SetUp() override
    {
        // The base class comes first, because the manager is built on the app it provides.
        CollectedValuesFixture::SetUp();
        manager = std::make_unique<VariableManager>(app.get(), CollectorWorker::Mode::None);
        host.variableManager = manager.get();
    }
    void ReleaseCollectors() override
    {
        // Cleared before the reset, so the host does not keep a pointer to a destroyed manager.
        host.variableManager = nullptr;
        manager.reset();
    }
    Drawing::ObjectRef<Drawing::Binding> BindVariable(BindingTarget& target, Drawing::IVariable* variable,
                                                      const char16_t* property)
    {
        Drawing::ObjectRef<Drawing::Binding> binding = BindByName(target, u"VariableBinding", property);
        // The cast is unchecked and relies on the name passed to BindByName() creating a
        // VariableBinding.
        static_cast<VariableBinding*>(binding.Get())->SetVariable(variable);
        return binding;
    }
    // Returns the message of a refused write, or "<accepted>" if none was thrown, so a table can
    // compare either outcome as text. Exceptions of other types pass through and fail the test.
    std::u16string WriteError(const char16_t* key, const StringBuffer& text)
    {
        try {
            manager->WriteValueByName(StringBuffer(key), text);
        } catch (const Drawing::Exception& e) {
            return std::u16string(e.GetMessage().View());
        }
        return u"<accepted>";
    }

    std::unique_ptr<VariableManager> manager;
};

TEST_F(VariableManagerTest, VariablesOfEachTypeAreShownWrittenAndReadBack)
{
    auto floatTarget = NewTarget();
    auto boolTarget = NewTarget();
    auto stringHolder = NewTarget();
    auto floatVariable = Declared<Drawing::FloatVariable>(u"SetPoint", 1);
    auto boolVariable = Declared<Drawing::BoolVariable>(u"StandbyPump", 1);
    BindVariable(*floatTarget, floatVariable.Get(), u"Float");
    BindVariable(*boolTarget, boolVariable.Get(), u"Bool");
    // The target has no String property: the manager's object shows the value.
    BindVariable(*stringHolder, Declared<Drawing::StringVariable>(u"PumpMode", 1).Get(), u"Float");
    Play(*floatTarget);
    Play(*boolTarget);
    Play(*stringHolder);
    // The first poll brings in the values the servers start with; the bindings show them from here
    // on.
    manager->RunCycle();
    EXPECT_FLOAT_EQ(floatTarget->GetFloat(), 75.5f);
    EXPECT_FALSE(boolTarget->GetBool());
    EXPECT_EQ(ValueText(manager->FindVariable(StringBuffer(u"01.PumpMode"))), u"Auto");

    struct WriteCase {
        const char16_t* key;
        const char16_t* text;
        const char16_t* onServer;
    };
    const WriteCase writes[] = {
        {u"01.SetPoint", u"80.25", u"80.25"},
        {u"01.StandbyPump", u"TRUE", u"TRUE"},
        {u"01.PumpMode", u"Manual", u"Manual"},
    };
    for (const WriteCase& write : writes) {
        // Copies each char16_t into a char, which is enough for keys in plain ASCII.
        SCOPED_TRACE(std::string(write.key, write.key + std::char_traits<char16_t>::length(write.key)));
        // Not local: the value comes back with the next poll, not at once.
        EXPECT_FALSE(manager->WriteValueByName(StringBuffer(write.key), StringBuffer(write.text)));
        // The server has the new value before the next cycle: the write itself sends it, and only
        // the way back waits for the poll.
        EXPECT_EQ(Server(1).VariableValueOf(write.key), std::optional<std::u16string>(write.onServer));
    }
    manager->RunCycle();
    EXPECT_FLOAT_EQ(floatTarget->GetFloat(), 80.25f);
    EXPECT_TRUE(boolTarget->GetBool());
    EXPECT_EQ(ValueText(manager->FindVariable(StringBuffer(u"01.PumpMode"))), u"Manual");

    // A write through the variable object uses its key.
    EXPECT_FALSE(manager->WriteValue(floatVariable.Get(), StringBuffer(u"----")));
    manager->RunCycle();
    EXPECT_TRUE(std::isnan(floatTarget->GetFloat()));

    // A change made at the server shows on the next poll.
    Server(1).SetVariableValueOf(u"01.SetPoint", u"12");
    manager->RunCycle();
    EXPECT_FLOAT_EQ(floatTarget->GetFloat(), 12.0f);
    EXPECT_TRUE(reports.Empty());
}

TEST_F(VariableManagerTest, RefusedWritesNameTheReasonAndSendNothing)
{
    // Fifty sevens have the form of a number, so for SetPoint it is the length and not the format
    // that is refused.
    const StringBuffer fiftyCharacters(std::u16string(50, u'7'));
    struct Case {
        const char16_t* key;
        StringBuffer text;
        const char16_t* message;
    };
    // The message tells which check refused the write: the length, the format for the variable's
    // type, or an unknown key. A number must take up the whole text, so "12 kn" fails although it
    // begins with 12, and a Bool takes neither 1 nor yes.
    const Case cases[] = {
        {u"01.SetPoint", fiftyCharacters, u"Could not write to (01.SetPoint) variable. The value length exceeded !"},
        {u"01.PumpMode", fiftyCharacters, u"Could not write to (01.PumpMode) variable. The value length exceeded !"},
        {u"01.SetPoint", StringBuffer(u"12 kn"), u"Could not write (12 kn) to Float variable."},
        {u"01.StandbyPump", StringBuffer(u"1"), u"Could not write (1) to Bool variable."},
        {u"01.StandbyPump", StringBuffer(u"yes"), u"Could not write (yes) to Bool variable."},
        {u"09.Nothing", StringBuffer(u"1"), u"(09.Nothing) variable is not existed."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.message, test.message + std::char_traits<char16_t>::length(test.message)));
        EXPECT_EQ(WriteError(test.key, test.text), test.message);
    }
    // The servers still hold the starting values after all the refusals above.
    EXPECT_EQ(Server(1).VariableValueOf(u"01.SetPoint"), std::optional<std::u16string>(u"75.5"));
    EXPECT_EQ(Server(1).VariableValueOf(u"01.StandbyPump"), std::optional<std::u16string>(u"False"));

    // The not-existed message of a write through the object names group and name.
    auto unknown = Declared<Drawing::FloatVariable>(u"Nothing", 9);
    // The message uses the group's name where the key would use its number: Deck.Nothing, not
    // 09.Nothing.
    unknown->SetGroupName(StringBuffer(u"Deck"));
    try {
        manager->WriteValue(unknown.Get(), StringBuffer(u"1"));
        // Reached only if no exception was thrown, in which case the missing refusal is the
        // failure.
        ADD_FAILURE() << "accepted";
    } catch (const Drawing::Exception& e) {
        EXPECT_EQ(std::u16string(e.GetMessage().View()), u"(Deck.Nothing) variable is not existed.");
    }
}

TEST_F(VariableManagerTest, SameNameInTwoGroupsAndALocalVariable)
{
    auto firstTarget = NewTarget();
    auto secondTarget = NewTarget();
    auto sharedTarget = NewTarget();
    auto groupOne = Declared<Drawing::FloatVariable>(u"SetPoint", 1);
    auto groupTwo = Declared<Drawing::FloatVariable>(u"SetPoint", 2);
    BindVariable(*firstTarget, groupOne.Get(), u"Float");
    BindVariable(*secondTarget, groupTwo.Get(), u"Float");
    BindVariable(*sharedTarget, Declared<Drawing::FloatVariable>(u"SetPoint", 1).Get(), u"Float");
    Play(*firstTarget);
    Play(*secondTarget);
    Play(*sharedTarget);
    // Usage is counted by key and not by object: two separate variable objects share 01.SetPoint
    // and give 2, while the same name in group 2 has its own entry.
    EXPECT_EQ(manager->GetUsageCounts(),
              (std::map<std::u16string, uint32_t>{{u"01.SetPoint", 2}, {u"02.SetPoint", 1}}));

    // Announcements go by name: each binding takes the last of the pass.
    manager->RunCycle();
    // The two groups start with different values, 75.5 and 10 in the other tests, yet all three
    // targets end up alike.
    EXPECT_EQ(firstTarget->GetFloat(), secondTarget->GetFloat());
    EXPECT_EQ(firstTarget->GetFloat(), sharedTarget->GetFloat());

    // A local variable that is not retained is read once, then changed only here,
    // and keeps its entry after its last binding leaves.
    auto noteTarget = NewTarget();
    auto note = Declared<Drawing::StringVariable>(u"LocalNote", 4, true);
    BindVariable(*noteTarget, note.Get(), u"Float");
    Play(*noteTarget);
    manager->RunCycle();
    manager->RunCycle();
    EXPECT_EQ(ValueText(manager->FindVariable(StringBuffer(u"04.LocalNote"))), u"first");
    Server(1).SetVariableValueOf(u"04.LocalNote", u"server side");
    // True means the value was taken over here at once. The server's own change just before is not
    // picked up, and this write does not reach the server, so the two sides stay different.
    EXPECT_TRUE(manager->WriteValueByName(StringBuffer(u"04.LocalNote"), StringBuffer(u"mine")));
    manager->RunCycle();
    EXPECT_EQ(ValueText(manager->FindVariable(StringBuffer(u"04.LocalNote"))), u"mine");
    EXPECT_EQ(Server(1).VariableValueOf(u"04.LocalNote"), std::optional<std::u16string>(u"server side"));
    Stop(*noteTarget);
    // count() on the map tells whether the key is present, not how often it is used.
    EXPECT_EQ(manager->GetUsageCounts().count(u"04.LocalNote"), 1u);
    EXPECT_EQ(ValueText(manager->FindVariable(StringBuffer(u"04.LocalNote"))), u"mine");

    // A local, retained one is written to the server too and goes with its last binding.
    auto keptTarget = NewTarget();
    // Declared in the same way as the note above, so what makes this one retained is not set in
    // the declaration.
    auto kept = Declared<Drawing::FloatVariable>(u"KeptLevel", 5, true);
    BindVariable(*keptTarget, kept.Get(), u"Float");
    Play(*keptTarget);
    manager->RunCycle();
    EXPECT_TRUE(manager->WriteValue(kept.Get(), StringBuffer(u"41.5")));
    // Read without another cycle: a local write reaches the binding at once, while one to a server
    // variable waits for the poll.
    EXPECT_FLOAT_EQ(keptTarget->GetFloat(), 41.5f);
    EXPECT_EQ(Server(1).VariableValueOf(u"05.KeptLevel"), std::optional<std::u16string>(u"41.5"));
    Stop(*keptTarget);
    EXPECT_EQ(manager->GetUsageCounts().count(u"05.KeptLevel"), 0u);
    EXPECT_TRUE(reports.Empty());
}

TEST_F(VariableManagerTest, BindingTextsAndReplacingTheVariable)
{
    auto target = NewTarget();
    Drawing::ObjectRef<Drawing::Binding> binding = BindByName(*target, u"VariableBinding", u"Float");
    // The texts must work without a variable too, since a binding is created before it is given
    // one.
    EXPECT_EQ(std::u16string(binding->GetDisplayName().View()), u"No Variable");
    EXPECT_EQ(std::u16string(binding->GetSourceTypeName()), u"Unknow");
    auto* variableBinding = static_cast<VariableBinding*>(binding.Get());
    auto speed = Declared<Drawing::FloatVariable>(u"SetPoint", 1);
    variableBinding->SetVariable(speed.Get());
    EXPECT_EQ(std::u16string(binding->GetDisplayName().View()), u"Variable: SetPoint");
    EXPECT_EQ(std::u16string(binding->GetSourceTypeName()), u"Float");

    Play(*target);
    EXPECT_EQ(manager->GetUsageCounts(), (std::map<std::u16string, uint32_t>{{u"01.SetPoint", 1}}));
    // Replacing the variable while playing moves the registration.
    variableBinding->SetVariable(Declared<Drawing::FloatVariable>(u"SetPoint", 2).Get());
    // The whole map is compared, so an old key left behind by the replacement would fail here as
    // well.
    EXPECT_EQ(manager->GetUsageCounts(), (std::map<std::u16string, uint32_t>{{u"02.SetPoint", 1}}));
    manager->RunCycle();
    // 10 is the value of group 2, which shows that the poll follows the new key.
    EXPECT_FLOAT_EQ(target->GetFloat(), 10.0f);

    // A clone shares the variable object.
    Drawing::ObjectRef<Drawing::Object> clone = binding->Clone();
    // Compares pointers, so a copy with equal settings would not pass.
    EXPECT_EQ(static_cast<VariableBinding*>(clone.Get())->GetVariable(), variableBinding->GetVariable());
    EXPECT_TRUE(reports.Empty());
}

} // namespace
} // namespace WindowsBindingsTests
