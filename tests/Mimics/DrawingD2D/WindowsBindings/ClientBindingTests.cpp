/*
 * Plays the client's own bindings against a fake host and checks what reaches the target and when.
 * A test binds by name, Start attaches the provider and brings the first value through, and Tick
 * raises the formula event that carries later changes. Host fields and binding setters push
 * nothing to the target themselves, so the tests read it before and after a tick to pin down the
 * moment of the write. The channel offset tests also cover wrap-around, nesting, repeated
 * activation and cloning.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelOffSetBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ZentavialApplicationNumberBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ZentavialStringBinding.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;
using Drawing::Windows::ChannelOffSetBinding;
using Drawing::Windows::ZentavialStringBinding;

using ClientBindingTest = HostBindingFixture;

TEST_F(ClientBindingTest, ApplicationNumberFollowsTheStationSetting)
{
    ObjectRef<Binding> binding = BindByName(*target, u"ZentavialApplicationNumberBinding", u"UInt32");
    EXPECT_EQ(Narrow(binding->GetDisplayName().View()), "Zentavial App Number");
    EXPECT_EQ(Narrow(binding->GetDescription()), "Binds the property to the Zentavial Application Number");
    EXPECT_EQ(Narrow(binding->GetSourceTypeName()), "UInt32");
    // A station without the setting answers 0.
    Start();
    EXPECT_EQ(target->GetUInt32(), 0u);
    host.applicationNumber = 12;
    Tick();
    EXPECT_EQ(target->GetUInt32(), 12u);
}

TEST_F(ClientBindingTest, LanguageNameFollowsTheLanguageShownWithinOneTick)
{
    ObjectRef<Binding> binding = BindByName(*target, u"ZentavialStringBinding", u"Text");
    EXPECT_EQ(Narrow(binding->GetDisplayName().View()), "String Type: ActiveLanguage");
    EXPECT_EQ(Narrow(binding->GetDescription()), "Binds the property to the Zentavial String Type");
    Start();
    EXPECT_EQ(Narrow(target->GetText().View()), "English");
    // The host flag raises no event, so the old text has to stand until the next tick reads the
    // flag again.
    host.useAltLanguage = true;
    EXPECT_EQ(Narrow(target->GetText().View()), "English");
    Tick();
    EXPECT_EQ(Narrow(target->GetText().View()), "AltLanguage");
    host.useAltLanguage = false;
    Tick();
    EXPECT_EQ(Narrow(target->GetText().View()), "English");
}

TEST_F(ClientBindingTest, AStringKindThatDoesNotExistIsReportedAndShownAsNotImplemented)
{
    TestSupport::RecordingFatalReporter reports;
    ObjectRef<Binding> binding = BindByName(*target, u"ZentavialStringBinding", u"Text");
    auto* text = dynamic_cast<ZentavialStringBinding*>(binding.Get());
    ASSERT_NE(text, nullptr);
    {
        NotificationLog log(text);
        // ActiveLanguage is the kind a new binding already holds, so this setter returns without
        // notifying. The channel offset setter differs: there an equal value still leads to a
        // write.
        text->SetStringType(Drawing::Windows::ZentavialStringActiveLanguage);
        EXPECT_TRUE(log.entries.empty());
        // The setter takes 4 unchecked and notifies as for a valid kind. That the kind is unknown
        // shows only later, in the text written at Start and in the display name.
        text->SetStringType(static_cast<Drawing::Windows::_ENUM_ZENTAVIALSTRING>(4));
        EXPECT_EQ(log.entries, (std::vector<std::string>{"changing StringType", "changed StringType"}));
    }
    Start();
    EXPECT_EQ(Narrow(target->GetText().View()), "Not Implemented");
    EXPECT_EQ(Narrow(binding->GetDisplayName().View()), "String Type: (null)");
    EXPECT_TRUE(reports.HasExpression(u"false"));
}

TEST_F(ClientBindingTest, ChannelOffsetWritesTheSumAndShowsItsParts)
{
    // An offset of 0 drops the second half of the display text, while any other offset leaves a
    // trailing space after it. The sum is taken in 32 bits: 4294967295 + 2 is 4294967297, which
    // leaves 1.
    const struct {
        const char16_t* base;
        const char16_t* offset;
        uint32_t expected;
        const char* displayText;
    } cases[] = {
        {u"1200", u"5", 1205, "Ch 1200 + 5 "},
        {u"1200", u"0", 1200, "Ch 1200"},
        {u"0", u"0", 0, "Ch 0"},
        {u"0", u"17", 17, "Ch 0 + 17 "},
        {u"4294967295", u"2", 1, "Ch 4294967295 + 2 "}, // wraps around
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.displayText);
        target = MakeObject<BindingTarget>();
        // 99 is none of the expected sums, so the row that expects 0 passes only if the binding
        // really wrote 0.
        target->SetChannel(99);
        ObjectRef<Binding> binding = BindByName(*target, u"ChannelOffsetBinding", u"Channel");
        SetText(binding.Get(), u"BaseChannel", test.base);
        SetText(binding.Get(), u"ChannelOffset", test.offset);
        EXPECT_EQ(Narrow(binding->GetDisplayName().View()), test.displayText);
        Start();
        EXPECT_EQ(target->GetChannel(), test.expected);
        // Stop works on the current target, so it must run before the next row replaces it;
        // TearDown would reach only the last one.
        Stop();
    }
}

TEST_F(ClientBindingTest, ChannelOffsetWritesOnlyOnTheTickAfterAChange)
{
    ObjectRef<Binding> binding = BindByName(*target, u"ChannelOffsetBinding", u"Channel");
    auto* offset = dynamic_cast<ChannelOffSetBinding*>(binding.Get());
    ASSERT_NE(offset, nullptr);
    SetText(binding.Get(), u"BaseChannel", u"1200");
    SetText(binding.Get(), u"ChannelOffset", u"5");
    Start();
    EXPECT_EQ(target->GetChannel(), 1205u);

    // A new binding writes its sum once more on the first tick, then rests.
    int writes = target->writes;
    // Start wrote 1205 but left the binding marked as changed, so this tick writes again; the one
    // after it finds nothing to do.
    Tick();
    EXPECT_EQ(target->writes, writes + 1);
    writes = target->writes;
    Tick();
    EXPECT_EQ(target->writes, writes);

    // A change waits for the next tick and notifies nobody on the binding.
    {
        NotificationLog log(offset);
        // Only the sum is renewed at the tick: 1200 + 7 gives 1207, and the new base below gives
        // 2000 + 7 = 2007.
        offset->SetChannelOffset(7);
        EXPECT_EQ(target->GetChannel(), 1205u);
        Tick();
        EXPECT_EQ(target->GetChannel(), 1207u);
        SetText(binding.Get(), u"BaseChannel", u"2000");
        Tick();
        EXPECT_EQ(target->GetChannel(), 2007u);
        // Setting the value it already has still writes it again.
        writes = target->writes;
        offset->SetChannelOffset(7);
        Tick();
        EXPECT_EQ(target->writes, writes + 1);
        EXPECT_TRUE(log.entries.empty());
    }

    // Stopped, it leaves the target alone.
    Stop();
    // Were the binding still listening, the tick would write 2000 + 9 = 2009.
    offset->SetChannelOffset(9);
    Tick();
    EXPECT_EQ(target->GetChannel(), 2007u);
}

TEST_F(ClientBindingTest, ChannelOffsetFollowsABaseFedByAnotherBinding)
{
    ObjectRef<Binding> outer = BindByName(*target, u"ChannelOffsetBinding", u"Channel");
    SetText(outer.Get(), u"ChannelOffset", u"5");
    // The inner binding aims at the outer one's BaseChannel, so values run from the inner sum into
    // the outer base and from there to the target's channel.
    auto inner = MakeObject<ChannelOffSetBinding>();
    inner->SetBaseChannel(100);
    inner->SetTargetPropertyName(StringBuffer(u"BaseChannel"));
    outer->AppendBinding(inner.Get());
    // With a binding on the base, its display name in braces stands in for the outer "Ch" text,
    // and the offset follows without the trailing space of the plain form.
    EXPECT_EQ(Narrow(outer->GetDisplayName().View()), "{Ch 100} + 5");
    SetText(outer.Get(), u"ChannelOffset", u"0");
    EXPECT_EQ(Narrow(outer->GetDisplayName().View()), "{Ch 100}");
    SetText(outer.Get(), u"ChannelOffset", u"5");

    Start();
    // Start alone carries the value through both levels: 100 + 0 becomes the outer base, and 100 +
    // 5 reaches the target.
    EXPECT_EQ(target->GetChannel(), 105u);
    inner->SetBaseChannel(200);
    // Whichever of the two hears the tick first, two ticks carry the change.
    Tick();
    // If the outer binding hears the first tick before the inner one, it still sees base 100. The
    // inner then sets 200, and only this second tick yields 200 + 5.
    Tick();
    EXPECT_EQ(target->GetChannel(), 205u);
}

TEST_F(ClientBindingTest, ChannelOffsetStartsOnceAndItsCloneStartsStopped)
{
    TestSupport::RecordingFatalReporter reports;
    ObjectRef<Binding> binding = BindByName(*target, u"ChannelOffsetBinding", u"Channel");
    auto* offset = dynamic_cast<ChannelOffSetBinding*>(binding.Get());
    ASSERT_NE(offset, nullptr);
    offset->SetBaseChannel(300);
    offset->SetChannelOffset(4);
    Start();
    EXPECT_TRUE(reports.Empty());
    // Start has activated the binding already. The empty report list just before shows that the
    // failed !_addedHandler check comes from this second call.
    offset->Activate();
    EXPECT_TRUE(reports.HasExpression(u"!_addedHandler"));

    // Cloned while the original is active: the two numbers are carried over, the running state is
    // not, so a clone has to be activated itself.
    ObjectRef<Object> clone = offset->Clone();
    auto* copy = dynamic_cast<ChannelOffSetBinding*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBaseChannel(), 300u);
    EXPECT_EQ(copy->GetChannelOffset(), 4u);
    EXPECT_FALSE(copy->IsActive());
    EXPECT_EQ(Narrow(copy->GetDescription()),
              "Binds the ChannelNumber property to the sum of the BaseChannel and the ChannelOffset.");
    EXPECT_EQ(Narrow(copy->GetSourceTypeName()), "ChannelNumber");
}

} // namespace
} // namespace WindowsBindingsTests
