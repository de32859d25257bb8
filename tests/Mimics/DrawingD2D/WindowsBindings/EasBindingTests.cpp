/*
 * Tests bindings that show cabin panel and dead man states of the host. They write once at Start
 * and again on each formula tick, even when nothing has changed, and the recording target keeps
 * the writes in one list per property type. The tests therefore compare whole lists, which checks
 * the number and order of writes along with the values.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingTestFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/EASButtonStatusBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/EASCabinDescriptionBinding.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;

class EasBindingTest : public HostTickBindingFixture {};

TEST_F(EasBindingTest, ButtonStatusAsksForItsPanelAndButtonAndInvertsOnRequest)
{
    // Pairs of panel and kind that are on. A request for another pair, such as (30, 3), answers
    // false, which the invert setting turns into true.
    host.groupFlags = {{0, 0}, {2, 3}, {7, 2}};
    const struct {
        const char16_t* panel;
        const char16_t* button;
        const char16_t* invert;
        std::pair<int32_t, int32_t> request; // (panel, kind) as the host is asked
        bool written;
        const char* displayText;
    } cases[] = {
        {u"0", u"DutySelect", u"False", {0, 0}, true, "EAS Cabin 1 Button DutySelect"},
        {u"0", u"DutySelect", u"True", {0, 0}, false, "EAS Cabin 1 !Button DutySelect"},
        {u"2", u"call", u"False", {2, 3}, true, "EAS Cabin 3 Button Call"},
        {u"30", u"Call", u"False", {30, 3}, false, "EAS Cabin 31 Button Call"},
        {u"30", u"Call", u"True", {30, 3}, true, "EAS Cabin 31 !Button Call"},
        {u"7", u"StandbyEngActive", u"True", {7, 2}, false, "EAS !Button StandbyEngActive"},
        {u"0", u"OndutyAlarmPending", u"False", {0, 13}, false, "EAS Button OndutyAlarmPending"},
        {u"4294967295", u"IsCabinnrFailure", u"False", {2147483647, 5}, false, "EAS Cabin 0 Button IsCabinnrFailure"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.displayText);
        target = MakeObject<RecordingBindingTarget>();
        ObjectRef<Binding> binding = Bind(u"EASButtonStatusBinding", u"Bool");
        SetText(binding.Get(), u"CabinPanelNumber", test.panel);
        SetText(binding.Get(), u"ButtonType", test.button);
        SetText(binding.Get(), u"InvertCondition", test.invert);
        EXPECT_EQ(Narrow(binding->GetDisplayName().View()), test.displayText);
        // Emptied before Start, so the last request found below can only come from this row's run.
        host.groupFlagRequests.clear();
        Start();
        FormulaTick();
        // One entry from Start and one from the tick, equal because the host did not change
        // between them.
        EXPECT_EQ(target->bools, (std::vector<bool>{test.written, test.written}));
        ASSERT_FALSE(host.groupFlagRequests.empty());
        EXPECT_EQ(host.groupFlagRequests.back(), test.request);
        Stop();
    }
}

TEST_F(EasBindingTest, ButtonTypesReadIgnoringCaseAndWriteAsListed)
{
    auto binding = MakeObject<Drawing::Windows::EASButtonStatusBinding>();
    EXPECT_EQ(GetText(binding.Get(), u"ButtonType"), u"DutySelect");
    SetText(binding.Get(), u"ButtonType", u"unattrequestpending");
    EXPECT_EQ(GetText(binding.Get(), u"ButtonType"), u"UnattRequestPending");
    PropertyDescriptor* pd = binding->FindPropertyDescriptor(u"ButtonType", u"ButtonType" + 10);
    ASSERT_NE(pd, nullptr);
    // An unknown name is refused with false and the earlier value stays, which the next check
    // confirms.
    EXPECT_FALSE(pd->AsValuePropertyDescriptor()->SetValueFromText(binding.Get(), u"Lunch", u"Lunch" + 5));
    EXPECT_EQ(binding->GetButtonType(), Drawing::Windows::EasUnattRequestPending);
    EXPECT_EQ(binding->GetNumberPD(), &Drawing::Windows::EASButtonStatusBinding::CabinPanelNumberPD);
}

TEST_F(EasBindingTest, TextsAndStatesFollowTheHostOnEveryTickAlsoUnchanged)
{
    host.cabinDescriptions[0] = u"Engine room";
    host.cabinDescriptions[3] = u"Bridge";
    ObjectRef<Binding> cabin = Bind(u"EASCabinDescriptionBinding", u"Text");
    SetText(cabin.Get(), u"CabinPanelNumber", u"3");
    EXPECT_EQ(Narrow(cabin->GetDisplayName().View()), "EAS Cabin 4 Description");
    // Both bindings sit on the same target; their writes do not mix, since texts and bools are
    // recorded apart.
    ObjectRef<Binding> active = Bind(u"KUBDeadManStatusBinding", u"Bool");
    EXPECT_EQ(Narrow(active->GetDisplayName().View()), "KUB DeadMan Status");

    Start();
    FormulaTick();
    host.kubDeadManActive = true;
    host.cabinDescriptions[3] = u"Bridge wing";
    FormulaTick();
    // Start and the first tick both write the old state; only the second tick comes after the host
    // was changed.
    EXPECT_EQ(target->texts, (std::vector<std::u16string>{u"Bridge", u"Bridge", u"Bridge wing"}));
    EXPECT_EQ(target->bools, (std::vector<bool>{false, false, true}));

    // A panel the host does not know reads as an empty text.
    Stop();
    // Drops the three earlier texts, so the single empty entry below must come from the new Start.
    target->Clear();
    SetText(cabin.Get(), u"CabinPanelNumber", u"99");
    Start();
    EXPECT_EQ(target->texts, std::vector<std::u16string>{u""});
}

TEST_F(EasBindingTest, DeadManDescriptionIsTheHostsText)
{
    ObjectRef<Binding> description = Bind(u"KUBDeadManDescriptionBinding", u"Text");
    EXPECT_EQ(Narrow(description->GetDisplayName().View()), "KUB DeadMan Description");
    Start();
    host.kubDeadManDescription = u"Reset dead man";
    FormulaTick();
    // The first entry is the text the host holds from the beginning, written at Start; the new one
    // needs the tick.
    EXPECT_EQ(target->texts, (std::vector<std::u16string>{u"KUB DeadMan", u"Reset dead man"}));
    // A plain String property cannot take it without a converter.
    Stop();
    target = MakeObject<RecordingBindingTarget>();
    Bind(u"KUBDeadManDescriptionBinding", u"String");
    Start();
    // The binding is attached and started, but its text does not fit the String property, so no
    // write is recorded, not even an empty one.
    EXPECT_TRUE(target->strings.empty());
}

} // namespace
} // namespace WindowsBindingsTests
