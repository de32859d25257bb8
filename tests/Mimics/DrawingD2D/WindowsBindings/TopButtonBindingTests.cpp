/*
 * Checks the two TOP button bindings, one showing a button's caption and one showing a status
 * flag, against a host whose captions and flags each test fills in. Settings go in as text under
 * their property names. Start() makes a binding write for the first time and Tick() makes it ask
 * the host again, so a changed setting or host value is read back after a tick.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/TOPButtonDescriptionBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/TOPButtonStatusBinding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;
using Drawing::Windows::TOPButtonDescriptionBinding;
using Drawing::Windows::TOPButtonStatusBinding;

using TopButtonBindingTest = HostBindingFixture;

TEST_F(TopButtonBindingTest, DescriptionShowsTheCaptionOfItsButtonAndRefusesNumbersBeyondTheLast)
{
    host.topButtonDescriptions = {{1, StringBuffer(u"Engine")}, {3, StringBuffer(u"Fire")}, {14, StringBuffer(u"EAS")}};
    // The cases run in order on one binding, so a refused number leaves the one set before it: 14
    // survives both 15 and 4294967295, the greatest uint32_t. Numbers 0 and 7 are accepted
    // although the host has no caption for them, and the text becomes empty.
    const struct {
        const char16_t* number;
        uint32_t kept;
        const char* caption;
    } cases[] = {
        {u"3", 3, "Fire"},
        {u"14", 14, "EAS"},
        {u"15", 14, "EAS"},         // beyond the last button: the number before stays
        {u"4294967295", 14, "EAS"}, // likewise
        {u"0", 0, ""},              // no button 0: the host has no caption
        {u"7", 7, ""},              // a button without a caption
    };
    ObjectRef<Binding> binding = BindByName(*target, u"TOPButtonDescriptionBinding", u"Text");
    auto* description = dynamic_cast<TOPButtonDescriptionBinding*>(binding.Get());
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetTOPButtonNumber(), 1u);
    Start();
    // No number has been set yet, so this is the caption of the default button 1.
    EXPECT_EQ(Narrow(target->GetText().View()), "Engine");
    for (const auto& test : cases) {
        SCOPED_TRACE(Narrow(test.number));
        SetText(binding.Get(), u"TOPButtonNumber", test.number);
        EXPECT_EQ(description->GetTOPButtonNumber(), test.kept);
        // The name is built from the number kept, not from the text entered.
        EXPECT_EQ(Narrow(binding->GetDisplayName().View()), "TOP Button " + std::to_string(test.kept));
        Tick();
        EXPECT_EQ(Narrow(target->GetText().View()), test.caption);
    }
}

TEST_F(TopButtonBindingTest, StatusShowsTheChosenFlagOfItsButton)
{
    // The request pairs the button number with the index of the flag: 0 for Alarm Status, 1 for
    // New Alarm Status, 2 for EAS Status. The type is matched without regard to case, and the
    // display text uses the standard spelling. Unlike the caption binding, this one keeps a number
    // such as 99.
    const struct {
        const char16_t* number;
        const char16_t* type;
        std::pair<int32_t, int32_t> request;
        const char* displayText;
    } cases[] = {
        {u"1", u"Alarm Status", {1, 0}, "TOP Button 1 Type Alarm Status"},
        {u"3", u"New Alarm Status", {3, 1}, "TOP Button 3 Type New Alarm Status"},
        {u"7", u"eas status", {7, 2}, "TOP Button 7 Type EAS Status"},
        {u"99", u"Alarm Status", {99, 0}, "TOP Button 99 Type Alarm Status"}, // kept; the host knows no such button
        {u"0", u"EAS Status", {0, 2}, "TOP Button 0 Type EAS Status"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.displayText);
        target = MakeObject<BindingTarget>();
        ObjectRef<Binding> binding = BindByName(*target, u"TOPButtonStatusBinding", u"Bool");
        SetText(binding.Get(), u"TOPButtonNumber", test.number);
        SetText(binding.Get(), u"ButtonType", test.type);
        EXPECT_EQ(Narrow(binding->GetDisplayName().View()), test.displayText);

        host.topButtonStates.clear();
        host.topButtonStates[test.request] = true;
        // Forget requests made while the binding was being set up, so the last one below comes
        // from Start().
        host.topButtonStateRequests.clear();
        Start();
        EXPECT_TRUE(target->GetBool());
        // back() on an empty vector is undefined, so stop here if the host was not asked.
        ASSERT_FALSE(host.topButtonStateRequests.empty());
        EXPECT_EQ(host.topButtonStateRequests.back(), test.request);

        // Only that flag counts: another flag of the button leaves it false.
        host.topButtonStates.clear();
        // Moves on to another flag of the same button: 0 becomes 1, 1 becomes 2, and 2 wraps round
        // to 0.
        host.topButtonStates[{test.request.first, (test.request.second + 1) % 3}] = true;
        Tick();
        EXPECT_FALSE(target->GetBool());
        host.topButtonStates[test.request] = true;
        Tick();
        EXPECT_TRUE(target->GetBool());
        Stop();
    }
}

TEST_F(TopButtonBindingTest, BothWriteOnEveryTickAlsoWhenNothingChanged)
{
    host.topButtonDescriptions = {{1, StringBuffer(u"Engine")}};
    host.topButtonStates[{1, 0}] = true;
    ObjectRef<Binding> description = BindByName(*target, u"TOPButtonDescriptionBinding", u"Text");
    ObjectRef<Binding> status = BindByName(*target, u"TOPButtonStatusBinding", u"Bool");
    Start();
    EXPECT_EQ(Narrow(target->GetText().View()), "Engine");
    EXPECT_TRUE(target->GetBool());
    // Counts from here, since setting up and starting may write more than once.
    const int writesAfterStart = target->writes;
    Tick();
    // Two bindings share the target and each writes once in a tick, hence two more writes although
    // the host's values are the same.
    EXPECT_EQ(target->writes, writesAfterStart + 2);
    Stop();
    Tick();
    EXPECT_EQ(target->writes, writesAfterStart + 2);
}

TEST_F(TopButtonBindingTest, SettingsRaiseNoEventsAndAreCloned)
{
    auto status = MakeObject<TOPButtonStatusBinding>();
    auto description = MakeObject<TOPButtonDescriptionBinding>();
    EXPECT_EQ(Narrow(status->GetNumberPD()->GetName()), "TOPButtonNumber");
    EXPECT_EQ(Narrow(description->GetNumberPD()->GetName()), "TOPButtonNumber");
    EXPECT_EQ(GetText(status.Get(), u"ButtonType"), u"Alarm Status");
    {
        NotificationLog statusLog(status.Get());
        NotificationLog descriptionLog(description.Get());
        SetText(status.Get(), u"TOPButtonNumber", u"12");
        SetText(status.Get(), u"ButtonType", u"EAS Status");
        SetText(description.Get(), u"TOPButtonNumber", u"9");
        EXPECT_TRUE(statusLog.entries.empty());
        EXPECT_TRUE(descriptionLog.entries.empty());
    }
    ObjectRef<Object> statusClone = status->Clone();
    auto* statusCopy = dynamic_cast<TOPButtonStatusBinding*>(statusClone.Get());
    ASSERT_NE(statusCopy, nullptr);
    // The settings differ from the defaults, such as Alarm Status for the type, so a clone that
    // fell back to those would be noticed.
    EXPECT_EQ(statusCopy->GetTOPButtonNumber(), 12u);
    EXPECT_EQ(statusCopy->GetButtonType(), Drawing::Windows::TopButtonEasStatus);
    ObjectRef<Object> descriptionClone = description->Clone();
    auto* descriptionCopy = dynamic_cast<TOPButtonDescriptionBinding*>(descriptionClone.Get());
    ASSERT_NE(descriptionCopy, nullptr);
    EXPECT_EQ(descriptionCopy->GetTOPButtonNumber(), 9u);

    EXPECT_EQ(Narrow(status->GetSourceTypeName()), "Bool");
    EXPECT_EQ(Narrow(description->GetSourceTypeName()), "TranslatableString");
    EXPECT_EQ(Narrow(status->GetDescription()), "Binds the property to the status of the selected TOP button");
    EXPECT_EQ(Narrow(description->GetDescription()), "Binds the property to the description of the TOP Button number");
}

} // namespace
} // namespace WindowsBindingsTests
