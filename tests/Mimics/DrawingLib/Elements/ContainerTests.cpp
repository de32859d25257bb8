/*
 * Checks how containers keep their list of child elements and what a child goes through when it
 * enters or leaves one. The tests build small trees, act on them and compare the shared Log() with
 * the expected sequence of callbacks, so setup steps have to be cleared from the log before the
 * action under test. Fake projects and windows supply the playing state, and a recording reporter
 * collects failed checks so that a test can go on after them. Event handlers get a raw pointer to
 * a local of the test as their context, which ties them to that test's body.
 */
#include "Mimics/DrawingLib/Elements/ElementTestTree.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace Drawing;
using namespace ElementTestTree;

namespace {

// Collects names in the order VisitElements hands out the elements. A name is stored before the
// stop test, so the result includes the stopAt element itself.
std::vector<std::string> VisitNames(IContainer* container, const std::string& stopAt = {})
{
    std::vector<std::string> names;
    container->VisitElements(false, [&](Element* element, bool* stop) {
        // The reference cast throws std::bad_cast for an element of another base. Box and Panel
        // both derive from this Logged type; a Stroke or RotatableBox in the tree would not pass.
        const std::string& name = dynamic_cast<Logged<MovableSizableRectangularElement>&>(*element).name;
        names.push_back(name);
        if (name == stopAt)
            *stop = true;
    });
    return names;
}

class ContainerTest : public ::testing::Test {
protected:
    // The log is one static list for the whole process, so entries of an earlier test would
    // otherwise show up in this one.
    void SetUp() override { Log().clear(); }

    // A: box, B: panel holding D and E, C: box.
    void BuildTree()
    {
        for (const auto& box : {a, c, d, e})
            box->SetSize(10, 10, false);
        // B is handled apart from the loop because its handle has another type, and a braced list
        // needs a single one.
        b->SetSize(100, 100, false);
        root->AppendChild(a.Get());
        root->AppendChild(b.Get());
        root->AppendChild(c.Get());
        b->AppendChild(d.Get());
        b->AppendChild(e.Get());
    }

    // The fixture keeps its own reference to each element, so an element taken out of the tree
    // stays alive for the checks. Members are destroyed in reverse order, which makes root the
    // last handle to go.
    ObjectRef<Root> root = Make<Root>("Root");
    ObjectRef<Box> a = Make<Box>("A");
    ObjectRef<Panel> b = Make<Panel>("B");
    ObjectRef<Box> c = Make<Box>("C");
    ObjectRef<Box> d = Make<Box>("D");
    ObjectRef<Box> e = Make<Box>("E");
};

TEST_F(ContainerTest, VisitsTopMostFirstAndDepthFirst)
{
    BuildTree();
    // The root stores A, B, C and is walked from the back. B is reported before its own children,
    // which also come last first: C, then B with E and D, then A.
    EXPECT_EQ(VisitNames(root.Get()), (std::vector<std::string>{"C", "B", "E", "D", "A"}));
}

TEST_F(ContainerTest, StopFlagEndsTheWholeVisitFromInsideANestedContainer)
{
    BuildTree();
    // E lies inside B. Neither its sibling D nor A in the outer container follows, so the stop has
    // to pass from the inner walk to the outer one.
    EXPECT_EQ(VisitNames(root.Get(), "E"), (std::vector<std::string>{"C", "B", "E"}));
    EXPECT_EQ(VisitNames(root.Get(), "C"), (std::vector<std::string>{"C"}));
}

TEST_F(ContainerTest, InsertChecksIndexFreeChildAndCycles)
{
    TestSupport::RecordingFatalReporter reports;
    BuildTree();

    ObjectRef<Box> f = Make<Box>("F");
    root->InsertChild(3, f.Get()); // index == count appends
    EXPECT_TRUE(reports.Empty());
    ASSERT_EQ(root->GetChildren().size(), 4u);
    EXPECT_EQ(root->GetChildren()[3], f.Get());
    EXPECT_EQ(f->GetContainer(), root.Get());

    ObjectRef<Box> g = Make<Box>("G");
    // With four children the highest valid index is 4, so 6 fails the check. The call is then
    // dropped whole: G gets no container and the list keeps its size.
    root->InsertChild(6, g.Get());
    EXPECT_TRUE(reports.HasExpression(u"index <= _children.size()"));
    EXPECT_EQ(g->GetContainer(), nullptr);
    EXPECT_EQ(root->GetChildren().size(), 4u);

    reports.Clear();
    // A child has to be taken out of its old container first; an insertion does not move it. F
    // stays in root and B keeps just D and E.
    b->AppendChild(f.Get()); // still in root
    EXPECT_TRUE(reports.HasExpression(u"child->_container == nullptr"));
    EXPECT_EQ(f->GetContainer(), root.Get());
    EXPECT_EQ(b->GetChildren().size(), 2u);

    // A panel may not go into its own subtree.
    reports.Clear();
    ObjectRef<Panel> inner = Make<Panel>("Inner");
    b->AppendChild(inner.Get());
    // B has to leave root first. Otherwise the check for a child that already has a container
    // would apply to it, and the cycle check would not be what is tested.
    b->RemoveFromContainer();
    inner->AppendChild(b.Get());
    EXPECT_TRUE(reports.HasExpression(u"childAsContainer->ContainsDirectOrIndirectChild (child) == false"));
    EXPECT_EQ(b->GetContainer(), nullptr);
    ObjectRef<Panel> lone = Make<Panel>("Lone");
    // Inserting a container into itself has a check of its own, with another expression than the
    // longer cycle above.
    lone->AppendChild(lone.Get());
    EXPECT_TRUE(reports.HasExpression(u"childAsContainer != _containerElement"));

    reports.Clear();
    // G was refused earlier and has no container, so root cannot find it. That is reported too
    // rather than ignored.
    root->RemoveChild(g.Get());
    EXPECT_TRUE(reports.HasExpression(u"false"));
    // The search covers the whole subtree: F hangs directly in root, while D left together with B
    // although D itself was not touched.
    EXPECT_TRUE(root->ContainsDirectOrIndirectChild(f.Get()));
    EXPECT_FALSE(root->ContainsDirectOrIndirectChild(d.Get())); // b was taken out
    EXPECT_TRUE(b->ContainsDirectOrIndirectChild(inner.Get()));
}

// One children event as a handler saw it: which of the two events it was, and the kind and index
// it carried.
struct ChildrenChange {
    std::string what;
    int32_t kind;
    int32_t index;
};

// Writes to two places: the vector keeps kind and index, and the shared log shows where the event
// falls among the callbacks of the child.
void RecordChildrenChanging(void* context, Object*, const PropertyChange& change)
{
    static_cast<std::vector<ChildrenChange>*>(context)->push_back({"changing", change.kind, change.index});
    Log().push_back("Children.Changing");
}
void RecordChildrenChanged(void* context, Object*, const PropertyChange& change)
{
    static_cast<std::vector<ChildrenChange>*>(context)->push_back({"changed", change.kind, change.index});
    Log().push_back("Children.Changed");
}

// Follows one child into a playing root and out again. Leaving mirrors entering: what was set up
// last is taken down first.
TEST_F(ContainerTest, InsertIntoPlayingTreeCarriesTheChildIntoItsState)
{
    TestSupport::FakePlayWindow window1;
    TestSupport::FakePlayWindow window2;
    TestSupport::FakeProjectOrFrame project;
    // Two windows, so the child has to be told twice, once for each.
    project.playWindows = {&window1, &window2};
    project.root = root.Get();
    root->AttachProjectOrFrame(&project);
    EXPECT_TRUE(root->IsPlaying());

    std::vector<ChildrenChange> changes;
    AddEventHandler<PropertyChangingEvent>(root.Get(), &RecordChildrenChanging, &changes);
    AddEventHandler<PropertyChangedEvent>(root.Get(), &RecordChildrenChanged, &changes);
    // Attaching the root and setting up the handlers may leave entries, and the comparisons below
    // are exact.
    Log().clear();
    project.invalidations.clear();

    root->AppendChild(a.Get());
    // The child is linked between the two events. It starts, joins the windows and gets the
    // provider after Changed, so a handler of Changed sees a linked child that does not play yet.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"Children.Changing", "A.Inserted", "Children.Changed", "A.Start", "A.Added",
                                        "A.Added", "A.Attach"}));
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(a->GetDataProvider(), &project);
    ASSERT_EQ(project.invalidations.size(), 1u);
    // An invalidation without points stands for the whole page.
    EXPECT_TRUE(project.invalidations[0].points.empty());

    // The only child of a playing page leaves windows and provider before it
    // stops, after the whole page was asked to redraw.
    Log().clear();
    project.invalidations.clear();
    root->RemoveChildAt(0);
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"A.Detach", "A.Removing", "A.Removing", "A.Stop", "Children.Changing",
                                        "A.RemovingFromContainer", "Children.Changed"}));
    ASSERT_EQ(project.invalidations.size(), 1u);
    EXPECT_TRUE(project.invalidations[0].points.empty());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->GetDataProvider(), nullptr);
    EXPECT_EQ(a->GetContainer(), nullptr);
    // Two pairs: entries 0 and 1 come from the insertion, 2 and 3 from the removal.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].kind, PropertyChange::kItemInserted);
    EXPECT_EQ(changes[2].kind, PropertyChange::kItemRemoved);
    EXPECT_EQ(changes[2].index, 0);

    // The root belongs to the fixture and outlives this body, while changes and project are
    // locals. Handlers and project have to be taken off before those go away.
    RemoveEventHandler<PropertyChangingEvent>(root.Get(), &RecordChildrenChanging, &changes);
    RemoveEventHandler<PropertyChangedEvent>(root.Get(), &RecordChildrenChanged, &changes);
    root->DetachProjectOrFrame(&project);
}

// Without a project above the container there is no playing state, window or provider to hand on,
// so linking is the single step left.
TEST_F(ContainerTest, InsertOutsideAnAttachedTreeOnlyLinksTheChild)
{
    root->AppendChild(a.Get());
    EXPECT_EQ(Log(), (std::vector<std::string>{"A.Inserted"}));
    EXPECT_FALSE(a->IsPlaying());
}

void CountChange(void* context, Object*, const PropertyChange&) { ++*static_cast<int*>(context); }

// Context for RemoveVictimOnce: victim is null once the handler has done its work.
struct RemoveOnChanging {
    IContainer* container;
    Element* victim;
};

// The victim is cleared before RemoveChild runs, because that removal raises the changing event
// again and calls this handler a second time. The second call finds null and returns; otherwise it
// would try to remove the same child again.
void RemoveVictimOnce(void* context, Object*, const PropertyChange&)
{
    auto* removal = static_cast<RemoveOnChanging*>(context);
    if (Element* victim = std::exchange(removal->victim, nullptr))
        removal->container->RemoveChild(victim);
}

TEST_F(ContainerTest, SiblingRemovedDuringARemovalLeavesTheListConsistent)
{
    // A handler of the changing event removes A while B is being removed.
    BuildTree();
    RemoveOnChanging removal{root.Get(), a.Get()};
    AddEventHandler<PropertyChangingEvent>(root.Get(), &RemoveVictimOnce, &removal);
    TestSupport::RecordingFatalReporter reports;
    // B stands at index 1 when the removal begins, but the handler takes A from index 0 and B
    // moves to 0. Using the old index after the event would take out C instead, so just C may
    // remain.
    root->RemoveChild(b.Get());
    RemoveEventHandler<PropertyChangingEvent>(root.Get(), &RemoveVictimOnce, &removal);
    EXPECT_EQ(Children(root.Get()), (std::vector<Element*>{c.Get()}));
    EXPECT_EQ(a->GetContainer(), nullptr);
    EXPECT_EQ(b->GetContainer(), nullptr);
    EXPECT_EQ(c->GetContainer(), root.Get());
    EXPECT_TRUE(reports.Empty());
}

TEST_F(ContainerTest, SiblingRemovedDuringAnInsertionLeavesTheListConsistent)
{
    BuildTree();
    ObjectRef<Box> x = Make<Box>("X");
    RemoveOnChanging removal{root.Get(), a.Get()};
    AddEventHandler<PropertyChangingEvent>(root.Get(), &RemoveVictimOnce, &removal);
    TestSupport::RecordingFatalReporter reports;
    root->AppendChild(x.Get()); // at index 3, which is past the end once A is gone
    RemoveEventHandler<PropertyChangingEvent>(root.Get(), &RemoveVictimOnce, &removal);
    // Three children become two while the event runs, so the highest valid index falls from 3 to
    // 2, and X has to land there.
    EXPECT_EQ(Children(root.Get()), (std::vector<Element*>{b.Get(), c.Get(), x.Get()}));
    EXPECT_EQ(x->GetContainer(), root.Get());
    EXPECT_TRUE(reports.Empty());
}

// Notes its death in the log.
class MortalBox : public Box {
public:
    // The name is a member of a base class and therefore still alive while this body runs.
    ~MortalBox() override { Log().push_back(name + ".Destroyed"); }
};

// Holds the last reference to the victim and lets it go with the removal.
struct RemoveAndDrop {
    IContainer* container;
    ObjectRef<Element> victim;
};

void RemoveAndDropVictim(void* context, Object*, const PropertyChange&)
{
    auto* removal = static_cast<RemoveAndDrop*>(context);
    // The local takes over the reference before the removal, whose own events call this handler
    // again. It lives until the end of the if statement, so the victim dies in here, while the
    // panel is still in the middle of its property change.
    if (const ObjectRef<Element> victim = std::move(removal->victim))
        removal->container->RemoveChild(victim.Get());
}

TEST_F(ContainerTest, ChildRemovedAndDestroyedDuringItsParentsPropertyEvent)
{
    struct Case {
        const char* event;
        bool onChanging;
    };
    // Inside the loop c is the case and hides the fixture's box of that name.
    for (const Case& c : {Case{"changing", true}, Case{"changed", false}}) {
        SCOPED_TRACE(c.event);
        TestSupport::RecordingFatalReporter reports;
        ObjectRef<Panel> panel = Make<Panel>("P");
        RemoveAndDrop removal{panel.Get(), Make<MortalBox>("V")};
        panel->AppendChild(removal.victim.Get());
        panel->AppendChild(d.Get());
        // Declared after panel and removal, so it is destroyed before both at the end of a round.
        const EventConnection connection = c.onChanging
            ? ConnectEventHandler<PropertyChangingEvent>(panel.Get(), &RemoveAndDropVictim, &removal)
            : ConnectEventHandler<PropertyChangedEvent>(panel.Get(), &RemoveAndDropVictim, &removal);
        Log().clear();

        // Both events lie between the two redraws, so the log is the same for both cases. V is
        // asked once, dies in the handler, and the second pass must reach P and D without touching
        // it.
        panel->SetVisible(false); // redraws the subtree before and after the change
        EXPECT_EQ(Log(),
                  (std::vector<std::string>{"P.Invalidate", "V.Invalidate", "D.Invalidate", "V.RemovingFromContainer",
                                            "V.Destroyed", "P.Invalidate", "D.Invalidate"}));
        EXPECT_EQ(Children(panel.Get()), std::vector<Element*>{d.Get()});
        EXPECT_TRUE(reports.Empty());
        // Frees D for the next round, since AppendChild refuses a child that still has a
        // container.
        panel->RemoveAllChildren();
    }
}

TEST_F(ContainerTest, PropertySettersNotifyAndRedrawAsEachPropertyNeeds)
{
    BuildTree();
    int events = 0;
    AddEventHandler<PropertyChangedEvent>(b.Get(), &CountChange, &events);

    ContainerElement::CoordSysPlacementPD.SetValue(b.Get(), CoordSysPlacement::Center);
    EXPECT_EQ(b->GetContainerElement().GetCoordSysPlacement(), CoordSysPlacement::Center);
    EXPECT_EQ(events, 0);

    Log().clear();
    // This write leaves the value as it was, so there is no event and no redraw.
    ContainerElement::ClipToBoundsPD.SetValue(b.Get(), false);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(Log().empty());

    // A real change: one event and one pass over the subtree. SetVisible, by contrast, redraws
    // before and after.
    ContainerElement::ClipToBoundsPD.SetValue(b.Get(), true);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"B.Invalidate", "D.Invalidate", "E.Invalidate"}));
    EXPECT_TRUE(b->GetClipToBounds());

    Log().clear();
    StringBuffer text;
    ContainerElement::PermissionLevelRequestedPD.GetValueAsText(b.Get(), text);
    EXPECT_EQ(text, u"None");
    // The text is matched without regard to case, and the range ends after its last letter: six
    // letters, hence + 6.
    ASSERT_TRUE(ContainerElement::PermissionLevelRequestedPD.SetValueFromText(b.Get(), u"master", u"master" + 6));
    EXPECT_EQ(b->GetContainerElement().GetPermissionLevelRequested(), PermissionLevelRequested::Master);
    // The permission level raises the event but asks for no redraw.
    EXPECT_EQ(events, 2);
    EXPECT_TRUE(Log().empty());
    // Nothing has set these two properties, so the reads show the values a new container starts
    // with.
    EXPECT_EQ(ContainerElement::UserActionPasswordTimeoutPD.GetValue(b.Get()), 600u);
    EXPECT_EQ(ContainerElement::GridSpacingPD.GetValue(b.Get()), 5.0f);

    RemoveEventHandler<PropertyChangedEvent>(b.Get(), &CountChange, &events);
}

TEST_F(ContainerTest, ChildrenCollectionWorksThroughItsDescriptor)
{
    ContainerElement::ChildrenPD.Insert(root.Get(), 0, a.Get());
    // Inserting at 0 again pushes A to index 1. Once C is removed from 0, A is back at the front.
    ContainerElement::ChildrenPD.Insert(root.Get(), 0, c.Get());
    EXPECT_EQ(ContainerElement::ChildrenPD.GetCount(root.Get()), 2u);
    EXPECT_EQ(ContainerElement::ChildrenPD.GetItem(root.Get(), 0), c.Get());
    ContainerElement::ChildrenPD.Remove(root.Get(), 0);
    EXPECT_EQ(c->GetContainer(), nullptr);
    EXPECT_EQ(ContainerElement::ChildrenPD.GetItem(root.Get(), 0), a.Get());
}

TEST_F(ContainerTest, DestroyedContainerReleasesItsChildrenLastFirst)
{
    BuildTree();
    Log().clear();
    Element* rawD = d.Get();
    // With the handles of D and E gone, the references held by B are what keeps them alive.
    d = nullptr;
    e = nullptr;
    b->RemoveFromContainer();
    b = nullptr; // the last reference: D and E go with it
    // The first entry comes from taking B out of root, the other two from the destructor of B.
    EXPECT_EQ(
        Log(),
        (std::vector<std::string>{"B.RemovingFromContainer", "E.RemovingFromContainer", "D.RemovingFromContainer"}));
    EXPECT_FALSE(root->ContainsDirectOrIndirectChild(rawD));
}

// A container keeps its owner, and a root owner answers its project or frame
// at once; any other owner walks up. A new child must get what the walk up
// from its container finds, also after the tree changed around a container
// that has inserted before.
TEST_F(ContainerTest, InsertCarriesTheChildIntoWhatTheWalkUpFinds)
{
    TestSupport::FakePlayWindow window1;
    TestSupport::FakePlayWindow window2;
    TestSupport::FakeProjectOrFrame playing;
    playing.playWindows = {&window1, &window2};
    playing.root = root.Get();
    // The two projects differ in playing state and in window count, so the expected log tells
    // which of them the child entered.
    TestSupport::FakeProjectOrFrame stopped;
    stopped.playing = false;
    stopped.playWindows = {&window1};
    ObjectRef<Root> other = Make<Root>("Other");
    stopped.root = other.Get();
    ObjectRef<Panel> inner = Make<Panel>("Inner");

    // Each case changes the tree, then a new box goes into target.
    struct Case {
        const char* what;
        std::function<void()> change;
        IContainer* target;
    };
    // The cases share one tree and build on each other, so their order matters: B is put into root
    // by the fourth and moved to the other root by the sixth.
    const Case cases[] = {
        {"free root, first insertion", [] {}, root.Get()},
        {"root attached after its first insertion", [&] { root->AttachProjectOrFrame(&playing); }, root.Get()},
        {"free panel, first insertion", [] {}, b.Get()},
        {"panel put into the playing root", [&] { root->AppendChild(b.Get()); }, b.Get()},
        {"panel two levels down", [&] { b->AppendChild(inner.Get()); }, inner.Get()},
        {"panel moved to a stopped root",
         [&] {
             b->RemoveFromContainer();
             other->AttachProjectOrFrame(&stopped);
             other->AppendChild(b.Get());
         },
         inner.Get()},
        {"its parent panel there", [] {}, b.Get()},
        {"stopped root itself", [] {}, other.Get()},
        {"first root detached", [&] { root->DetachProjectOrFrame(&playing); }, root.Get()},
        {"second root detached", [&] { other->DetachProjectOrFrame(&stopped); }, inner.Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Read after the change and before the insertion, so it is the answer the new child has to
        // match.
        IProjectOrFrame* expected = c.target->GetElement()->TryGetProjectOrFrame();
        const std::size_t invalidations = playing.invalidations.size() + stopped.invalidations.size();
        ObjectRef<Box> child = Make<Box>("N");
        Log().clear();
        c.target->AppendChild(child.Get());

        std::vector<std::string> log{"N.Inserted"};
        // In the playing project this gives Inserted, Start, Added, Added, Attach; in the stopped
        // one Inserted, Added, Attach; in a free tree just Inserted.
        if (expected != nullptr) {
            if (expected->IsPlaying())
                log.push_back("N.Start");
            for (std::size_t i = 0; i < expected->GetPlayWindows().size(); ++i)
                log.push_back("N.Added");
            log.push_back("N.Attach");
        }
        EXPECT_EQ(Log(), log);
        EXPECT_EQ(child->IsPlaying(), expected != nullptr && expected->IsPlaying());
        EXPECT_EQ(child->GetDataProvider(), expected);
        // The sum over both projects also catches a redraw sent to the wrong one.
        EXPECT_EQ(playing.invalidations.size() + stopped.invalidations.size(),
                  invalidations + (expected != nullptr ? 1u : 0u));

        // Taken out again through the same owner: it leaves what it entered.
        c.target->RemoveChild(child.Get());
        EXPECT_FALSE(child->IsPlaying());
        EXPECT_EQ(child->GetDataProvider(), nullptr);
        EXPECT_EQ(child->GetContainer(), nullptr);
    }
    // At this point B still holds inner and the other root still holds B, so both links are undone
    // before the locals go.
    b->RemoveAllChildren();
    other->RemoveAllChildren();
}

} // namespace
