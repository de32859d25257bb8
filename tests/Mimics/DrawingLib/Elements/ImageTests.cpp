/*
 * Checks how an Image element turns its stored path into a loaded picture, and what it then draws
 * and redraws. The tests put fake pictures into the fake application's images map under their full
 * paths, set a path on the element, and read the result from the loaded path, the recorded
 * renderer calls and the project's invalidations. Setting the path and changing the theme look the
 * picture up, while a repaint does not, so the map has to be filled before either of them. Theme
 * changes and animation ticks reach the element as events raised on the application's sources.
 */
#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/Image.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Events/SelectedThemeChangedEvent.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlProjectWriter.h"
#include "TestSupport/FakeImage.h"

using namespace Drawing;
using namespace XmlTests;

namespace {

std::string WriteProject(Object* root, const char16_t* path)
{
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    XmlProjectWriter writer(encoder.Get(), StringBuffer(path));
    writer.WriteXmlDeclaration();
    writer.WriteObject(root);
    // Flushed before the bytes are read, so that nothing still held back on the way to the buffer
    // is missing from the comparison.
    writer.Flush();
    return AsString(buffer->GetBytes());
}

TEST(ImagePageFileTest, ReadsResolvedPathsAndWritesThemBackAsTheyStood)
{
    // Declared first and therefore destroyed last, after the page whose elements use it.
    TestSupport::FakeDrawingApplication application;
    const auto pump = TestSupport::FakeImage::Make(64, 32);
    // Only this one of the three pictures exists, so the second element below has a file path but
    // no picture and an empty loaded path.
    application.images[u"D:\\pages\\img\\pump.png"] = pump;
    const std::vector<uint8_t> bytes = ReadDataFile("project-image.vemx");
    const ObjectRef<ProjectRootElement> root = ShapeTests::LoadPage(bytes);
    ASSERT_EQ(root->GetChildren().size(), 3u);
    auto* first = dynamic_cast<Image*>(root->GetChildren()[0].Get());
    auto* second = dynamic_cast<Image*>(root->GetChildren()[1].Get());
    auto* third = dynamic_cast<Image*>(root->GetChildren()[2].Get());
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->GetFilePath().View(), u"D:\\pages\\img\\pump.png");
    EXPECT_EQ(first->GetLoadedPath().View(), u"D:\\pages\\img\\pump.png");
    EXPECT_EQ(first->GetImage(), pump.Get());
    EXPECT_EQ(second->GetFilePath().View(), u"C:\\icons\\valve.gif");
    EXPECT_EQ(second->GetRotation(), 45.0f);
    EXPECT_EQ(second->GetImage(), nullptr);
    EXPECT_TRUE(second->GetLoadedPath().IsEmpty());
    EXPECT_EQ(third->GetFilePath().View(), u"D:\\shared\\tank.png");

    // The getters above give absolute paths, yet the output has to match the file byte for byte,
    // so loading must not lose the way each path was spelled there.
    EXPECT_EQ(WriteProject(root.Get(), ShapeTests::kShapePagePath), AsString(bytes));
}

TEST(ImagePathTest, ThemeSuffixesAreRemovedOnlyForThemeNames)
{
    // A suffix counts only at the end of the file name, before the extension if there is one, and
    // in either case of letters: PUMP_day.PNG becomes PUMP.PNG. A theme name in a folder stays,
    // and so does an ending such as _small that names no theme. From a_b_Dawn.gif only the last
    // part goes, which leaves a_b.gif.
    const struct {
        const char16_t* written;
        const char16_t* stored;
    } cases[] = {
        {u"pump_Night.png", u"pump.png"},
        {u"C:\\img\\PUMP_day.PNG", u"C:\\img\\PUMP.PNG"},
        {u"pump_small.png", u"pump_small.png"},
        {u"pump.png", u"pump.png"},
        {u"C:\\a_Night\\pump.png", u"C:\\a_Night\\pump.png"},
        {u"pump_Dusk", u"pump"},
        {u"a_b_Dawn.gif", u"a_b.gif"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Image::RemoveThemeSuffix(StringBuffer(entry.written)).View(), std::u16string_view(entry.stored));
    // Theme 4 adds _Night, theme 1 adds _Day and theme 0 adds nothing. The dot in the folder x.y
    // must not be taken for the start of an extension; the next line has no other dot, so there
    // the suffix goes to the very end.
    EXPECT_EQ(Image::GetThemedPath(StringBuffer(u"C:\\x.y\\pump.png"), 4).View(), u"C:\\x.y\\pump_Night.png");
    EXPECT_EQ(Image::GetThemedPath(StringBuffer(u"C:\\x.y\\pump"), 1).View(), u"C:\\x.y\\pump_Day");
    EXPECT_EQ(Image::GetThemedPath(StringBuffer(u"pump.png"), 0).View(), u"pump.png");
    // A name that is all extension gets the suffix first.
    EXPECT_EQ(Image::GetThemedPath(StringBuffer(u".png"), 4).View(), u"_Night.png");
    // Only the last dot starts the extension, however many the name has, and a forward slash ends
    // the folder as well.
    EXPECT_EQ(Image::GetThemedPath(StringBuffer(u"a/pump.very.long.extension.png"), 1).View(),
              u"a/pump.very.long.extension_Day.png");
}

class ImageTest : public ShapeTests::ShownShapeTest<Image> {
protected:
    ImageTest()
    {
        shape->SetBounds({10, 20, 100, 50}, false);
        // The failure message shows paths relative to this project's folder, D:\pages, so the
        // tests that compare its text depend on this value.
        project.path = StringBuffer(u"D:\\pages\\p.vemx");
    }
    void Tick(uint64_t clockMs) { RaiseEvent<AnimationTickEvent>(application.GetAnimationTickEventSource(), clockMs); }
    void ChangeTheme(int32_t theme)
    {
        // Set before the event is raised, so that a listener sees the same theme whether it reads
        // the event or asks the application.
        application.selectedTheme = theme;
        RaiseEvent<SelectedThemeChangedEvent>(application.GetFlashEventSource(), theme);
    }
};

TEST_F(ImageTest, LoadsTheSelectedThemesVariantAndFallsBackToThePlainFile)
{
    const auto plain = TestSupport::FakeImage::Make(10, 10);
    const auto night = TestSupport::FakeImage::Make(10, 10);
    application.images[u"D:\\pages\\pump.png"] = plain;
    application.images[u"D:\\pages\\pump_Night.png"] = night;
    application.selectedTheme = 4;
    ShapeTests::PropertyEventLog log(shape.Get());

    // The suffix is taken off for storing and the one of the selected theme is put on for loading.
    // Both are _Night here, so the loaded path equals the argument while the file path does not.
    shape->SetFilePath(StringBuffer(u"D:\\pages\\pump_Night.png"));
    EXPECT_EQ(shape->GetFilePath().View(), u"D:\\pages\\pump.png");
    EXPECT_EQ(shape->GetLoadedPath().View(), u"D:\\pages\\pump_Night.png");
    EXPECT_EQ(shape->GetImage(), night.Get());
    // The picture is loaded while the file path is still changing, so the LoadedPath pair lies
    // inside the FilePath pair.
    EXPECT_EQ(log.events, (std::vector<std::string>{"+FilePath", "+LoadedPath", "LoadedPath", "FilePath"}));
    ASSERT_FALSE(project.invalidations.empty());
    EXPECT_TRUE(project.invalidations.back().points.empty()); // the whole window

    // The same path again changes nothing.
    log.events.clear();
    // Spelled differently from the first call, but equal to what that call stored once the suffix
    // was gone.
    shape->SetFilePath(StringBuffer(u"D:\\pages\\pump.png"));
    EXPECT_TRUE(log.events.empty());

    // Day has no variant of its own: the plain file is taken.
    ChangeTheme(1);
    EXPECT_EQ(shape->GetLoadedPath().View(), u"D:\\pages\\pump.png");
    EXPECT_EQ(shape->GetImage(), plain.Get());
    EXPECT_EQ(log.events, (std::vector<std::string>{"+LoadedPath", "LoadedPath"}));
    // A third reference would mean that the element still holds the picture of the theme it has
    // left.
    EXPECT_EQ(night->RefCount(), 2); // the test and the host's table
    ChangeTheme(4);
    EXPECT_EQ(shape->GetImage(), night.Get());
}

TEST_F(ImageTest, DrawsTheFrameStretchedIntoItsRectangle)
{
    const auto picture = TestSupport::FakeImage::Make(16, 16);
    application.images[u"D:\\pages\\pump.png"] = picture;
    shape->SetFilePath(StringBuffer(u"D:\\pages\\pump.png"));
    std::vector<TestSupport::RendererCall> calls = DrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "DrawImage");
    EXPECT_EQ(calls[0].image, picture.Get());
    EXPECT_EQ(calls[0].rect, (Rect{10, 20, 100, 50}));
    // The width recorded for DrawImage is not the picture's size: the rectangle is 100 wide, while
    // this value is 1 and falls to 0.2 in a dimmed context.
    EXPECT_EQ(calls[0].width, 1.0f);

    context.dimmed = true;
    calls = DrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].width, 0.2f);
}

TEST_F(ImageTest, FlashingPictureBlinksUnlessSteadyOn)
{
    application.images[u"D:\\pages\\pump.png"] = TestSupport::FakeImage::Make(16, 16);
    shape->SetFilePath(StringBuffer(u"D:\\pages\\pump.png"));
    shape->SetFlash(true);
    context.flashPhaseOn = false;
    EXPECT_TRUE(DrawCalls().empty());
    context.flashPhaseOn = true;
    EXPECT_EQ(DrawCallNames(), (std::vector<std::string>{"DrawImage"}));
    // Fast flashing follows a phase of its own, so flashPhaseOn, still true here, no longer makes
    // the picture visible.
    shape->SetFlashFast(true);
    EXPECT_TRUE(DrawCalls().empty()); // the fast phase is off
    shape->SetFlashSteadyOn(true);
    // Now both phases are off, and steady on has to win over each of them.
    context.flashPhaseOn = false;
    EXPECT_EQ(DrawCallNames(), (std::vector<std::string>{"DrawImage"}));
}

TEST_F(ImageTest, AnimatedPictureStepsEverySeventyMillisecondsAndWraps)
{
    application.images[u"D:\\pages\\anim.gif"] = TestSupport::FakeImage::Make(16, 16, 10);
    shape->SetFilePath(StringBuffer(u"D:\\pages\\anim.gif"));
    // The frame follows from the clock, not from the number of ticks: 699 / 70 gives 9, straight
    // after frame 1, and 700 / 70 gives 10, which wraps to 0 with ten frames. A tick within the
    // same 70 ms must not cause a redraw.
    const struct {
        int64_t clockMs;
        uint32_t frame;
        bool redrawn;
    } steps[] = {{0, 0, false},  {69, 0, false}, {70, 1, true}, {139, 1, false},
                 {699, 9, true}, {700, 0, true}, {770, 1, true}};
    for (const auto& step : steps) {
        project.invalidations.clear();
        Tick(step.clockMs);
        EXPECT_EQ(shape->GetFrameIndex(), step.frame) << step.clockMs;
        EXPECT_EQ(!project.invalidations.empty(), step.redrawn) << step.clockMs;
    }
    EXPECT_EQ(DrawCalls().at(0).lightingAlpha, 1u); // the frame index drawn
}

TEST_F(ImageTest, StillPictureNeverRedrawsOnTicks)
{
    application.images[u"D:\\pages\\pump.png"] = TestSupport::FakeImage::Make(16, 16);
    shape->SetFilePath(StringBuffer(u"D:\\pages\\pump.png"));
    // Setting the path invalidates too, so that has to be cleared before the ticks are judged.
    project.invalidations.clear();
    // 29 ticks up to 980 ms, crossing the 70 ms step 14 times, so an animated picture would have
    // asked for redraws.
    for (int64_t clock = 0; clock < 1000; clock += 35)
        Tick(clock);
    EXPECT_TRUE(project.invalidations.empty());
}

TEST_F(ImageTest, MissingPictureShowsTheMessageWithoutRetryingOnRepaint)
{
    application.selectedTheme = 0; // no theme chosen yet
    shape->SetFilePath(StringBuffer(u"D:\\pages\\b.png"));
    EXPECT_EQ(shape->GetImage(), nullptr);
    EXPECT_TRUE(shape->GetLoadedPath().IsEmpty());
    // Kept before the first repaint, to show at the end that drawing has not asked for the file
    // again.
    const int requests = application.imageRequests[u"D:\\pages\\b.png"];
    EXPECT_EQ(requests, 2); // the themed path and the plain one, here the same

    for (int i = 0; i < 3; ++i) {
        const std::vector<TestSupport::RendererCall> calls = DrawCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].name, "DrawTextLayout");
        EXPECT_EQ(calls[0].argb, 0xFFFF0000u);
        EXPECT_EQ(calls[1].name, "DrawRectangle");
        EXPECT_EQ(calls[1].rect, (Rect{10, 20, 100, 50}));
        EXPECT_EQ(calls[1].width, 1.0f);
        EXPECT_EQ(calls[1].argb, table->GetArgbDimmed(Color::Foreground, true, 0));
    }
    // Three repaints but one request: the message's layout is made once and then reused.
    ASSERT_EQ(application.textFormatRequests.size(), 1u);
    EXPECT_EQ(application.textFormatRequests[0].text, u"Can't load b.png");
    EXPECT_EQ(application.textFormatRequests[0].font, Font::GetMessageFont());
    EXPECT_EQ(application.imageRequests[u"D:\\pages\\b.png"], requests);

    // No subscription while nothing is loaded.
    project.invalidations.clear();
    Tick(70);
    EXPECT_TRUE(project.invalidations.empty());
}

// An element whose load failed must go on listening for theme changes, or it could never pick up a
// picture that exists for another theme only.
TEST_F(ImageTest, PictureOnlyAThemeHasIsLoadedWhenThatThemeIsChosen)
{
    const auto night = TestSupport::FakeImage::Make(10, 10);
    application.images[u"D:\\pages\\pump_Night.png"] = night;
    application.selectedTheme = 1;
    shape->SetFilePath(StringBuffer(u"D:\\pages\\pump.png"));
    EXPECT_EQ(shape->GetImage(), nullptr);
    EXPECT_EQ(DrawCallNames(), (std::vector<std::string>{"DrawTextLayout", "DrawRectangle"}));

    project.invalidations.clear();
    ChangeTheme(4);
    EXPECT_EQ(shape->GetLoadedPath().View(), u"D:\\pages\\pump_Night.png");
    EXPECT_EQ(shape->GetImage(), night.Get());
    EXPECT_EQ(DrawCallNames(), (std::vector<std::string>{"DrawImage"}));
    ASSERT_FALSE(project.invalidations.empty());
    EXPECT_TRUE(project.invalidations.back().points.empty()); // the whole window

    // Back in a theme without it, the message again, and the way back stays open.
    ChangeTheme(1);
    EXPECT_EQ(shape->GetImage(), nullptr);
    ChangeTheme(4);
    EXPECT_EQ(shape->GetImage(), night.Get());
}

TEST_F(ImageTest, MessageNamesTheThemedPathAndKeepsAPathElsewhereAbsolute)
{
    application.selectedTheme = 1;
    shape->SetFilePath(StringBuffer(u"D:\\pages\\img\\b.png"));
    // The message is laid out only when drawn, so without this call the first path would leave no
    // request behind.
    DrawCalls();
    shape->SetFilePath(StringBuffer(u"E:\\b.png"));
    DrawCalls();
    ASSERT_EQ(application.textFormatRequests.size(), 2u);
    EXPECT_EQ(application.textFormatRequests[0].text, u"Can't load img\\b_Day.png");
    EXPECT_EQ(application.textFormatRequests[1].text, u"Can't load E:\\b_Day.png");
}

TEST_F(ImageTest, ReleasesThePictureAndItsSubscriptionsWhenDestroyed)
{
    // Four frames make the picture animated, so the element listens for ticks as well as for theme
    // changes.
    const auto picture = TestSupport::FakeImage::Make(16, 16, 4);
    application.images[u"D:\\pages\\anim.gif"] = picture;
    shape->SetFilePath(StringBuffer(u"D:\\pages\\anim.gif"));
    EXPECT_EQ(picture->RefCount(), 3); // the test, the host's table and the element
    // The parent and the fixture each hold the element; both have to let go before it is destroyed
    // and gives up the picture.
    root->RemoveChild(shape.Get());
    shape = nullptr;
    EXPECT_EQ(picture->RefCount(), 2);
    // A subscription left behind would call into the destroyed element here.
    Tick(70); // nobody listens any more
}

} // namespace
