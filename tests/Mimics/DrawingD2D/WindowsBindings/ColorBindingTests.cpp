/*
 * Tests two bindings that tie a page's looks to numbers. The colour binding packs four channel
 * values into one ARGB value on an animation tick, finds or adds that value in the project's
 * colour table and gives the element the resulting colour. The dimming binding passes on the
 * host's theme index at activation and on each second tick. The colour tests activate their
 * binding directly on an ellipse of a small project, while the first dimming test uses the base
 * fixture's target.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingTestFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/ColorBinding.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Elements/Ellipse.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProject.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;
using Drawing::Windows::ColorBinding;

// The ellipse must stay the first child, because SetUp fetches it by index 0.
constexpr char kPage[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                         "<ProjectRootElement Width=\"100\" Height=\"100\"><Children>"
                         "<Ellipse Width=\"10\" Height=\"10\"/>"
                         "</Children></ProjectRootElement>";

// Places a ColorBinding on the ellipse's FillColor with a play window registered, which the
// binding needs before it writes anything. No data provider is involved, so activation and
// deactivation are done by hand here.
class ColorBindingTest : public HostTickBindingFixture {
protected:
    void SetUp() override
    {
        window.project = &project;
        project.AddPlayWindow(&window);
        ellipse = dynamic_cast<Ellipse*>(project.Root()->GetChildren().at(0).Get());
        ASSERT_NE(ellipse, nullptr);
        binding = MakeObject<ColorBinding>();
        binding->SetTargetPropertyName(StringBuffer(u"FillColor"));
        ellipse->AppendBinding(binding.Get());
        binding->Activate();
    }
    void TearDown() override
    {
        // Deactivated while the window and project still stand, so no later tick reaches the
        // binding during teardown.
        binding->Deactivate();
        project.RemovePlayWindow(&window);
        HostTickBindingFixture::TearDown();
    }
    void SetArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
    {
        // These setters only store the parts; the colour is composed at the next animation tick,
        // so a test never sees a half-set mixture.
        binding->SetAlphaValue(a);
        binding->SetRedValue(r);
        binding->SetGreenValue(g);
        binding->SetBlueValue(b);
    }
    ColorTable& Table() { return *project.colorTable; }
    // A Color is a reference into the table, whose value depends on the theme, so it is resolved
    // for the host's selected theme before comparing.
    uint32_t ShownArgb() { return Table().GetArgb(ellipse->GetFillColor(), host.selectedTheme); }

    TestSupport::FakeProject project{kPage};
    TestSupport::FakePlayWindow window;
    Ellipse* ellipse = nullptr;
    ObjectRef<ColorBinding> binding;
};

TEST_F(ColorBindingTest, ComposesTheColourOnTheTickAndAddsItOnce)
{
    const Color before = ellipse->GetFillColor();
    const uint32_t colours = Table().GetColorCount();
    SetArgb(255, 0x12, 0x34, 0x56);
    EXPECT_EQ(ellipse->GetFillColor(), before); // nothing before the first tick
    AnimationTick(30);
    EXPECT_EQ(ShownArgb(), 0xFF123456u);
    // rfind with position 0 can match only at the start, so a result of 0 means the name begins
    // with "BindingColor".
    EXPECT_EQ(Narrow(Color::GetName(ellipse->GetFillColor()).View()).rfind("BindingColor", 0), 0u);
    EXPECT_EQ(Table().GetColorCount(), colours + 1);
    const Color added = ellipse->GetFillColor();
    // With unchanged parts, further ticks must find the entry made before instead of adding the
    // same value again.
    AnimationTick(60);
    AnimationTick(90);
    EXPECT_EQ(ellipse->GetFillColor(), added);
    EXPECT_EQ(Table().GetColorCount(), colours + 1);

    // A value the table already holds for the theme is that colour.
    const Color predefined = Table().GetColorAt(0);
    const uint32_t argb = Table().GetArgb(predefined, host.selectedTheme);
    // Splits the value back into its parts; the shifts bind tighter than the mask. 0xFF123456
    // would give 0xFF, 0x12, 0x34 and 0x56.
    SetArgb(argb >> 24, argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF);
    AnimationTick(120);
    EXPECT_EQ(ShownArgb(), argb);
    EXPECT_EQ(Table().GetColorCount(), colours + 1);
}

TEST_F(ColorBindingTest, NumbersAboveEightBitsAreClampedInTheBinding)
{
    // The display text shows the numbers as set, in hex with at least two digits, until a tick
    // clamps them. 1000 reads 3E8 and then counts as FF; 300 reads 12C and also becomes FF.
    const struct {
        uint32_t a, r, g, b;
        uint32_t argb;
        const char* displayBefore;
    } cases[] = {
        {255, 1000, 0, 0, 0xFFFF0000u, "Color Binding(ARGB) : 0xFF 3E8 00 00"},
        {300, 0, 128, 7, 0xFF008007u, "Color Binding(ARGB) : 0x12C 00 80 07"},
        {0, 1, 2, 4294967295u, 0x000102FFu, "Color Binding(ARGB) : 0x00 01 02 FFFFFFFF"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.displayBefore);
        SetArgb(test.a, test.r, test.g, test.b);
        EXPECT_EQ(Narrow(binding->GetDisplayName().View()), test.displayBefore);
        AnimationTick(30);
        EXPECT_EQ(ShownArgb(), test.argb);
        // The tick stores the clamped parts back in the binding, so its getters return them too,
        // not just the composed colour.
        EXPECT_LE(binding->GetAlphaValue(), 255u);
        EXPECT_LE(binding->GetRedValue(), 255u);
        EXPECT_LE(binding->GetGreenValue(), 255u);
        EXPECT_LE(binding->GetBlueValue(), 255u);
    }
    SetArgb(255, 0, 128, 7);
    EXPECT_EQ(Narrow(binding->GetDisplayName().View()), "Color Binding(ARGB) : 0xFF 00 80 07");
}

// A colour handed out once keeps its value: another element may still show
// it, so a value that moves on adds colours and never recolours an old one.
TEST_F(ColorBindingTest, AChangingValueAddsEachColourOnceAndRecoloursNone)
{
    const uint32_t colours = Table().GetColorCount();
    // More than 256 values, so the count runs over from green into red and the table has to take
    // more entries than one byte could number.
    constexpr uint32_t kValues = 356;
    std::vector<Color> shown;
    for (uint32_t pass = 0; pass < 2; ++pass) {
        for (uint32_t value = 0; value < kValues; ++value) {
            // Each value gives a distinct colour: 300 is 0x12C, so red is 1, green 0x2C and blue
            // 7, which makes 0xFF012C07.
            SetArgb(255, value >> 8, value & 0xFF, 7);
            // The time keeps rising over both passes; the second begins at 30 * 356 = 10680.
            AnimationTick(30 * (pass * kValues + value));
            ASSERT_EQ(ShownArgb(), 0xFF000007u | value << 8) << value;
            // The first pass notes the colour given for each value; the second must get the very
            // same one back, which also keeps the table count still.
            if (pass == 0)
                shown.push_back(ellipse->GetFillColor());
            else
                EXPECT_EQ(ellipse->GetFillColor(), shown[value]) << value;
        }
        EXPECT_EQ(Table().GetColorCount(), colours + kValues);
    }
    // Looked up again after both passes, since an entry overwritten later would have passed the
    // check made at its own tick.
    for (uint32_t value = 0; value < kValues; ++value)
        EXPECT_EQ(Table().GetArgb(shown[value], host.selectedTheme), 0xFF000007u | value << 8) << value;
}

TEST_F(ColorBindingTest, WritesNothingOffAPlayWindowOrOffAnElement)
{
    SetArgb(255, 1, 2, 3);
    // The parts are set but the window is gone before the first tick, so the new colour stays
    // pending.
    project.RemovePlayWindow(&window);
    const Color before = ellipse->GetFillColor();
    const uint32_t colours = Table().GetColorCount();
    AnimationTick(30);
    EXPECT_EQ(ellipse->GetFillColor(), before);
    EXPECT_EQ(Table().GetColorCount(), colours);
    // Registered again, so the next tick can deliver the ellipse's pending colour; TearDown also
    // removes this window.
    project.AddPlayWindow(&window);

    // A binding on a plain bindable object has no page and no colour table.
    auto other = MakeObject<RecordingBindingTarget>();
    auto loose = MakeObject<ColorBinding>();
    loose->SetTargetPropertyName(StringBuffer(u"Float"));
    other->AppendBinding(loose.Get());
    loose->Activate();
    AnimationTick(60);
    // The one added entry is 0xFF010203 from the ellipse's binding, which now has its window back.
    // The loose binding ran on the same tick and added none.
    EXPECT_EQ(Table().GetColorCount(), colours + 1); // only the ellipse's colour
    // TearDown deactivates only the fixture's own binding, so this one has to be stopped here.
    loose->Deactivate();
}

class DimmingBindingTest : public HostTickBindingFixture {};

TEST_F(DimmingBindingTest, WritesAtStartThenEverySecondAlsoUnchanged)
{
    ObjectRef<Binding> binding = Bind(u"DimmingValueBinding", u"UInt32");
    EXPECT_EQ(Narrow(binding->GetDisplayName().View()), "DimmingValue");
    host.dimmingThemeIndex = 2;
    Start();
    SecondTick(1);
    FormulaTick();
    AnimationTick(5);
    host.dimmingThemeIndex = 3;
    SecondTick(2);
    // Start writes 2, the first second tick writes 2 again, and the last one writes 3. The formula
    // and animation ticks between them leave no entry.
    EXPECT_EQ(target->uints, (std::vector<uint32_t>{2, 2, 3}));
    Stop();
    SecondTick(3);
    EXPECT_EQ(target->uints.size(), 3u);
}

// The demo's pages follow the station's colour scheme: their root binds its
// theme to the dimming value, so the scheme's theme is selected.
TEST_F(DimmingBindingTest, APageWhoseThemeFollowsTheDimmingValueSelectsTheSchemesTheme)
{
    const char page[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                        "<ProjectRootElement Width=\"100\" Height=\"100\"><Bindings>"
                        "<DimmingValueBinding TargetPropertyName=\"SelectedThemeTest\"/>"
                        "</Bindings><Children/></ProjectRootElement>";
    TestSupport::FakeProject project{page};
    ASSERT_EQ(project.Root()->GetBindingCount(), 1u);
    // The root is not attached to a provider here, so its binding is fetched and activated by
    // hand.
    auto* binding = dynamic_cast<IFormulaBinding*>(project.Root()->GetBindingAt(0));
    ASSERT_NE(binding, nullptr);
    host.dimmingThemeIndex = 2; // dusk
    binding->Activate();
    // Activation writes at once, without a tick. The selected theme is one above the dimming
    // index: 2 gives 3, 3 gives 4 and 0 gives 1.
    EXPECT_EQ(host.selectedTheme, 3);
    host.dimmingThemeIndex = 3; // night
    SecondTick(1);
    EXPECT_EQ(host.selectedTheme, 4);
    host.dimmingThemeIndex = 0; // day
    SecondTick(2);
    EXPECT_EQ(host.selectedTheme, 1);
    binding->Deactivate();
}

} // namespace
} // namespace WindowsBindingsTests
