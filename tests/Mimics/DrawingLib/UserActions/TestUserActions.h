#pragma once

// User actions and a playing page for the tests of the action base and the
// controls that run actions.

#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IActionUnloadsProject.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/ISliderUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/ManualScheduler.h"

#include <functional>
#include <string>
#include <vector>

namespace DrawingTests {

// An action for every control: writes its name to a journal when it runs,
// can fail with a message, and reports a running state the test sets.
class TestAction : public Drawing::UserAction,
                   public Drawing::IButtonUserAction,
                   public Drawing::ICheckBoxUserAction,
                   public Drawing::ISliderUserAction {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::FloatPDTraits> LevelPD;

    TestAction() = default;
    TestAction(const TestAction& other) = default;

    const Drawing::TypeDescriptor* GetType() const override;
    Drawing::ObjectRef<Drawing::Object> Clone() const override;
    int32_t GetLogCategory() const override { return category; }
    void GetDescription(Drawing::StringBuffer& description) const override;
    void Execute(Drawing::IDrawingApplication* application, Drawing::IPlayWindow* window,
                 Drawing::IProjectOrFrame* project) override;
    bool IsRunning(Drawing::IPlayWindow*, Drawing::IProjectOrFrame*) override { return running; }
    void Abort() override { ++aborts; }
    bool WasInputAccepted() override { return inputAccepted; }

    float GetLevel() const { return level; }
    void SetLevel(float value) { level = value; }
    // Tells a button the effect ended.
    void Complete();

    std::string name;
    std::vector<std::string>* journal = nullptr;
    const char16_t* failure = nullptr; // thrown as Drawing::Exception
    std::function<void()> onExecute;
    int32_t category = 0;
    bool running = false;
    bool inputAccepted = true;
    int aborts = 0;
    float level = 0.0f;
    Drawing::IProjectOrFrame* executedWith = nullptr;
};

// Unloads its page: never offered as a mouse-down action.
class UnloadingTestAction : public TestAction, public Drawing::IActionUnloadsProject {
public:
    static const Drawing::TypeDescriptor StaticType;
    const Drawing::TypeDescriptor* GetType() const override;
    Drawing::ObjectRef<Drawing::Object> Clone() const override;
};

// An action of no control's kind.
class PlainTestAction : public Drawing::UserAction {
public:
    static const Drawing::TypeDescriptor StaticType;
    const Drawing::TypeDescriptor* GetType() const override;
    Drawing::ObjectRef<Drawing::Object> Clone() const override;
    void GetDescription(Drawing::StringBuffer& description) const override;
    void Execute(Drawing::IDrawingApplication*, Drawing::IPlayWindow*, Drawing::IProjectOrFrame*) override {}
};

// A page root for the tests.
class TestRoot : public Drawing::RootElement {
public:
    TestRoot() = default;
};

// A playing page shown in one play window, with the host, its scheduler and
// login session. Elements appended to the root play at once.
class PlayingPage {
public:
    PlayingPage();
    ~PlayingPage();
    PlayingPage(const PlayingPage&) = delete;
    PlayingPage& operator=(const PlayingPage&) = delete;

    Drawing::ObjectRef<TestAction> MakeAction(const char* name);

    TestSupport::FakeDrawingApplication application;
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeLoginSession session;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    Drawing::ObjectRef<TestRoot> root;
    std::vector<std::string> journal;
};

} // namespace DrawingTests
