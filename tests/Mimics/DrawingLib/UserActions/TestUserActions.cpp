#include "TestUserActions.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserActionCompletedEvent.h"

namespace DrawingTests {

using namespace Drawing;

StaticValuePropertyDescriptor<FloatPDTraits>
    TestAction::LevelPD({.name = u"Level"}, 0.0f,
                        MemberAccessors<FloatPDTraits, &TestAction::GetLevel, &TestAction::SetLevel>());

namespace {
PropertyDescriptor* const kTestActionPDs[] = {&TestAction::LevelPD};
} // namespace

const TypeDescriptor TestAction::StaticType(u"TestUserAction", nullptr, &UserAction::StaticType,
                                            &CreateObject<TestAction>, kTestActionPDs);
const TypeDescriptor UnloadingTestAction::StaticType(u"UnloadingTestUserAction", nullptr, &TestAction::StaticType,
                                                     &CreateObject<UnloadingTestAction>, nullptr, 0);
const TypeDescriptor PlainTestAction::StaticType(u"PlainTestUserAction", nullptr, &UserAction::StaticType,
                                                 &CreateObject<PlainTestAction>, nullptr, 0);

const TypeDescriptor* TestAction::GetType() const { return &StaticType; }

ObjectRef<Object> TestAction::Clone() const { return MakeObject<TestAction>(*this); }

void TestAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(std::u16string(name.begin(), name.end()));
}

void TestAction::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame* project)
{
    executedWith = project;
    if (journal != nullptr)
        journal->push_back(name);
    if (onExecute)
        onExecute();
    if (failure != nullptr)
        throw Exception(failure);
}

void TestAction::Complete()
{
    running = false;
    RaiseEvent<UserActionCompletedEvent>(this, static_cast<UserAction*>(this));
}

const TypeDescriptor* UnloadingTestAction::GetType() const { return &StaticType; }

ObjectRef<Object> UnloadingTestAction::Clone() const { return MakeObject<UnloadingTestAction>(*this); }

const TypeDescriptor* PlainTestAction::GetType() const { return &StaticType; }

ObjectRef<Object> PlainTestAction::Clone() const { return MakeObject<PlainTestAction>(*this); }

void PlainTestAction::GetDescription(StringBuffer& description) const { description = StringBuffer(u"plain"); }

PlayingPage::PlayingPage()
    : root(MakeObject<TestRoot>())
{
    application.scheduler = &scheduler;
    application.loginSession = &session;
    project.root = root.Get();
    project.playWindows = {&window};
    window.project = &project;
    root->SetSize(800.0f, 600.0f, false);
    root->AttachProjectOrFrame(&project);
}

PlayingPage::~PlayingPage()
{
    root->DetachProjectOrFrame(&project);
    root->RemoveAllChildren();
}

ObjectRef<TestAction> PlayingPage::MakeAction(const char* name)
{
    auto action = MakeObject<TestAction>();
    action->name = name;
    action->journal = &journal;
    return action;
}

} // namespace DrawingTests
