/*
 * Checks how a frame shows another page inside itself: loading and reloading the page, passing
 * exported property values in, drawing it scaled, and forwarding mouse input and data bindings.
 * Tests put page files into a fake application and either load an outer page that contains a frame
 * or create a FrameElement and set its path. Values travel from an exported property on the frame
 * to each inner element bound to that name, and survive when the inner page is dropped and loaded
 * again. Failures such as a missing file, bad encoding, recursion or too many objects must stay
 * visible at the frame without harming the outer page.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"
#include "Mimics/DrawingLib/Elements/FrameTestSupport.h"
#include "Mimics/DrawingLib/Xml/XmlTestSupport.h"

#include "Mimics/DrawingLib/Bindings/FrameBinding.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>

using namespace Drawing;
using namespace FrameTests;

namespace {

const char16_t kMainPath[] = u"C:\\Pages\\Main.vemx";
const char16_t kValvePath[] = u"C:\\Pages\\Valve.vemx";

class FrameTest : public testing::Test {
protected:
    FrameTest()
    {
        // Both rectangles bind to the one exported name Size, the first with its Width of 10 and
        // the second with its Height of 40. The differing numbers show which of them supplied a
        // value.
        application.files[kValvePath]
            = PageFile("Width=\"100\" Height=\"50\"",
                       BoundRectangle("X=\"1\" Width=\"10\" Height=\"20\"", "Width", "Size")
                           + BoundRectangle("X=\"2\" Width=\"30\" Height=\"40\"", "Height", "Size"));
    }
    // A page still attached is detached while the project exists. The root is null in tests that
    // never call LoadMain, hence the first check.
    ~FrameTest() override
    {
        if (_root && _root->GetProjectOrFrame() != nullptr)
            _root->DetachProjectOrFrame(&project);
    }

    // The outer page with one frame, attached to the project.
    FrameElement* LoadMain(const std::string& frameAttributes)
    {
        // The frame's attributes are inserted as given. A relative path in them is resolved
        // against the main page, so Valve.vemx becomes the full valve path.
        application.files[kMainPath] = Bytes(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"640\" Height=\"480\">\r\n"
            "\t<Children>\r\n\t\t<Frame "
            + frameAttributes + "/>\r\n\t</Children>\r\n</ProjectRootElement>\r\n");
        // Some tests load the main page several times in a loop, so the previous page is detached
        // before its reference is replaced.
        if (_root && _root->GetProjectOrFrame() != nullptr)
            _root->DetachProjectOrFrame(&project);
        _root = LoadPage(application.files[kMainPath], kMainPath);
        project.path = StringBuffer(kMainPath);
        project.root = _root.Get();
        _root->AttachProjectOrFrame(&project);
        return ChildAt<FrameElement>(_root.Get(), 0);
    }
    uint32_t MainLoadErrorLine() const { return _root->GetLoadErrorLine(); }

    // Looks the property up by name and expects a coordinate-typed descriptor. If there is none,
    // the failure is recorded and -1 returned, so the test goes on without using a null pointer.
    static float ExportedFloat(Frame* frame, const char16_t* name)
    {
        const std::u16string_view view(name);
        auto* pd = dynamic_cast<TypedValuePropertyDescriptor<CoordPDTraits>*>(
            frame->FindPropertyDescriptor(view.data(), view.data() + view.size()));
        EXPECT_NE(pd, nullptr);
        return pd != nullptr ? pd->GetValue(frame) : -1.0f;
    }

    TestSupport::FakeDrawingApplication application;
    TestSupport::FakeProjectOrFrame project;

private:
    ObjectRef<ProjectRootElement> _root;
};

TEST_F(FrameTest, RegisteredTypesAndFrameBindingDisplayName)
{
    const auto find = [](std::u16string_view name) {
        return TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
    };
    // The registered names differ from the class names: FrameBase finds Frame, and Frame finds
    // FrameElement. The base has no factory, so its type descriptor offers no way to create one.
    EXPECT_EQ(find(u"FrameBase"), &Frame::StaticType);
    EXPECT_EQ(find(u"Frame"), &FrameElement::StaticType);
    EXPECT_EQ(find(u"FrameBinding"), &FrameBinding::StaticType);
    EXPECT_EQ(Frame::StaticType.GetFactory(), nullptr);

    auto binding = MakeObject<FrameBinding>();
    binding->SetExportedPropertyName(StringBuffer(u"Speed"));
    EXPECT_EQ(binding->GetDisplayName().View(), u"FrameProp Speed");
}

TEST_F(FrameTest, OuterValueReachesEveryBoundInnerElementInAnyAttributeOrder)
{
    // In the first order Size is read before the path, when no page exports it yet, so it must be
    // kept and applied at loading. In the second order the property already exists. Both must end
    // in the same state.
    for (const std::string attributes : {"Size=\"33\" X=\"10\" Width=\"200\" Height=\"100\" Path=\"Valve.vemx\"",
                                         "Path=\"Valve.vemx\" X=\"10\" Width=\"200\" Height=\"100\" Size=\"33\""}) {
        SCOPED_TRACE(attributes);
        FrameElement* frame = LoadMain(attributes);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetFramePath().View(), kValvePath);
        RootElement* inner = frame->GetInnerRootElement();
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(frame->GetExportedPDs().size(), 1u) << "two bindings of one name share one property";
        EXPECT_EQ(ExportedFloat(frame, u"Size"), 33.0f);
        EXPECT_EQ(ChildAt<Rectangle>(inner, 0)->GetWidth(), 33.0f);
        EXPECT_EQ(ChildAt<Rectangle>(inner, 1)->GetHeight(), 33.0f);

        // A later outer write reaches both again, through the same descriptor.
        auto* pd = dynamic_cast<TypedValuePropertyDescriptor<CoordPDTraits>*>(frame->GetExportedPDs()[0].get());
        ASSERT_NE(pd, nullptr);
        pd->SetValue(frame, 7.0f);
        EXPECT_EQ(ChildAt<Rectangle>(inner, 0)->GetWidth(), 7.0f);
        EXPECT_EQ(ChildAt<Rectangle>(inner, 1)->GetHeight(), 7.0f);
    }
}

TEST_F(FrameTest, FirstFrameBindingSeedsTheExportedValue)
{
    // No Size is given here, so the value has to come from the page. Without the shared property
    // the second rectangle would keep its own Height of 40.
    FrameElement* frame = LoadMain("Width=\"200\" Height=\"100\" Path=\"Valve.vemx\"");
    ASSERT_NE(frame, nullptr);
    RootElement* inner = frame->GetInnerRootElement();
    ASSERT_NE(inner, nullptr);
    // The first rectangle's Width seeds the value; the second follows it.
    EXPECT_EQ(ExportedFloat(frame, u"Size"), 10.0f);
    EXPECT_EQ(ChildAt<Rectangle>(inner, 0)->GetWidth(), 10.0f);
    EXPECT_EQ(ChildAt<Rectangle>(inner, 1)->GetHeight(), 10.0f);
}

TEST_F(FrameTest, ExportedValueOfOneFrameIsNotAnothersEvenThroughItsDescriptor)
{
    // These frames belong to no page, so the paths are set in full.
    auto first = MakeObject<FrameElement>();
    auto second = MakeObject<FrameElement>();
    first->SetPath(StringBuffer(kValvePath));
    second->SetPath(StringBuffer(kValvePath));
    ASSERT_EQ(first->GetExportedPDs().size(), 1u);
    auto* pd = dynamic_cast<TypedValuePropertyDescriptor<CoordPDTraits>*>(first->GetExportedPDs()[0].get());
    ASSERT_NE(pd, nullptr);
    // Both frames export Size but each has its own descriptor. Given the first frame's descriptor,
    // the second frame answers with its own one of that name.
    EXPECT_EQ(second->ResolveExportedPD(pd), second->GetExportedPDs()[0].get());
    // The descriptor comes from the first frame but the object passed is the second, and the
    // object decides: the second frame goes to 55 while the first keeps the 10 seeded by its page.
    pd->SetValue(second.Get(), 55.0f);
    EXPECT_EQ(ExportedFloat(second.Get(), u"Size"), 55.0f);
    EXPECT_EQ(ExportedFloat(first.Get(), u"Size"), 10.0f);
    EXPECT_EQ(ChildAt<Rectangle>(second->GetInnerRootElement(), 0)->GetWidth(), 55.0f);
    EXPECT_EQ(ChildAt<Rectangle>(first->GetInnerRootElement(), 0)->GetWidth(), 10.0f);
    first->SetPath(StringBuffer());
    second->SetPath(StringBuffer());
}

TEST_F(FrameTest, UnloadKeepsTheExportedValueAsAKeptAttributeAndReloadRestoresIt)
{
    auto frame = MakeObject<FrameElement>();
    frame->SetPath(StringBuffer(kValvePath));
    ASSERT_EQ(frame->GetExportedPDs().size(), 1u);
    auto* pd = dynamic_cast<TypedValuePropertyDescriptor<CoordPDTraits>*>(frame->GetExportedPDs()[0].get());
    // The value 12.5 differs from the seed of 10, so finding it after the reload proves that it
    // was kept and not seeded anew.
    pd->SetValue(frame.Get(), 12.5f);

    // Clearing the path drops the page and its exported descriptors. The value stays on the frame
    // as text under the same name, in the form of an attribute that no known property claims.
    frame->SetPath(StringBuffer());
    EXPECT_TRUE(frame->GetExportedPDs().empty());
    auto* missing = dynamic_cast<MissingValuePropertyDescriptor*>(
        frame->FindPropertyDescriptor(std::u16string_view(u"Size").data(), std::u16string_view(u"Size").data() + 4));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetText().View(), u"12.5");

    frame->SetPath(StringBuffer(kValvePath));
    ASSERT_EQ(frame->GetExportedPDs().size(), 1u);
    EXPECT_EQ(ExportedFloat(frame.Get(), u"Size"), 12.5f);
    // The restored value also reaches the inner elements, not just the frame's own property.
    EXPECT_EQ(ChildAt<Rectangle>(frame->GetInnerRootElement(), 1)->GetHeight(), 12.5f);
    frame->SetPath(StringBuffer());
}

TEST_F(FrameTest, ChangedFileShowsTheNewContentAndKeepsTheOuterValue)
{
    FrameElement* frame = LoadMain("Size=\"33\" Width=\"200\" Height=\"100\" Path=\"Valve.vemx\"");
    ASSERT_NE(frame, nullptr);
    // Loading a page that exists sets up one watch on its full path, and that watch is what the
    // notification below goes through.
    ASSERT_EQ(application.fileWatches.size(), 1u);
    EXPECT_EQ(application.fileWatches[0].path, kValvePath);
    ASSERT_EQ(frame->GetInnerRootElement()->GetChildren().size(), 2u);

    // The new page has three rectangles where the old one had two, with widths of 1, 2 and 3. A
    // width of 33 on each can therefore come only from the outer value.
    application.files[kValvePath]
        = PageFile("Width=\"100\" Height=\"50\"",
                   BoundRectangle("Width=\"1\"", "Width", "Size") + BoundRectangle("Width=\"2\"", "Width", "Size")
                       + BoundRectangle("Width=\"3\"", "Width", "Size"));
    application.NotifyFileChanged(kValvePath);

    RootElement* inner = frame->GetInnerRootElement();
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetChildren().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ChildAt<Rectangle>(inner, i)->GetWidth(), 33.0f);
    EXPECT_EQ(application.fileWatches.size(), 1u) << "the watch stays";

    // The same path again does not reload, even after a change on disk.
    const int reads = application.fileReads[kValvePath];
    frame->SetPath(StringBuffer(kValvePath));
    EXPECT_EQ(application.fileReads[kValvePath], reads);
}

TEST_F(FrameTest, InnerPageThatIsNoUtf8FailsAloneAndTheOuterPageLoads)
{
    const std::vector<uint8_t> latin1 = XmlTests::ReadDataFile("frame-inner-page-latin1.vemx");
    // The good page is copied first, because the first case overwrites its entry and the second
    // case needs it back.
    const std::vector<uint8_t> utf8 = application.files[kValvePath];
    struct Case {
        const char* name;
        bool atFirstLoad;
    };
    for (const Case& c : {Case{"at the first load", true}, Case{"rewritten while shown", false}}) {
        SCOPED_TRACE(c.name);
        // A new reporter for each case keeps reports apart. It must stay empty, since an
        // unreadable inner page is an ordinary load error and not a fatal one.
        TestSupport::RecordingFatalReporter reports;
        application.files[kValvePath] = c.atFirstLoad ? latin1 : utf8;
        FrameElement* frame = LoadMain("Width=\"200\" Height=\"100\" Path=\"Valve.vemx\"");
        ASSERT_NE(frame, nullptr);
        // In the second case the frame first shows the good page, and only the change notification
        // brings in the bad bytes.
        if (!c.atFirstLoad) {
            application.files[kValvePath] = latin1;
            application.NotifyFileChanged(kValvePath);
        }
        EXPECT_EQ(MainLoadErrorLine(), 0u);
        ASSERT_NE(frame->GetInnerRootElement(), nullptr);
        EXPECT_EQ(frame->GetErrorLine(), 1u);
        // There is still an inner root but it is empty, even when two rectangles were shown before
        // the rewrite.
        EXPECT_TRUE(frame->GetInnerRootElement()->GetChildren().empty());
        EXPECT_TRUE(reports.Empty());
    }
}

TEST_F(FrameTest, InnerPagesCountAgainstTheObjectLimitOfTheOuterLoad)
{
    // Frames of frames would multiply a small file into endless objects.
    const XmlTests::ObjectLimitGuard limit(10);
    application.files[kValvePath]
        = PageFile("Width=\"100\" Height=\"50\"", "\t\t<Rectangle/>\r\n\t\t<Rectangle/>\r\n\t\t<Rectangle/>\r\n");
    const std::string frame = "\t\t<Frame Width=\"50\" Height=\"20\" Path=\"Valve.vemx\"/>\r\n";
    const ObjectRef<ProjectRootElement> root
        = LoadPage(PageFile("Width=\"640\" Height=\"480\"", frame + frame + frame + frame), kMainPath);
    // Three frames of four objects each and one more object reach the limit.
    EXPECT_EQ(root->GetLoadErrorLine(), 7u);
    ASSERT_EQ(root->GetChildren().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        FrameElement* inner = ChildAt<FrameElement>(root.Get(), i);
        ASSERT_NE(inner, nullptr);
        ASSERT_NE(inner->GetInnerRootElement(), nullptr);
        EXPECT_EQ(inner->GetErrorLine(), i < 2 ? 0u : 5u);
        EXPECT_EQ(inner->GetInnerRootElement()->GetChildren().size(), i < 2 ? 3u : 1u);
    }
}

// Only frame bindings are answered by the frame itself. Other kinds have to end up at the project,
// although the element sits in an inner page.
TEST_F(FrameTest, InnerNonFrameBindingsGoOnToTheOuterDataProvider)
{
    FrameElement* frame = LoadMain("Width=\"200\" Height=\"100\" Path=\"Valve.vemx\"");
    ASSERT_NE(frame, nullptr);
    Rectangle* rectangle = ChildAt<Rectangle>(frame->GetInnerRootElement(), 0);
    auto binding = DrawingTests::MakeBinding<FloatPDTraits>(u"X");
    rectangle->AppendBinding(binding.Get());
    EXPECT_NE(std::find(project.registered.begin(), project.registered.end(), binding.Get()), project.registered.end());
    EXPECT_TRUE(frame->AnyBindingRegistered());

    // The added binding is last, behind the rectangle's own frame binding, so count minus one
    // removes the right one. Removing it must also take it off the project's list.
    rectangle->RemoveBindingAt(rectangle->GetBindingCount() - 1);
    EXPECT_EQ(std::find(project.registered.begin(), project.registered.end(), binding.Get()), project.registered.end());
}

TEST_F(FrameTest, SelfFramingPageShowsTheRecursionTextAtTheInnerLevel)
{
    const char16_t selfPath[] = u"C:\\Pages\\Self.vemx";
    application.files[selfPath]
        = PageFile("Width=\"100\" Height=\"50\"", "\t\t<Frame Width=\"50\" Height=\"20\" Path=\"Self.vemx\"/>\r\n");
    // Through another page, too: A frames B, B frames A.
    application.files[u"C:\\Pages\\A.vemx"]
        = PageFile("Width=\"100\" Height=\"50\"", "\t\t<Frame Width=\"50\" Height=\"20\" Path=\"B.vemx\"/>\r\n");
    application.files[u"C:\\Pages\\B.vemx"]
        = PageFile("Width=\"100\" Height=\"50\"", "\t\t<Frame Width=\"50\" Height=\"20\" Path=\"A.vemx\"/>\r\n");

    // The number is how many levels load before the path repeats. With Self.vemx the frame loads
    // the page and the frame inside it already repeats, so the depth is 1. With A.vemx the page A
    // loads, then B, and the frame in B asks for A again, so the depth is 2.
    for (const auto& [path, depth] : {std::pair{selfPath, 1}, std::pair{u"C:\\Pages\\A.vemx", 2}}) {
        auto frame = MakeObject<FrameElement>();
        frame->SetSize(100.0f, 50.0f, false);
        frame->SetPath(StringBuffer(path));
        Frame* level = frame.Get();
        for (int i = 0; i < depth; ++i) {
            ASSERT_NE(level->GetInnerRootElement(), nullptr);
            EXPECT_FALSE(level->IsRecursive());
            level = ChildAt<FrameElement>(level->GetInnerRootElement(), 0);
            ASSERT_NE(level, nullptr);
        }
        // The repeating frame loads nothing, which is what ends the nesting. The levels above it
        // are ordinary frames that hold a page.
        EXPECT_TRUE(level->IsRecursive());
        EXPECT_EQ(level->GetInnerRootElement(), nullptr);

        TestSupport::RecordingRenderer renderer;
        // Requests from the previous pass are dropped so that the count of one belongs to this
        // draw.
        application.textFormatRequests.clear();
        level->Draw(renderer, DrawContext{});
        ASSERT_EQ(application.textFormatRequests.size(), 1u);
        EXPECT_EQ(application.textFormatRequests[0].text, u"Recursive Frame!");
        ASSERT_EQ(renderer.CallsNamed("DrawTextLayout").size(), 1u);
        // The colour is in alpha, red, green, blue order, so this is opaque red.
        EXPECT_EQ(renderer.CallsNamed("DrawTextLayout")[0].argb, 0xFFFF0000u);
        frame->SetPath(StringBuffer());
    }
}

TEST_F(FrameTest, MissingFileShowsCouldNotLoadAndGetsNoWatch)
{
    auto frame = MakeObject<FrameElement>();
    frame->SetSize(100.0f, 50.0f, false);
    frame->SetPath(StringBuffer(u"C:\\Pages\\Nowhere.vemx"));
    // A missing file leaves no inner root at all, unlike a file that was read but holds errors.
    // Drawing then shows the path that failed, laid out within the frame's width of 100.
    EXPECT_EQ(frame->GetInnerRootElement(), nullptr);
    EXPECT_TRUE(application.fileWatches.empty());
    TestSupport::RecordingRenderer renderer;
    frame->Draw(renderer, DrawContext{});
    ASSERT_EQ(application.textFormatRequests.size(), 1u);
    EXPECT_EQ(application.textFormatRequests[0].text, u"Could not load\r\nC:\\Pages\\Nowhere.vemx");
    EXPECT_EQ(application.textFormatRequests[0].font._name.View(), u"Microsoft Sans Serif");
    EXPECT_EQ(application.textFormatRequests[0].maxWidth, 100.0f);
}

TEST_F(FrameTest, MissingFileFallsBackToItsTemplate)
{
    // Only the template file exists. The requested path has Setup\Station7 where the template has
    // Template, so a loaded page with two children can only be the template's.
    application.files[u"D:\\S\\Template\\Mimics\\Valve.vemx"] = application.files[kValvePath];
    auto frame = MakeObject<FrameElement>();
    frame->SetPath(StringBuffer(u"D:\\S\\Setup\\Station7\\Mimics\\Valve.vemx"));
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(frame->GetInnerRootElement()->GetChildren().size(), 2u);
    frame->SetPath(StringBuffer());
}

// A page that is there but does not read shows its load error, not the
// template's page.
TEST_F(FrameTest, AnUnreadablePageDoesNotFallBackToItsTemplate)
{
    const std::u16string own = u"D:\\S\\Setup\\Station7\\Mimics\\Valve.vemx";
    const std::u16string shared = u"D:\\S\\Template\\Mimics\\Valve.vemx";
    application.files[shared] = application.files[kValvePath];
    application.files[own] = application.files[kValvePath];
    // The page's own file exists but cannot be read. Treating that as missing would show the
    // shared page and hide the fault, so the shared file's read count must stay 0.
    application.unreadableFiles.insert(own);
    auto frame = MakeObject<FrameElement>();
    frame->SetSize(100.0f, 50.0f, false);
    frame->SetPath(StringBuffer(std::u16string_view(own)));
    EXPECT_EQ(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(application.fileReads[shared], 0);
    TestSupport::RecordingRenderer renderer;
    frame->Draw(renderer, DrawContext{});
    ASSERT_EQ(application.textFormatRequests.size(), 1u);
    EXPECT_EQ(application.textFormatRequests[0].text, u"Could not load\r\n" + own);
    frame->SetPath(StringBuffer());
}

TEST(FrameTemplatePathTest, ReplacesTheSetupFolderUpToMimics)
{
    // The part from Setup up to Mimics is replaced by Template, however many folders lie between.
    // The second row shows that the folder names match in either letter case, and that Template is
    // written with its capital while the rest keeps its spelling. The last two rows lack Setup or
    // Mimics and come back unchanged.
    const struct {
        const char16_t* path;
        const char16_t* expected;
    } cases[] = {
        {u"D:\\S\\Setup\\Station7\\Mimics\\Valve.vemx", u"D:\\S\\Template\\Mimics\\Valve.vemx"},
        {u"d:\\s\\setup\\x\\y\\mimics\\v.vemx", u"d:\\s\\Template\\mimics\\v.vemx"},
        {u"D:\\S\\Station7\\Mimics\\Valve.vemx", u"D:\\S\\Station7\\Mimics\\Valve.vemx"},
        {u"D:\\S\\Setup\\Station7\\Valve.vemx", u"D:\\S\\Setup\\Station7\\Valve.vemx"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Frame::GetTemplatePath(StringBuffer(entry.path)).View(), entry.expected);
}

TEST_F(FrameTest, EmptyInnerPageShowsNothingAndDividesByNothing)
{
    // The page width is 0, so a plain scale of 100 divided by 0 would be infinite. The rectangle
    // inside has a size of its own, which shows that the empty page is what suppresses it.
    application.files[u"C:\\Pages\\Empty.vemx"]
        = PageFile("Width=\"0\" Height=\"50\"", "\t\t<Rectangle Width=\"10\" Height=\"10\"/>\r\n");
    auto frame = MakeObject<FrameElement>();
    frame->SetSize(100.0f, 50.0f, false);
    frame->SetPath(StringBuffer(u"C:\\Pages\\Empty.vemx"));
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    // The transform is used for drawing and, inverted, for mouse positions, so it must stay finite
    // even without a usable page size.
    const Matrix transform = frame->GetInnerTransform();
    EXPECT_TRUE(std::isfinite(transform.m11) && std::isfinite(transform.m22));

    TestSupport::RecordingRenderer renderer;
    frame->Draw(renderer, DrawContext{});
    EXPECT_TRUE(renderer.CallsNamed("FillRectangle").empty());
    EXPECT_TRUE(renderer.CallsNamed("DrawRectangle").empty());
    Element* captured = nullptr;
    // The point 5, 5 would lie in the 10 by 10 rectangle if the page were shown unscaled, yet no
    // element may take the press.
    frame->OnMouseDown(nullptr, true, 5.0f, 5.0f, captured);
    EXPECT_EQ(captured, nullptr);
    frame->SetPath(StringBuffer());
}

TEST_F(FrameTest, DrawsTheInnerPageScaledIntoTheFrameWithOutlineOnlyInDesignView)
{
    // The page of 100 by 50 in a frame of 200 by 100 gives a scale of 2 in both directions, and
    // the frame's position supplies the shift of 10 and 20. These are the numbers of the matrix
    // looked for below.
    auto frame = MakeObject<FrameElement>();
    frame->SetBounds(Rect{10.0f, 20.0f, 200.0f, 100.0f}, false);
    frame->SetPath(StringBuffer(kValvePath));
    TestSupport::RecordingRenderer renderer;
    const ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    DrawContext context;
    context.colorTable = table.Get();
    context.designView = true;
    frame->Draw(renderer, context);
    // The frame's own outline, then the inner rectangles without design outlines.
    EXPECT_EQ(renderer.CallsNamed("FillRectangle").size(), 2u);
    // The first outline drawn must be the frame's own, in the outer coordinates. The two fills
    // belong to the two inner rectangles.
    const auto grid = renderer.CallsNamed("DrawRectangle");
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(grid[0].rect, (Rect{10.0f, 20.0f, 200.0f, 100.0f}));
    // Other transforms may be multiplied in during the draw, so the calls are searched for the
    // expected one without relying on its place.
    bool innerTransformApplied = false;
    for (const auto& call : renderer.CallsNamed("MultiplyTransform"))
        innerTransformApplied |= call.transform == Matrix(2.0f, 0.0f, 0.0f, 2.0f, 10.0f, 20.0f);
    EXPECT_TRUE(innerTransformApplied);
    EXPECT_TRUE(renderer.CurrentTransform().IsIdentity()) << "the transform is restored";
    frame->SetPath(StringBuffer());
}

TEST_F(FrameTest, ClickReachesTheInnerPageUnlessTheFrameIsLocked)
{
    application.files[u"C:\\Pages\\Keys.vemx"]
        = PageFile("Width=\"100\" Height=\"50\"", "\t\t<Button X=\"50\" Y=\"0\" Width=\"50\" Height=\"50\"/>\r\n");
    FrameElement* frame = LoadMain("X=\"10\" Y=\"20\" Width=\"200\" Height=\"100\" Path=\"Keys.vemx\"");
    ASSERT_NE(frame, nullptr);
    Element* button = ChildAt<Element>(frame->GetInnerRootElement(), 0);
    ASSERT_NE(button, nullptr);

    // The frame scales by 2 from 10, 20. The first press at 60, 70 is page point 25, 25, left of
    // the button that starts at x 50. The second at 160, 70 is page point 75, 25, inside the
    // button.
    Element* captured = nullptr;
    frame->OnMouseDown(nullptr, true, 60.0f, 70.0f, captured);
    EXPECT_EQ(captured, nullptr) << "left half: no element there";
    frame->OnMouseDown(nullptr, true, 160.0f, 70.0f, captured);
    EXPECT_EQ(captured, button) << "mapped by the inverse inner transform";
    frame->OnMouseUp(nullptr, true, 160.0f, 70.0f);
    // The button took the press, so it is sent its release directly as well, in page coordinates.
    // This ends the press before the locked case begins.
    button->OnMouseUp(nullptr, true, 60.0f, 25.0f);

    captured = nullptr;
    // The same point that reached the button before must now reach nothing, so the lock alone
    // makes the difference.
    frame->SetUserActionsLocked(true);
    frame->OnMouseDown(nullptr, true, 160.0f, 70.0f, captured);
    EXPECT_EQ(captured, nullptr);
    frame->SetUserActionsLocked(false);
}

TEST_F(FrameTest, InnerPageRootMayBeNamedAsAnyPageRoot)
{
    struct Case {
        const char* rootName;
        bool readWhole;
    };
    // The three page root names are read in full, while a root of another type gives an error
    // line. The frame has an inner root in every case, so the error line is what tells them apart.
    const Case cases[] = {
        {"RootElement", true},
        {"FrameRootElement", true},
        // A page as the program writes it; its page-only attributes are kept
        // without effect.
        {"ProjectRootElement", true},
        {"Rectangle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rootName);
        const std::string root = c.rootName;
        // The page carries a theme attribute, and the application's theme is set to a known value
        // beforehand so that the check at the end can show that the inner page did not change it.
        application.selectedTheme = ColorTable::kThemeDay;
        application.files[u"C:\\Pages\\Inner.vemx"]
            = Bytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<" + root
                    + " Width=\"100\" Height=\"50\" SelectedThemeTest=\"3\" ColorTableFile=\"Own.colortable\">\r\n"
                      "\t<Children>\r\n\t\t<Rectangle Width=\"10\" Height=\"20\"/>\r\n\t</Children>\r\n</"
                    + root + ">\r\n");
        auto frame = MakeObject<FrameElement>();
        frame->SetPath(StringBuffer(u"C:\\Pages\\Inner.vemx"));
        ASSERT_NE(frame->GetInnerRootElement(), nullptr);
        if (c.readWhole) {
            EXPECT_EQ(frame->GetErrorLine(), 0u);
            EXPECT_EQ(frame->GetInnerRootElement()->GetChildren().size(), 1u);
            EXPECT_EQ(frame->GetInnerRootElement()->GetWidth(), 100.0f);
        } else {
            EXPECT_NE(frame->GetErrorLine(), 0u);
        }
        EXPECT_EQ(application.selectedTheme, ColorTable::kThemeDay);
        frame->SetPath(StringBuffer());
    }
}

TEST_F(FrameTest, InnerPageHearsTheOuterProvidersWriteBracketAndNeverNamesItsTranslationTable)
{
    // The inner page names a translation table of its own, and the root must still report none
    // after loading.
    application.files[u"C:\\Pages\\Translated.vemx"]
        = PageFile("Width=\"100\" Height=\"50\" TranslationTableFile=\"Own.xlsx\"", "");
    FrameElement* frame = LoadMain("Width=\"200\" Height=\"100\" Path=\"Translated.vemx\"");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_TRUE(frame->GetInnerRootElement()->GetTranslationTableFile().IsEmpty());

    // The list is declared before the two connections and so outlives them, as the handlers write
    // to it through a plain pointer. The connections are kept in variables so that they last until
    // the events are raised.
    std::vector<std::string> heard;
    const EventConnection before = ConnectEventHandler<IDataProvider::BeforeWriteToBindingsEvent>(
        frame->GetBeforeWriteToBindingsEventSource(),
        [](void* context) { static_cast<std::vector<std::string>*>(context)->push_back("before"); }, &heard);
    const EventConnection after = ConnectEventHandler<IDataProvider::AfterWriteToBindingsEvent>(
        frame->GetAfterWriteToBindingsEventSource(),
        [](void* context) { static_cast<std::vector<std::string>*>(context)->push_back("after"); }, &heard);
    // The events are raised at the project but the handlers listen at the frame, so hearing them
    // shows that the frame passes both on, in the order in which they were raised.
    RaiseEvent<IDataProvider::BeforeWriteToBindingsEvent>(project.GetBeforeWriteToBindingsEventSource());
    RaiseEvent<IDataProvider::AfterWriteToBindingsEvent>(project.GetAfterWriteToBindingsEventSource());
    EXPECT_EQ(heard, (std::vector<std::string>{"before", "after"}));
}

} // namespace
