/*
 * Checks the root elements of pages and frames: their registered types and descriptors, what is
 * written to XML, and how a root passes attaching, detaching and flash ticks on to its tree. A
 * fake application supplies theme, files and flash events, and a fake project records redraw
 * requests and registered bindings. Attaching and detaching run in phases over the whole tree, so
 * the tests compare complete call sequences. Deliberate violations go to a recording reporter,
 * which lets the test continue and inspect the state afterwards.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"
#include "Mimics/DrawingLib/Elements/ElementTestTree.h"
#include "Mimics/DrawingLib/Xml/XmlTestSupport.h"

#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Events/FlashEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyChange.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Drawing;

namespace {

// Lists the descriptors a type declares itself, in their declared order. Those of its base are not
// included, which is why the list for FrameRootElement can be empty although RootElement has
// twelve.
std::vector<std::u16string> OwnDescriptorNames(const TypeDescriptor& type)
{
    std::vector<std::u16string> names;
    for (PropertyDescriptor* pd : type.GetDescriptors())
        names.emplace_back(pd->GetName());
    return names;
}

// The lookup takes a begin and end pointer, so the name needs no terminator. An unknown name would
// show as a mismatch in the ASSERT_EQ of the caller.
const TypeDescriptor* Registered(std::u16string_view name)
{
    return TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
}

// Counts the property events a root raises.
struct EventCounter {
    int changing = 0;
    int changed = 0;

    // The counter registers itself as the handlers' context, so it must stay at one address while
    // it lives. It does not own the source, which has to outlive it; declaring it after the root
    // ensures that.
    explicit EventCounter(Object* source)
        : _source(source)
    {
        AddEventHandler<PropertyChangingEvent>(_source, &OnChanging, this);
        AddEventHandler<PropertyChangedEvent>(_source, &OnChanged, this);
    }
    ~EventCounter()
    {
        // Removal repeats the handler and context used for registering; otherwise the source would
        // go on calling into a destroyed counter.
        RemoveEventHandler<PropertyChangingEvent>(_source, &OnChanging, this);
        RemoveEventHandler<PropertyChangedEvent>(_source, &OnChanged, this);
    }
    // A static function, because the event bus takes a plain function pointer; the instance comes
    // back through the context.
    static void OnChanging(void* context, Object*, const PropertyChange&)
    {
        ++static_cast<EventCounter*>(context)->changing;
    }
    static void OnChanged(void* context, Object*, const PropertyChange&)
    {
        ++static_cast<EventCounter*>(context)->changed;
    }

private:
    Object* _source;
};

class RootElementTest : public testing::Test {
protected:
    TestSupport::FakeDrawingApplication application;
    TestSupport::FakeProjectOrFrame project;
};

TEST_F(RootElementTest, RegisteredWithoutFactoryAndWithTheirOwnDescriptors)
{
    ASSERT_EQ(Registered(u"RootElement"), &RootElement::StaticType);
    ASSERT_EQ(Registered(u"ProjectRootElement"), &ProjectRootElement::StaticType);
    ASSERT_EQ(Registered(u"FrameRootElement"), &FrameRootElement::StaticType);
    EXPECT_EQ(RootElement::StaticType.GetBase(), &SizableRectangularElement::StaticType);
    EXPECT_EQ(ProjectRootElement::StaticType.GetBase(), &RootElement::StaticType);
    EXPECT_EQ(FrameRootElement::StaticType.GetBase(), &RootElement::StaticType);
    for (const TypeDescriptor* type :
         {&RootElement::StaticType, &ProjectRootElement::StaticType, &FrameRootElement::StaticType})
        EXPECT_EQ(type->GetFactory(), nullptr);

    EXPECT_EQ(OwnDescriptorNames(RootElement::StaticType),
              (std::vector<std::u16string>{u"Children", u"GridSpacing", u"ClipToBounds", u"CoordSysPlacement",
                                           u"PermissionLevelRequested", u"UserActionPasswordTimeout",
                                           u"TranslationTableFile", u"OnScreenNumpadFramePath",
                                           u"OnScreenKeyboardFramePath", u"VemxGraphVersion", u"X", u"Y"}));
    EXPECT_EQ(OwnDescriptorNames(ProjectRootElement::StaticType),
              (std::vector<std::u16string>{u"ColorTableFile", u"SelectedThemeTest"}));
    EXPECT_TRUE(OwnDescriptorNames(FrameRootElement::StaticType).empty());
    // Its value is taken from the host's selected theme, as the theme test below shows.
    EXPECT_FALSE(ProjectRootElement::SelectedThemeTestPD.HasDefaultValue());
    EXPECT_FALSE(RootElement::TranslationTableFilePD.IsSerializable());
}

TEST_F(RootElementTest, TranslationTableAndXYAreNeverWritten)
{
    auto root = MakeObject<ProjectRootElement>();
    RootElement::TranslationTableFilePD.SetValue(root.Get(), StringBuffer(u"D:\\t.xlsx"));
    RootElement::XPD.SetValueFromText(root.Get(), u"10", u"10" + 2);
    EXPECT_EQ(root->GetTranslationTableFile().View(), u"D:\\t.xlsx");
    // The text is accepted without an error, but a root has no position of its own and goes on
    // reporting 0.
    EXPECT_EQ(RootElement::XPD.GetValue(root.Get()), 0.0f);
    // The table path is held by the root, as checked above, yet the document has neither it nor X.
    // Properties still at their defaults are left out too, so the element is empty.
    EXPECT_EQ(XmlTests::WriteDocument(root.Get()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement/>\r\n");
}

TEST_F(RootElementTest, CentredCoordinatesStartInTheMiddle)
{
    auto root = MakeObject<FrameRootElement>();
    root->SetSize(200.0f, 100.0f, false);
    EXPECT_TRUE(root->GetChildTransform().IsIdentity());
    ContainerElement::CoordSysPlacementPD.SetValue(root.Get(), CoordSysPlacement::Center);
    // The centred system puts (0, 0) at half the size: 200 / 2 = 100 and 100 / 2 = 50. The clip
    // rectangle below still starts at the corner, so the placement must not shift it.
    const Vector origin = root->GetChildTransform().TransformPoint({0.0f, 0.0f});
    EXPECT_EQ(origin.x, 100.0f);
    EXPECT_EQ(origin.y, 50.0f);
    EXPECT_EQ(root->GetClipRect(), (Rect{0.0f, 0.0f, 200.0f, 100.0f}));
}

TEST_F(RootElementTest, OnlyTheFrameRootClips)
{
    auto page = MakeObject<ProjectRootElement>();
    auto frame = MakeObject<FrameRootElement>();
    // The casts to the common base let one list hold both kinds of root, and both receive the same
    // property write.
    for (RootElement* root : {static_cast<RootElement*>(page.Get()), static_cast<RootElement*>(frame.Get())})
        ContainerElement::ClipToBoundsPD.SetValue(root, true);
    // The written true has no effect on the page, whose container still answers false.
    EXPECT_FALSE(page->AsContainer()->GetClipToBounds());
    EXPECT_TRUE(frame->AsContainer()->GetClipToBounds());
}

TEST_F(RootElementTest, SelectedThemeTestMapsToTheHostTheme)
{
    struct WriteCase {
        float value;
        int32_t theme; // after writing, starting from Dawn
    };
    // The value is rounded with halves going up, then increased by one: -0.5 rounds to 0 and gives
    // theme 1, 2.5 rounds to 3 and gives theme 4. Results outside 1 to 4 are ignored: 3.5 would
    // give 5 and -0.6 would give 0, so both leave theme 2 in place.
    const WriteCase writes[]
        = {{-0.5f, 1}, {0.49f, 1}, {0.5f, 2}, {1.4f, 2}, {1.5f, 3}, {2.5f, 4}, {3.49f, 4}, {3.5f, 2}, {-0.6f, 2}};
    auto root = MakeObject<ProjectRootElement>();
    for (const WriteCase& c : writes) {
        SCOPED_TRACE(c.value);
        // Reset for each case, so that an ignored write shows as an unchanged 2 and not as the
        // result of the case before.
        application.selectedTheme = 2;
        ProjectRootElement::SelectedThemeTestPD.SetValue(root.Get(), c.value);
        EXPECT_EQ(application.selectedTheme, c.theme);
    }
    // Reading is the reverse, theme less one. Themes outside 1 to 4, here 0 and 7, read as 0.
    const std::pair<int32_t, float> reads[] = {{1, 0.0f}, {2, 1.0f}, {3, 2.0f}, {4, 3.0f}, {0, 0.0f}, {7, 0.0f}};
    for (const auto& [theme, value] : reads) {
        application.selectedTheme = theme;
        EXPECT_EQ(ProjectRootElement::SelectedThemeTestPD.GetValue(root.Get()), value) << theme;
    }
}

TEST_F(RootElementTest, SameColorTableFileTwiceReloadsNothing)
{
    const char16_t* path = u"D:\\tables\\plant.colortable";
    application.files[path] = XmlTests::ReadDataFile("colortables/plant.colortable");
    auto root = MakeObject<ProjectRootElement>();
    EventCounter events(root.Get());
    root->SetColorTableFile(StringBuffer(path));
    root->SetColorTableFile(StringBuffer(path));
    // The second call with an equal path must stop before the file is read and before either
    // event.
    EXPECT_EQ(application.fileReads[path], 1);
    EXPECT_EQ(events.changing, 1);
    EXPECT_EQ(events.changed, 1);

    root->SetColorTableFile(StringBuffer());
    EXPECT_EQ(root->GetSharedColorTableFile(), nullptr);
    root->SetColorTableFile(StringBuffer());
    // Going from a path to the empty one is a change and raises the second event; setting the
    // empty path again is not.
    EXPECT_EQ(events.changed, 2);
}

TEST_F(RootElementTest, AttachAndDetachFollowTheProject)
{
    TestSupport::FakePlayWindow window;
    project.playWindows = {&window};
    auto root = ElementTestTree::Make<ElementTestTree::Root>("R");
    auto box = ElementTestTree::Make<ElementTestTree::Box>("B");
    root->AppendChild(box.Get());
    // Building the tree may log as well, so the log is emptied to leave just the calls made by
    // attaching.
    ElementTestTree::Log().clear();

    root->AttachProjectOrFrame(&project);
    // Each phase runs through the whole tree, parent before child, before the next begins. The box
    // is therefore started before the root hears that it was added.
    EXPECT_EQ(ElementTestTree::Log(),
              (std::vector<std::string>{"R.Start", "B.Start", "R.Added", "B.Added", "R.Attach", "B.Attach"}));
    EXPECT_EQ(root->GetProjectOrFrame(), &project);
    EXPECT_EQ(box->TryGetProjectOrFrame(), &project);
    ASSERT_FALSE(project.invalidations.empty());
    // A request without points means the whole page.
    EXPECT_TRUE(project.invalidations.back().points.empty());

    // A size change redraws the whole page.
    project.invalidations.clear();
    root->SetWidth(300.0f);
    // The size change asks for a redraw twice, once before and once after the new width is set.
    ASSERT_EQ(project.invalidations.size(), 2u);
    EXPECT_TRUE(project.invalidations[0].points.empty());

    ElementTestTree::Log().clear();
    root->DetachProjectOrFrame(&project);
    // The phases are undone in reverse, Detach, Removing, Stop, but within a phase the parent
    // still comes before the child.
    EXPECT_EQ(ElementTestTree::Log(),
              (std::vector<std::string>{"R.Detach", "B.Detach", "R.Removing", "B.Removing", "R.Stop", "B.Stop"}));
    EXPECT_EQ(root->GetProjectOrFrame(), nullptr);
}

TEST_F(RootElementTest, AttachChecksAreReported)
{
    auto root = MakeObject<ProjectRootElement>();
    TestSupport::RecordingFatalReporter reports;
    root->AttachProjectOrFrame(nullptr);
    EXPECT_TRUE(reports.HasExpression(u"projectOrFrame != nullptr"));

    root->AttachProjectOrFrame(&project);
    // Cleared so that the expression found below can only come from the second attach.
    reports.Clear();
    TestSupport::FakeProjectOrFrame other;
    root->AttachProjectOrFrame(&other);
    EXPECT_TRUE(reports.HasExpression(u"_projectOrFrame == nullptr"));

    // A binding still registered after the tree detached.
    reports.Clear();
    // One entry in the project's list is enough to make it report a registered binding; the entry
    // itself may be null.
    project.registered.push_back(nullptr);
    root->DetachProjectOrFrame(&project);
    EXPECT_TRUE(reports.HasExpression(u"!_projectOrFrame->AnyBindingRegistered()"));
    // The link to the project is dropped even though the check failed.
    EXPECT_EQ(root->GetProjectOrFrame(), nullptr);
}

TEST_F(RootElementTest, FlashTicksReachTheTreeWhileTheRootLives)
{
    auto box = ElementTestTree::Make<ElementTestTree::Box>("B");
    // Without this flag the box would have no reason to redraw on a tick.
    box->SetFlash(true);
    {
        auto root = MakeObject<ProjectRootElement>();
        root->AppendChild(box.Get());
        // Appending may already have requested a redraw, so counting starts here. The root is not
        // attached to a project, which shows that ticks do not depend on one.
        box->invalidations = 0;
        RaiseEvent<FlashEvent>(&application, int32_t{1});
        EXPECT_EQ(box->invalidations, 1);
    }
    // The destroyed root no longer listens.
    RaiseEvent<FlashEvent>(&application, int32_t{1});
    // The box is still alive and still flashing, so an unchanged count shows that the tick no
    // longer reaches it through the root.
    EXPECT_EQ(box->invalidations, 1);
}

// Notes its death; writes Coord values into "X" of its element.
class MortalBinding : public DrawingTests::TestBinding<CoordPDTraits> {
public:
    // The flag is not owned and is written in the destructor, so it must outlive the binding.
    explicit MortalBinding(bool* destroyed)
        : _destroyed(destroyed)
    {}
    ~MortalBinding() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

TEST_F(RootElementTest, ClosedPageTakesItsElementsAndTheirBindingsAlong)
{
    TestSupport::RecordingFatalReporter reports;
    bool bindingDestroyed = false;
    auto root = MakeObject<ProjectRootElement>();
    auto box = ElementTestTree::Make<ElementTestTree::Box>("B");
    root->AppendChild(box.Get());
    auto binding = MakeObject<MortalBinding>(&bindingDestroyed);
    binding->SetTargetPropertyName(StringBuffer(u"X"));
    box->AppendBinding(binding.Get());
    root->AttachProjectOrFrame(&project);
    // Attaching the root registers the bindings of its elements with the project.
    ASSERT_EQ(project.registered, std::vector<Binding*>{binding.Get()});
    binding->Write(12.0f);
    EXPECT_EQ(box->GetX(), 12.0f);

    // The project closes the page and lets go of it while the binding is
    // still held elsewhere: the binding outlives its element unlinked.
    root->DetachProjectOrFrame(&project);
    // Detaching has taken the binding out of the project's list while elements and binding all
    // still exist.
    EXPECT_TRUE(project.registered.empty());
    root = nullptr;
    // The box had a reference of its own, so it dies here and not with the root.
    box = nullptr;
    // The dying element must clear the binding's back pointer, or the binding would keep the
    // address of a destroyed object.
    EXPECT_EQ(binding->GetTargetObject(), nullptr);
    EXPECT_FALSE(bindingDestroyed);
    binding = nullptr;
    EXPECT_TRUE(bindingDestroyed);
    // The reporter was created first, so it covers attaching, detaching and all the destruction
    // above.
    EXPECT_TRUE(reports.Empty());
}

TEST_F(RootElementTest, LoadErrorTextIsDrawnOnlyAfterAFailedLoad)
{
    auto root = MakeObject<ProjectRootElement>();
    root->SetSize(640.0f, 480.0f, false);
    project.path = StringBuffer(u"D:\\pages\\main.vemx");
    root->AttachProjectOrFrame(&project);
    TestSupport::RecordingRenderer renderer;
    root->Draw(renderer, DrawContext{});
    // Without a failed load this root draws nothing at all, so the single call below comes from
    // the error text.
    EXPECT_TRUE(renderer.calls.empty());

    root->SetLoadErrorLine(12);
    root->Draw(renderer, DrawContext{});
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].name, "DrawOverlayText");
    // The file line comes from the attached project's path and the last one from the number just
    // set.
    EXPECT_EQ(renderer.calls[0].string,
              u"Could not completely load (Unknown XML)\r\nFile : D:\\pages\\main.vemx\r\nLine : 12\r\n");
    EXPECT_EQ(renderer.calls[0].rect, (Rect{0.0f, 0.0f, 640.0f, 480.0f}));
    root->DetachProjectOrFrame(&project);
}

} // namespace
