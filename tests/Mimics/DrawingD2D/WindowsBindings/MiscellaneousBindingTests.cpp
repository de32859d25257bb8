/*
 * Covers bindings that show the screen size, a host text, or a channel looked up by name. The
 * first two are started with the page and refresh on each tick, while the name lookup is resolved
 * by the data provider and takes no part in ticks. Loops over several cases put a new target in
 * the fixture for each pass and stop the page before the next one. Settings are mostly written as
 * text, as property names and values, so the text conversion is tested along the way.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/MiscellaneousStringBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ScreenResolutionBinding.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;
using Drawing::Windows::ENUM_SCREEN_RES_BINDING;
using Drawing::Windows::MiscellaneousStringBinding;
using Drawing::Windows::NameLookupBinding;
using Drawing::Windows::ScreenResolutionBinding;

using MiscellaneousBindingTest = HostBindingFixture;

// Needs no fixture, as the calculation is a static function of type, width and height.
TEST(ScreenResolutionValueTest, WidthHeightOrRatioOfTheScreen)
{
    // Type 0 gives the width, 1 the height and 2 width divided by height, such as 1280 / 1024 =
    // 1.25. A portrait screen gives a ratio below one: 1080 / 1920 = 0.5625. Types outside this
    // range, 9 and -1 here, fall back to the width.
    const struct {
        int32_t type;
        int32_t width;
        int32_t height;
        float expected;
    } cases[] = {
        {0, 1920, 1080, 1920.0f}, {1, 1920, 1080, 1080.0f}, {2, 1920, 1080, 1.7777778f},
        {2, 1280, 1024, 1.25f},   {2, 1080, 1920, 0.5625f}, {9, 1920, 1080, 1920.0f}, // unknown: the width
        {-1, 800, 600, 800.0f},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.type);
        // The ratio is rounded to a float, so the comparison allows a few units in the last place.
        EXPECT_FLOAT_EQ(
            ScreenResolutionBinding::ValueFor(static_cast<ENUM_SCREEN_RES_BINDING>(test.type), test.width, test.height),
            test.expected);
    }
}

// In the monitor's own pixels, not the logical ones of a scaled desktop
// (the suite runs once more with QT_SCALE_FACTOR=2).
TEST_F(MiscellaneousBindingTest, ScreenResolutionFollowsThePrimaryScreen)
{
    // Qt has no primary screen to offer until the application object exists.
    TestSupport::EnsureQtApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect rect = screen->geometry();
    // The height is the divisor of the expected aspect ratio.
    ASSERT_GT(rect.height(), 0);
    // Qt reports the geometry in logical pixels; multiplying by this ratio gives device pixels.
    // With a factor of 2, a logical 960 x 540 stands for 1920 x 1080.
    const double ratio = screen->devicePixelRatio();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        // Makes sure the factor took effect, since at a ratio of 1 logical and device pixels would
        // be the same and the scaled run would prove nothing more.
        ASSERT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    const float width = static_cast<float>(rect.width() * ratio);
    const float height = static_cast<float>(rect.height() * ratio);
    const struct {
        const char16_t* type;
        float expected;
        const char* displayText;
    } cases[] = {
        {u"X Resolution", width, "Return: X Resolution"},
        {u"Y Resolution", height, "Return: Y Resolution"},
        {u"aspect ratio", width / height, "Return: Aspect Ratio"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.displayText);
        // A new target per case, so the bindings of earlier cases are not started along with this
        // one.
        target = MakeObject<BindingTarget>();
        ObjectRef<Binding> binding = BindByName(*target, u"ScreenResolutionBinding", u"Float");
        SetText(binding.Get(), u"ReturnType", test.type);
        EXPECT_EQ(Narrow(binding->GetDisplayName().View()), test.displayText);
        Start();
        EXPECT_FLOAT_EQ(target->GetFloat(), test.expected);
        // No screen can yield -1, so finding the expected value again proves that the tick wrote
        // it.
        target->SetFloat(-1.0f);
        Tick();
        EXPECT_FLOAT_EQ(target->GetFloat(), test.expected);
        Stop();
    }
}

TEST_F(MiscellaneousBindingTest, MiscellaneousStringShowsTheHostTextOfItsKind)
{
    // The keys are the string kinds the binding asks for: 0 for TimeType and 1 for ZVDateTime.
    host.miscellaneousStrings = {{0, StringBuffer(u"UTC")}, {1, StringBuffer(u"UTC 12.12.2026 23:00:00")}};
    const struct {
        const char16_t* type;
        int32_t kind;
        const char* first;
        const char* displayText;
    } cases[] = {
        {u"TimeType", 0, "UTC", "String Type: TimeType"},
        {u"ZVDateTime", 1, "UTC 12.12.2026 23:00:00", "String Type: ZVDateTime"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.displayText);
        target = MakeObject<BindingTarget>();
        ObjectRef<Binding> binding = BindByName(*target, u"MiscellaneousStringBinding", u"Text");
        SetText(binding.Get(), u"StringType", test.type);
        SetText(binding.Get(), u"ItemIndex", u"42");
        EXPECT_EQ(Narrow(binding->GetDisplayName().View()), test.displayText);
        // Leaves the log to the one request that Start is expected to make.
        host.miscellaneousStringRequests.clear();
        Start();
        EXPECT_EQ(Narrow(target->GetText().View()), test.first);
        // The item index goes to the host as it is.
        ASSERT_EQ(host.miscellaneousStringRequests.size(), 1u);
        // The request pairs the string kind with the item index, here 42.
        EXPECT_EQ(host.miscellaneousStringRequests.front(), (std::pair<int32_t, int32_t>{test.kind, 42}));

        // Replay marks the texts; the next tick shows it.
        const StringBuffer before = host.miscellaneousStrings[test.kind];
        // For the first case this turns "UTC" into "(R) UTC". The unmarked text is kept aside and
        // put back after the tick.
        const std::u16string marked = u"(R) " + std::u16string(before.View());
        host.miscellaneousStrings[test.kind] = StringBuffer(marked.c_str());
        Tick();
        EXPECT_EQ(Narrow(target->GetText().View()), "(R) " + std::string(test.first));
        host.miscellaneousStrings[test.kind] = before;
        Stop();
    }
}

// Setting the value a property already has must stay silent; a different value gives one
// "changing" followed by one "changed".
TEST_F(MiscellaneousBindingTest, SettingsNotifyOnlyARealChange)
{
    auto screen = MakeObject<ScreenResolutionBinding>();
    auto text = MakeObject<MiscellaneousStringBinding>();
    auto name = MakeObject<NameLookupBinding>();
    const struct {
        // Plain pointers: the references declared above keep the objects alive during the loop.
        Object* object;
        const char16_t* property;
        const char16_t* defaultText;
        const char16_t* otherText;
    } cases[] = {
        {screen.Get(), u"ReturnType", u"X Resolution", u"Aspect Ratio"},
        {text.Get(), u"StringType", u"TimeType", u"ZVDateTime"},
        {text.Get(), u"ItemIndex", u"0", u"3"},
        {name.Get(), u"Name", u"", u"TT2105"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Narrow(test.property));
        EXPECT_EQ(GetText(test.object, test.property), test.defaultText);
        // Logs from here on, so the two writes below are the ones it is expected to hear about.
        NotificationLog log(test.object);
        SetText(test.object, test.property, test.defaultText);
        EXPECT_TRUE(log.entries.empty());
        SetText(test.object, test.property, test.otherText);
        const std::string property = Narrow(test.property);
        EXPECT_EQ(log.entries, (std::vector<std::string>{"changing " + property, "changed " + property}));
        EXPECT_EQ(GetText(test.object, test.property), test.otherText);
    }
    // The item index is kept in the page but not offered in the editor.
    EXPECT_FALSE(MiscellaneousStringBinding::ItemIndexPD.IsBrowsable(text.Get()));
    EXPECT_TRUE(MiscellaneousStringBinding::StringTypePD.IsBrowsable(text.Get()));
    // The name is written to the page whatever it holds.
    EXPECT_FALSE(NameLookupBinding::NamePD.HasDefaultValue());
}

// The first binding is cloned while it plays, to show that the copy takes its settings but not its
// started state. The other two are cloned without a page, for their settings alone.
TEST_F(MiscellaneousBindingTest, ClonesKeepTheirSettingsAndStartStopped)
{
    host.miscellaneousStrings = {{1, StringBuffer(u"UTC 12.12.2026 23:00:00")}};
    ObjectRef<Binding> binding = BindByName(*target, u"MiscellaneousStringBinding", u"Text");
    SetText(binding.Get(), u"StringType", u"ZVDateTime");
    SetText(binding.Get(), u"ItemIndex", u"5");
    Start();
    ObjectRef<Object> clone = binding->Clone();
    auto* copy = dynamic_cast<MiscellaneousStringBinding*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetStringType(), Drawing::Windows::MiscStringDateTime);
    EXPECT_EQ(copy->GetItemIndex(), 5u);
    EXPECT_FALSE(copy->IsActive());

    // A value other than the default X Resolution, so a clone that lost the setting would be
    // noticed.
    auto screen = MakeObject<ScreenResolutionBinding>();
    screen->SetReturnType(Drawing::Windows::ScreenResolutionY);
    ObjectRef<Object> screenClone = screen->Clone();
    auto* screenCopy = dynamic_cast<ScreenResolutionBinding*>(screenClone.Get());
    ASSERT_NE(screenCopy, nullptr);
    EXPECT_EQ(screenCopy->GetReturnType(), Drawing::Windows::ScreenResolutionY);

    auto name = MakeObject<NameLookupBinding>();
    name->SetName(StringBuffer(u"PUMP1"));
    ObjectRef<Object> nameClone = name->Clone();
    auto* nameCopy = dynamic_cast<NameLookupBinding*>(nameClone.Get());
    ASSERT_NE(nameCopy, nullptr);
    EXPECT_EQ(Narrow(nameCopy->GetName().View()), "PUMP1");
}

// A known name writes its channel number at start. An unknown or empty name writes nothing and is
// listed by the provider as unresolved.
TEST_F(MiscellaneousBindingTest, NameLookupIsShownByItsNameAndResolvedOnlyByTheDataProvider)
{
    // The one name the provider can resolve; the other two cases must miss it.
    provider->SetChannelNameTable({{u"TT2105", 2105}});
    const struct {
        const char16_t* name;
        // For the unresolved names, 0 is simply what a new target holds.
        uint32_t channel;
        bool unresolved;
        const char* displayText;
    } cases[] = {
        {u"TT2105", 2105, false, "\"TT2105\""},
        {u"NO SUCH TAG", 0, true, "\"NO SUCH TAG\""}, // the target keeps its value
        {u"", 0, true, "\"\""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.displayText);
        target = MakeObject<BindingTarget>();
        ObjectRef<Binding> binding = BindByName(*target, u"NameLookupBinding", u"Channel");
        SetText(binding.Get(), u"Name", test.name);
        EXPECT_EQ(Narrow(binding->GetDisplayName().View()), test.displayText);
        Start();
        EXPECT_EQ(target->GetChannel(), test.channel);
        // The empty name follows another unresolved one and still expects a single entry, so the
        // list must not grow from one playing to the next.
        ASSERT_EQ(provider->GetUnresolvedBindings().size(), test.unresolved ? 1u : 0u);
        if (test.unresolved) {
            // Each entry begins with the binding itself, which tells which one failed.
            EXPECT_EQ(provider->GetUnresolvedBindings().front().first, binding.Get());
        }
        // It never polls: a tick leaves the target alone.
        const int writes = target->writes;
        Tick();
        // Comparing the write count also catches a rewrite of the same channel, which the value
        // alone would hide.
        EXPECT_EQ(target->writes, writes);
        Stop();
    }

    auto binding = MakeObject<NameLookupBinding>();
    EXPECT_EQ(Narrow(binding->GetSourceTypeName()), "ChannelNumber");
    // Not being a formula binding, it offers no Activate or Deactivate, which fits with the ticks
    // passing it by.
    EXPECT_EQ(dynamic_cast<IFormulaBinding*>(binding.Get()), nullptr);
    EXPECT_EQ(Narrow(binding->GetDescription()),
              "Binds the property to a channel name that will be looked up in the database when Zentavial loads the "
              "mimic or when KIVO plays it.");
}

} // namespace
} // namespace WindowsBindingsTests
