/*
 * Checks what channel bindings write to a target for a given channel state. A shared table pairs a
 * binding type and property with a change to a quiet channel and the expected text; one test runs
 * a single pass per row, and another reuses rows to overwrite the property between two passes and
 * expect the channel state back. The update tests follow one path: fill a fake channel collection,
 * bind by type name, apply the settings, call Update through a ChannelView and read the property.
 * Further tests cover workstation locks, channel zero, changed targets, display names and cloning.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestSupport.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelLockBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelTagNameBinding.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;
using Drawing::Windows::ChannelLockBinding;
using Drawing::Windows::ChannelTagNameBinding;

// Channel 2105 as a configured analogue channel in no alarm.
void AddQuietChannel(FakeChannelCollection& channels)
{
    // The value 1.0 lies above the one half at which a lock counts as set, so the unchanged
    // channel reads as locked.
    _CHANUPDATERECORD& record = channels.AddChannel(kChannel, 1.0);
    // The limits 10 and 90 and the range ends -5 and 100 all differ, so a binding that reads the
    // wrong field shows a different number and fails its row.
    record.limit1 = 10.0;
    record.limit2 = 90.0;
    SetRecordText(record.specialValueText, u"52N");
    _CHANTEXTRECORD& text = channels.Text(kChannel);
    SetRecordText(text.tagName, u"TT2105");
    SetRecordText(text.units, u"m3");
    text.rangeLow = -5.0;
    text.rangeHigh = 100.0;
    // The rule rows expect LowAndHigh for this 2, and None for a number that is not known, such as
    // 7.
    text.limitType = 2;
    text.sensorFailIndication = 1;
    text.specialValue = 1;
    text.decimals = 2;
    // Kept in a collection of its own, so a row can erase the remote text and leave the rest of
    // the channel in place.
    _CHANNELRDTEXT& rdText = channels.rdTexts[kChannel];
    SetRecordText(rdText.text, u"remote");
}

// One row of the rule table. The rows are used by two tests, so a change here affects both the
// single pass and the pass after an edit.
struct RuleCase {
    // More than a label: the test that edits the property between passes skips rows whose name
    // contains "leaves". A new row whose rule does not write its target must carry that word, or
    // that test will wait for a value that never comes back.
    const char* name;
    const char16_t* type;
    const char16_t* property;
    // Applied to the quiet channel; null: no channel at all.
    std::function<void(FakeChannelCollection&)> change;
    // The property as GetText returns it, so numbers and flags are texts too. Where the rule
    // leaves the target alone, this is the value a new BindingTarget starts with, such as OnlyHigh
    // for Limit or Flashing for Flash.
    std::u16string expected;
    // Settings of the binding besides the channel number, as page-file texts.
    std::vector<std::pair<std::u16string, std::u16string>> settings = {};
};

// Not the same as a null change: here the quiet channel exists and stays as it is, while null
// leaves the collection empty.
void NoChange(FakeChannelCollection&) {}

// Expects the update record to be there, as it is after AddQuietChannel, so do not combine it with
// erasing that record in one change.
_CHANUPDATERECORD& Record(FakeChannelCollection& channels) { return channels.updates[kChannel]; }

const std::vector<RuleCase>& RuleCases()
{
    // Built on the first call and then shared. Callers get a const reference, and a test that
    // wants extra rows must copy the vector first.
    static const std::vector<RuleCase> cases = {
        {"limit type from the configuration", u"ChannelLimitTypeBinding", u"Limit", NoChange, u"LowAndHigh"},
        {"unknown limit type is none", u"ChannelLimitTypeBinding", u"Limit",
         [](FakeChannelCollection& c) { c.Text(kChannel).limitType = 7; }, u"None"},
        {"limit type leaves target without channel", u"ChannelLimitTypeBinding", u"Limit", nullptr, u"OnlyHigh"},
        {"first limit", u"ChannelFirstLimitBinding", u"Float", NoChange, u"10"},
        {"second limit", u"ChannelSecondLimitBinding", u"Float", NoChange, u"90"},
        {"first limit without channel", u"ChannelFirstLimitBinding", u"Float", nullptr, u"----"},
        {"lock above one half", u"ChannelLockBinding", u"Bool", NoChange, u"True"},
        {"lock at exactly one half", u"ChannelLockBinding", u"Bool",
         [](FakeChannelCollection& c) { Record(c).value = 0.5; }, u"True"},
        {"lock below one half", u"ChannelLockBinding", u"Bool",
         [](FakeChannelCollection& c) { Record(c).value = 0.49; }, u"False"},
        {"lock of a not-a-number value", u"ChannelLockBinding", u"Bool",
         [](FakeChannelCollection& c) { Record(c).value = std::numeric_limits<double>::quiet_NaN(); }, u"True"},
        {"lock in sensor failure", u"ChannelLockBinding", u"Bool",
         [](FakeChannelCollection& c) { Record(c).status = kChannelStatusSensorFailure; }, u"False"},
        {"lock without configuration", u"ChannelLockBinding", u"Bool",
         [](FakeChannelCollection& c) { c.texts.erase(kChannel); }, u"False"},
        {"range low", u"ChannelRangeLowBinding", u"Float", NoChange, u"-5"},
        {"range high", u"ChannelRangeHighBinding", u"Float", NoChange, u"100"},
        {"range without channel", u"ChannelRangeHighBinding", u"Float", nullptr, u"----"},
        {"description", u"ChannelDescriptionBinding", u"Text", NoChange, u"Channel"},
        {"description needs the current value", u"ChannelDescriptionBinding", u"Text",
         [](FakeChannelCollection& c) { c.updates.erase(kChannel); }, u"----"},
        {"remote data text", u"ChannelRDTextValueBinding", u"Text", NoChange, u"remote"},
        {"remote data text missing", u"ChannelRDTextValueBinding", u"Text",
         [](FakeChannelCollection& c) { c.rdTexts.erase(kChannel); }, u"----"},
        {"units", u"ChannelUnitsBinding", u"Text", NoChange, u"m3"},
        {"units without channel", u"ChannelUnitsBinding", u"Text", nullptr, u"----"},
        {"tag name", u"ChannelTagNameBinding", u"Text", NoChange, u"TT2105"},
        {"sensor failure needs the configuration flag", u"ChannelSensFailBinding", u"Bool",
         [](FakeChannelCollection& c) {
             // The status reports the failure while the flag set by AddQuietChannel is cleared, so
             // the row gives False only if the binding looks at both.
             Record(c).status = kChannelStatusSensorFailure;
             c.Text(kChannel).sensorFailIndication = 0;
         },
         u"False"},
        {"sensor failure", u"ChannelSensFailBinding", u"Bool",
         [](FakeChannelCollection& c) { Record(c).status = kChannelStatusSensorFailure; }, u"True"},
        {"sensor failure inverted",
         u"ChannelSensFailBinding",
         u"Bool",
         NoChange,
         u"True",
         {{u"InvertCondition", u"True"}}},
        {"sensor failure leaves target without configuration",
         u"ChannelSensFailBinding",
         u"Bool",
         [](FakeChannelCollection& c) { c.texts.erase(kChannel); },
         u"False",
         {{u"InvertCondition", u"True"}}},
        {"not available", u"ChannelNotAvailableBinding", u"Bool",
         [](FakeChannelCollection& c) { Record(c).status = kChannelStatusNotAvailable; }, u"True"},
        {"not available inverted",
         u"ChannelNotAvailableBinding",
         u"Bool",
         [](FakeChannelCollection& c) { Record(c).status = kChannelStatusNotAvailable; },
         u"False",
         {{u"InvertCondition", u"True"}}},
        {"flash off when quiet", u"ChannelFlashStateBinding", u"Flash", NoChange, u"Off"},
        {"steady for an acknowledged alarm", u"ChannelFlashStateBinding", u"Flash",
         [](FakeChannelCollection& c) { Record(c).status = kChannelStatusLimit1; }, u"SteadyOn"},
        {"flash while not acknowledged", u"ChannelFlashStateBinding", u"Flash",
         [](FakeChannelCollection& c) {
             // The same status alone gives SteadyOn in the row for an acknowledged alarm, so the
             // acknowledge value is what turns the result into Flashing.
             Record(c).status = kChannelStatusLimit1;
             Record(c).acknowledge = 0x72;
         },
         u"Flashing"},
        {"flash off for an inhibited acknowledged alarm", u"ChannelFlashStateBinding", u"Flash",
         [](FakeChannelCollection& c) { Record(c).status = kChannelStatusLimit1 | kChannelStatusInhibited; }, u"Off"},
        {"no flash when not available", u"ChannelFlashStateBinding", u"Flash",
         [](FakeChannelCollection& c) {
             Record(c).status = kChannelStatusNotAvailable;
             Record(c).acknowledge = 0;
         },
         u"Off"},
        {"flash leaves target without channel", u"ChannelFlashStateBinding", u"Flash", nullptr, u"Flashing"},
        {"special value", u"ChannelSpecialValueBinding", u"Text", NoChange, u"52N"},
        {"special value in sensor failure", u"ChannelSpecialValueBinding", u"Text",
         [](FakeChannelCollection& c) { Record(c).status = kChannelStatusSensorFailure; }, u"----"},
        {"special value not available", u"ChannelSpecialValueBinding", u"Text",
         [](FakeChannelCollection& c) { Record(c).status = kChannelStatusNotAvailable; }, u"----"},
        {"has special value", u"ChannelSpecialHasValueBinding", u"Bool", NoChange, u"True"},
        {"has special value without channel", u"ChannelSpecialHasValueBinding", u"Bool", nullptr, u"False"},
        {"decimals", u"ChannelNrDecimalsBinding", u"UInt32", NoChange, u"2"},
        {"decimals without channel", u"ChannelNrDecimalsBinding", u"UInt32", nullptr, u"0"},
        {"alias of the first limit", u"ChannelLowerLimitBinding", u"Float", NoChange, u"10"},
        {"alias of the second limit", u"ChannelHigherLimitBinding", u"Float", NoChange, u"90"},
    };
    return cases;
}

TEST(ChannelBindingRuleTest, EachTypeWritesWhatItsRuleReads)
{
    TestSupport::FakeDrawingApplication host;
    for (const RuleCase& rule : RuleCases()) {
        SCOPED_TRACE(rule.name);
        FakeChannelCollection channels;
        // An empty std::function tests as false, and calling it would throw, so rows without a
        // channel skip both the setup and the change.
        if (rule.change) {
            AddQuietChannel(channels);
            rule.change(channels);
        }
        // A new target for each row, so that a rule which writes nothing shows the starting value
        // and not what an earlier row left behind.
        auto target = MakeObject<BindingTarget>();
        ObjectRef<Binding> binding = BindByName(*target, rule.type, rule.property);
        ASSERT_TRUE(binding);
        SetText(binding.Get(), u"ChannelNumber", u"2105");
        for (const auto& [name, text] : rule.settings)
            SetText(binding.Get(), name, text);
        ChannelView(*binding).Update(channels);
        EXPECT_EQ(Narrow(GetText(target.Get(), rule.property)), Narrow(rule.expected));
    }
}

TEST(ChannelBindingRuleTest, LockOfThisWorkstationShowsOnlyWhenAllowed)
{
    TestSupport::FakeDrawingApplication host;
    // The channel value 1.0 would by itself give True, as in the rule rows, which have no such
    // entry in the host. With the entry, the result depends on AllowLocalWorkstationLock.
    host.lockedChannels[kChannel] = 30;
    FakeChannelCollection channels;
    AddQuietChannel(channels);
    for (const bool allow : {false, true}) {
        auto target = MakeObject<BindingTarget>();
        // Starts from the opposite of the expected result, so a binding that writes nothing fails
        // in both rounds: with allow false the target starts at true and must end at false.
        target->SetBool(!allow);
        ObjectRef<Binding> binding = BindByName(*target, u"ChannelLockBinding", u"Bool");
        SetText(binding.Get(), u"ChannelNumber", u"2105");
        SetText(binding.Get(), u"AllowLocalWorkstationLock", allow ? u"True" : u"False");
        ChannelView(*binding).Update(channels);
        EXPECT_EQ(target->GetBool(), allow);
    }
}

TEST(ChannelBindingRuleTest, ChannelZeroGivesTheNeutralValues)
{
    // The bindings below are given no channel number. Channel 2105 is present all the same, so a
    // binding that wrongly picked it up would show its values, for example 10 for the first limit.
    TestSupport::FakeDrawingApplication host;
    FakeChannelCollection channels;
    AddQuietChannel(channels);
    struct Neutral {
        const char16_t* type;
        const char16_t* property;
        const char16_t* expected;
    };
    const Neutral neutrals[] = {
        {u"ChannelFirstLimitBinding", u"Float", u"----"},      {u"ChannelRangeLowBinding", u"Float", u"----"},
        {u"ChannelTagNameBinding", u"Text", u"----"},          {u"ChannelLockBinding", u"Bool", u"False"},
        {u"ChannelSpecialHasValueBinding", u"Bool", u"False"}, {u"ChannelNrDecimalsBinding", u"UInt32", u"0"},
        {u"ChannelLimitTypeBinding", u"Limit", u"OnlyHigh"},   {u"ChannelFlashStateBinding", u"Flash", u"SteadyOn"},
        {u"ChannelValueBinding", u"Float", u"----"},           {u"ChannelGeoBinding", u"Text", u"----"},
    };
    for (const Neutral& neutral : neutrals) {
        SCOPED_TRACE(Narrow(neutral.type));
        auto target = MakeObject<BindingTarget>();
        // These presets separate writing from leaving alone. Bool must go from true to False, so
        // the lock and special value bindings do write, while SteadyOn and OnlyHigh must survive.
        // SteadyOn also differs from the Flashing of a new target.
        target->SetBool(true);
        target->SetFlash(FlashState::SteadyOn);
        target->SetLimit(LimitType::OnlyHigh);
        ObjectRef<Binding> binding = BindByName(*target, neutral.type, neutral.property);
        ChannelView(*binding).Update(channels);
        EXPECT_EQ(Narrow(GetText(target.Get(), neutral.property)), Narrow(neutral.expected));
    }
}

// A value other than shown, in the property's page-file text form.
std::u16string OtherText(std::u16string_view property, std::u16string_view shown)
{
    // Two candidates per property are enough, as at most one can equal the shown text. For Float
    // showing 10 the result is -123; for Bool showing True the first candidate is taken, so the
    // second, False, is returned.
    static const std::vector<std::pair<std::u16string_view, std::vector<std::u16string_view>>> others = {
        {u"Limit", {u"None", u"OnlyLow"}}, {u"Float", {u"-123", u"7"}}, {u"Bool", {u"True", u"False"}},
        {u"Text", {u"edited", u"other"}},  {u"UInt32", {u"99", u"1"}},  {u"Flash", {u"SteadyOn", u"Off"}},
    };
    for (const auto& [name, texts] : others) {
        if (name == property)
            return std::u16string(texts[0] != shown ? texts[0] : texts[1]);
    }
    // Records the failure but does not stop the test; the caller goes on with an empty text. A
    // rule row with a new property therefore needs an entry in the list above.
    ADD_FAILURE() << "no other value for " << Narrow(property);
    return {};
}

TEST(ChannelBindingRuleTest, APropertyChangedBetweenPassesGetsTheChannelStateBack)
{
    TestSupport::FakeDrawingApplication host;
    // A copy, because the two rows added below belong to this test alone.
    std::vector<RuleCase> cases = RuleCases();
    cases.push_back({"value", u"ChannelValueBinding", u"Float", NoChange, u"1"});
    // The expected text stays empty because this test does not read it: what the first pass shows
    // is the reference.
    cases.push_back({"coordinate", u"ChannelGeoBinding", u"Text", NoChange, {}});
    for (const RuleCase& rule : cases) {
        // A rule that leaves its target alone has nothing to put back.
        if (!rule.change || std::string_view(rule.name).find("leaves") != std::string_view::npos)
            continue;
        SCOPED_TRACE(rule.name);
        FakeChannelCollection channels;
        AddQuietChannel(channels);
        // Cannot be empty here, since rows without a change were skipped above.
        rule.change(channels);
        auto target = MakeObject<BindingTarget>();
        ObjectRef<Binding> binding = BindByName(*target, rule.type, rule.property);
        ASSERT_TRUE(binding);
        SetText(binding.Get(), u"ChannelNumber", u"2105");
        for (const auto& [name, text] : rule.settings)
            SetText(binding.Get(), name, text);
        ChannelView(*binding).Update(channels);
        const std::u16string shown = GetText(target.Get(), rule.property);

        // An operator action or another binding writes the property.
        SetText(target.Get(), rule.property, OtherText(rule.property, shown));
        // Makes sure the edit took effect. Without it, a second pass that does nothing would pass
        // as well.
        ASSERT_NE(Narrow(GetText(target.Get(), rule.property)), Narrow(shown));
        // The channel is the same as in the first pass, so a binding that skips its write because
        // the channel data did not change would leave the edited text in place and fail.
        ChannelView(*binding).Update(channels);
        EXPECT_EQ(Narrow(GetText(target.Get(), rule.property)), Narrow(shown));
    }
}

TEST(ChannelBindingRuleTest, ANewTargetPropertyGetsTheUnchangedChannelAtOnce)
{
    TestSupport::FakeDrawingApplication host;
    FakeChannelCollection channels;
    AddQuietChannel(channels);
    // Chosen so that the conversion is visible: Float keeps 12.6, while UInt32 must show 13, where
    // cutting off the fraction would give 12.
    Record(channels).value = 12.6;
    auto target = MakeObject<BindingTarget>();
    ObjectRef<Binding> binding = BindByName(*target, u"ChannelValueBinding", u"Float");
    SetText(binding.Get(), u"ChannelNumber", u"2105");
    ChannelView(*binding).Update(channels);
    EXPECT_FLOAT_EQ(target->GetFloat(), 12.6f);

    // Only the property name changes. The next pass must write although the channel has delivered
    // nothing new.
    binding->SetTargetPropertyName(StringBuffer(u"UInt32"));
    ChannelView(*binding).Update(channels);
    EXPECT_EQ(target->GetUInt32(), 13u);

    // A new target object too.
    auto other = MakeObject<BindingTarget>();
    // The binding is taken off the first target before it joins the second. The local reference
    // keeps it alive while it belongs to neither.
    target->RemoveBindingAt(0);
    // Back to Float, so that the new object is checked against the unrounded value.
    binding->SetTargetPropertyName(StringBuffer(u"Float"));
    other->AppendBinding(binding.Get());
    ChannelView(*binding).Update(channels);
    EXPECT_FLOAT_EQ(other->GetFloat(), 12.6f);
}

TEST(ChannelBindingRuleTest, DisplayTextsNameChannelAndCondition)
{
    TestSupport::RecordingFatalReporter reports;
    auto target = MakeObject<BindingTarget>();
    ObjectRef<Binding> sensFail = BindByName(*target, u"ChannelSensFailBinding", u"Bool");
    SetText(sensFail.Get(), u"ChannelNumber", u"2105");
    EXPECT_EQ(Narrow(sensFail->GetDisplayName().View()), "Ch 2105 SensFail");
    SetText(sensFail.Get(), u"InvertCondition", u"True");
    EXPECT_EQ(Narrow(sensFail->GetDisplayName().View()), "Ch 2105 !SensFail");

    // No channel number is set on this one, so the text shows 0. The property differs from the one
    // above, and the display text does not mention it.
    ObjectRef<Binding> notAvailable = BindByName(*target, u"ChannelNotAvailableBinding", u"UInt32");
    SetText(notAvailable.Get(), u"InvertCondition", u"True");
    EXPECT_EQ(Narrow(notAvailable->GetDisplayName().View()), "Ch 0 !NotAvail");

    // A binding whose channel number is itself bound shows the inner one.
    ObjectRef<Binding> units = BindByName(*target, u"ChannelUnitsBinding", u"Text");
    auto inner = MakeObject<ChannelTagNameBinding>();
    inner->SetTargetPropertyName(StringBuffer(u"ChannelNumber"));
    // The inner binding is appended to a binding, not to the target: it drives the ChannelNumber
    // of units.
    units->AppendBinding(inner.Get());
    // Set after the append, so the outer name must be built from the inner binding's present
    // state. The inner text stands in braces where the number would be.
    SetText(inner.Get(), u"ChannelNumber", u"7");
    EXPECT_EQ(Narrow(units->GetDisplayName().View()), "{Ch 7 TagName} Units");
}

TEST(ChannelBindingRuleTest, CloneCopiesChannelAndFlag)
{
    auto binding = MakeObject<ChannelLockBinding>();
    SetText(binding.Get(), u"ChannelNumber", u"2105");
    SetText(binding.Get(), u"AllowLocalWorkstationLock", u"True");
    ObjectRef<Object> clone = binding->Clone();
    // Clone returns a plain Object, and the cast gives null if the copy is of another type. The
    // raw pointer owns nothing, so clone must stay in scope while copy is used.
    auto* copy = dynamic_cast<ChannelLockBinding*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChannelNumber(), 2105u);
    EXPECT_TRUE(copy->GetAllowLocalWorkstationLock());
    // Compares addresses: the copy must refer to the descriptor of its class itself, not to an
    // equal one.
    EXPECT_EQ(copy->GetChannelNumberPD(), &ChannelLockBinding::ChannelNumberPD);
}

} // namespace
} // namespace WindowsBindingsTests
