#include "../Bindings/BindingTestObjects.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestUserActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace DrawingTests {
namespace {

using namespace Drawing;

bool Offers(const std::vector<const TypeDescriptor*>& types, const TypeDescriptor* type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

void RecordChange(void* context, Object*, const PropertyChange& change)
{
    static_cast<std::vector<PropertyChange>*>(context)->push_back(change);
}

TEST(UserActionTest, AnActionSharesItsOwnersProviderWhileInItsList)
{
    PlayingPage page;
    const ObjectRef<TestAction> action = page.MakeAction("a");
    const auto binding = MakeBinding<FloatPDTraits>(u"Level");
    action->AppendBinding(binding.Get());

    const ObjectRef<Button> button = MakeObject<Button>();
    button->GetClickActions().Insert(button.Get(), 0, action.Get());
    EXPECT_EQ(action->GetOwner(), button.Get());
    EXPECT_EQ(action->GetDataProvider(), nullptr);

    // Put into the page later: the owner passes its provider on.
    page.root->AppendChild(button.Get());
    EXPECT_EQ(action->GetDataProvider(), &page.project);
    EXPECT_NE(std::find(page.project.registered.begin(), page.project.registered.end(), binding.Get()),
              page.project.registered.end());

    button->GetClickActions().Remove(button.Get(), 0);
    EXPECT_EQ(action->GetOwner(), nullptr);
    EXPECT_EQ(action->GetDataProvider(), nullptr);
    EXPECT_EQ(std::find(page.project.registered.begin(), page.project.registered.end(), binding.Get()),
              page.project.registered.end());

    // Inserted into an owner that is in the page already: attached at once.
    button->GetMouseButtonDownActions().Insert(button.Get(), 0, action.Get());
    EXPECT_EQ(action->GetDataProvider(), &page.project);
    button->RemoveFromContainer();
    EXPECT_EQ(action->GetDataProvider(), nullptr);
    button->GetMouseButtonDownActions().Remove(button.Get(), 0);
    action->RemoveBindingAt(0);
}

TEST(UserActionTest, BreakingTheOwnerProtocolIsReported)
{
    TestSupport::FakeDrawingApplication application;
    TestSupport::RecordingFatalReporter reports;
    const ObjectRef<TestAction> action = MakeObject<TestAction>();
    const ObjectRef<Button> first = MakeObject<Button>();
    const ObjectRef<Button> second = MakeObject<Button>();
    action->DetachFromOwner(first.Get());
    EXPECT_EQ(reports.Expressions(), std::vector<std::u16string>{u"_owner != nullptr"});
    action->AttachToOwner(first.Get());
    action->AttachToOwner(second.Get());
    EXPECT_TRUE(reports.HasExpression(u"_owner == nullptr"));
    EXPECT_EQ(action->GetOwner(), first.Get());
    action->DetachFromOwner(second.Get());
    EXPECT_TRUE(reports.HasExpression(u"_owner == owner"));
    action->DetachFromOwner(first.Get());
    EXPECT_EQ(action->GetOwner(), nullptr);
}

TEST(UserActionTest, ACloneNamesTheSameOwnerButSitsInNoListAndHasItsOwnBindings)
{
    PlayingPage page;
    const ObjectRef<Button> button = MakeObject<Button>();
    page.root->AppendChild(button.Get());
    const ObjectRef<TestAction> action = page.MakeAction("a");
    const auto binding = MakeBinding<FloatPDTraits>(u"Level");
    action->AppendBinding(binding.Get());
    button->GetClickActions().Insert(button.Get(), 0, action.Get());

    const ObjectRef<Object> copy = action->Clone();
    auto* clone = dynamic_cast<TestAction*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetOwner(), button.Get());
    EXPECT_EQ(clone->GetDataProvider(), nullptr);
    EXPECT_EQ(button->GetClickActions().GetCount(), 1u);
    ASSERT_EQ(clone->GetBindingCount(), 1u);
    EXPECT_NE(clone->GetBindingAt(0), binding.Get());
    static_cast<TestFloatBinding*>(clone->GetBindingAt(0))->Write(7.0f);
    EXPECT_EQ(clone->GetLevel(), 7.0f);
    EXPECT_EQ(action->GetLevel(), 0.0f);
    button->GetClickActions().Remove(button.Get(), 0);
    action->RemoveBindingAt(0);
}

TEST(UserActionTest, DefaultsOfTheBase)
{
    const ObjectRef<PlainTestAction> action = MakeObject<PlainTestAction>();
    EXPECT_EQ(action->GetLogCategory(), 0);
    EXPECT_FALSE(action->IsRunning(nullptr, nullptr));
    EXPECT_TRUE(action->WasInputAccepted());
    action->Abort();
    EXPECT_EQ(UserAction::StaticType.GetClassName(), nullptr);
    EXPECT_EQ(UserAction::StaticType.GetFactory(), nullptr);
}

TEST(UserActionTest, EachListOffersTheActionsOfItsKind)
{
    TestSupport::FakeDrawingApplication application;
    const ObjectRef<Button> button = MakeObject<Button>();
    const std::vector<const TypeDescriptor*> click = Button::ClickActionsPD.GetAllowedTypes(button.Get());
    EXPECT_TRUE(Offers(click, &TestAction::StaticType));
    EXPECT_TRUE(Offers(click, &UnloadingTestAction::StaticType));
    EXPECT_FALSE(Offers(click, &PlainTestAction::StaticType));
    const std::vector<const TypeDescriptor*> down = Button::MouseButtonDownActionsPD.GetAllowedTypes(button.Get());
    EXPECT_TRUE(Offers(down, &TestAction::StaticType));
    EXPECT_FALSE(Offers(down, &UnloadingTestAction::StaticType));
    EXPECT_FALSE(Offers(down, &PlainTestAction::StaticType));

    const ObjectRef<CheckBox> checkBox = MakeObject<CheckBox>();
    EXPECT_TRUE(Offers(CheckBox::ClickActionsPD.GetAllowedTypes(checkBox.Get()), &TestAction::StaticType));
    const ObjectRef<Slider> slider = MakeObject<Slider>();
    const std::vector<const TypeDescriptor*> release = Slider::ReleaseActionsPD.GetAllowedTypes(slider.Get());
    EXPECT_TRUE(Offers(release, &TestAction::StaticType));
    EXPECT_FALSE(Offers(release, &PlainTestAction::StaticType));
}

TEST(UserActionTest, InsertAndRemoveCheckWhatTheyTakeAndNotify)
{
    TestSupport::FakeDrawingApplication application;
    const ObjectRef<Button> button = MakeObject<Button>();
    std::vector<PropertyChange> changing;
    std::vector<PropertyChange> changed;
    AddEventHandler<PropertyChangingEvent>(button.Get(), &RecordChange, &changing);
    AddEventHandler<PropertyChangedEvent>(button.Get(), &RecordChange, &changed);
    const ObjectRef<TestAction> action = MakeObject<TestAction>();
    const ObjectRef<PlainTestAction> plain = MakeObject<PlainTestAction>();
    const ObjectRef<Rectangle> rectangle = MakeObject<Rectangle>();
    {
        TestSupport::RecordingFatalReporter reports;
        button->GetClickActions().Insert(button.Get(), 1, action.Get());
        button->GetClickActions().Insert(button.Get(), 0, plain.Get());
        button->GetClickActions().Insert(button.Get(), 0, rectangle.Get());
        button->GetClickActions().Remove(button.Get(), 0);
        button->GetMouseButtonDownActions().Remove(button.Get(), 0);
        EXPECT_EQ(
            reports.Expressions(),
            (std::vector<std::u16string>{u"index <= button->_mouseButtonUpActions.size()",
                                         u"dynamic_cast<IButtonUserAction*>(asUserAction) != nullptr",
                                         u"asUserAction != nullptr", u"index < button->_mouseButtonUpActions.size()",
                                         u"index < button->_mouseButtonDownActions.size()"}));
    }
    EXPECT_EQ(button->GetClickActions().GetCount(), 0u);
    EXPECT_EQ(plain->GetOwner(), nullptr);
    EXPECT_TRUE(changing.empty());

    // The mouse-down list asks only for a user action.
    button->GetMouseButtonDownActions().Insert(button.Get(), 0, plain.Get());
    button->GetClickActions().Insert(button.Get(), 0, action.Get());
    button->GetClickActions().Remove(button.Get(), 0);
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[0].pd, &Button::MouseButtonDownActionsPD);
    EXPECT_EQ(changed[0].kind, PropertyChange::kItemInserted);
    EXPECT_EQ(changed[1].pd, &Button::ClickActionsPD);
    EXPECT_EQ(changed[2].kind, PropertyChange::kItemRemoved);
    EXPECT_EQ(changed[2].index, 0);
    EXPECT_EQ(changing.size(), 3u);
    RemoveEventHandler<PropertyChangingEvent>(button.Get(), &RecordChange, &changing);
    RemoveEventHandler<PropertyChangedEvent>(button.Get(), &RecordChange, &changed);
}

TEST(UserActionTest, AnOwnerGoingAwayLetsItsActionsGo)
{
    TestSupport::FakeDrawingApplication application;
    const ObjectRef<TestAction> action = MakeObject<TestAction>();
    {
        const ObjectRef<Slider> slider = MakeObject<Slider>();
        slider->GetDraggingActions().Insert(slider.Get(), 0, action.Get());
        EXPECT_EQ(action->GetOwner(), slider.Get());
    }
    EXPECT_EQ(action->GetOwner(), nullptr);
}

TEST(UserActionTest, ARunGoesOverTheListAsItWasWhenItStarted)
{
    PlayingPage page;
    const ObjectRef<Button> button = MakeObject<Button>();
    page.root->AppendChild(button.Get());
    TestAction* first = nullptr;
    for (const char* name : {"first", "second"}) {
        const ObjectRef<TestAction> action = page.MakeAction(name);
        button->GetClickActions().Insert(button.Get(), button->GetClickActions().GetCount(), action.Get());
        if (first == nullptr)
            first = action.Get();
    }
    const ObjectRef<TestAction> late = page.MakeAction("late");
    first->onExecute = [&] {
        UserActionList& list = button->GetClickActions();
        while (list.GetCount() != 0)
            list.Remove(button.Get(), 0);
        list.Insert(button.Get(), 0, late.Get());
    };
    button->RunActions(&page.window, false);
    EXPECT_EQ(page.journal, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(page.session.Descriptions(), (std::vector<std::u16string>{u"first", u"second"}));
    button->GetClickActions().Clear(button.Get());
}

// Whether an action took typed input is the text box's question: a button,
// check box or slider logs every action that completed.
TEST(UserActionTest, EveryCompletedActionOfAButtonIsLogged)
{
    PlayingPage page;
    const ObjectRef<Button> button = MakeObject<Button>();
    page.root->AppendChild(button.Get());
    for (const bool accepted : {true, false}) {
        const ObjectRef<TestAction> action = page.MakeAction(accepted ? "taken" : "not taken");
        action->inputAccepted = accepted;
        button->GetClickActions().Insert(button.Get(), button->GetClickActions().GetCount(), action.Get());
    }
    button->RunActions(&page.window, false);
    EXPECT_EQ(page.session.Descriptions(), (std::vector<std::u16string>{u"taken", u"not taken"}));
    button->GetClickActions().Clear(button.Get());
}

TEST(UserActionTest, NothingRunsWithoutALoginSessionToRecordIt)
{
    PlayingPage page;
    page.application.loginSession = nullptr;
    const ObjectRef<TestAction> action = page.MakeAction("a");
    TestSupport::RecordingFatalReporter reports;
    RunUserActions({action}, &page.window);
    EXPECT_TRUE(page.journal.empty());
    EXPECT_TRUE(reports.HasExpression(u"loginSession != nullptr"));
}

} // namespace
} // namespace DrawingTests
