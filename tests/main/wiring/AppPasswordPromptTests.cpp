#include "main/wiring/AppPasswordPrompt.h"

#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/QuietServers.h"
#include "app/ShellLifecycle.h"
#include "app/ShellTestRoot.h"
#include "dialogs/CPasswordEdit.h"
#include "dialogs/ILoggedInUserSink.h"
#include "dialogs/UserPasswordDialog.h"
#include "frame/IDialogParent.h"
#include "main/wiring/AppUserLoginPrompt.h"
#include "platform/HeadlessMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

class NoDialogParent final : public IDialogParent {
public:
    QWidget* DialogParent() const override { return nullptr; }
};

class RecordingSession final : public ILoggedInUserSink {
public:
    std::vector<std::u16string> names;
    void SetLoggedInUser(std::u16string_view userName, const std::vector<int32_t>&) override
    {
        names.emplace_back(userName);
    }
};

// Acts on the modal dialog once it runs; a dialog still open long after
// that is closed, so a fault fails the test instead of hanging it.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(UserPasswordDialog&)> act)
    {
        QTimer::singleShot(0, [act = std::move(act)] {
            auto* dialog = dynamic_cast<UserPasswordDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no modal dialog";
                return;
            }
            act(*dialog);
        });
        _safety.setSingleShot(true);
        QObject::connect(&_safety, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->reject();
            }
        });
        _safety.start(60000);
    }

private:
    QTimer _safety;
};

void Type(UserPasswordDialog& dialog, const QString& name, const QString& password)
{
    dialog.UserNameEdit()->setText(name);
    dialog.PasswordEdit()->setText(password);
}

// Without an IO server both tables are zero: nobody is found, and the caller
// says "Wrong Password!".
class AppPasswordPromptTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    CZentavialApp app;
    platform::HeadlessMessageBox messageBox;
    NoDialogParent parent;
};

TEST_F(AppPasswordPromptTest, WithoutAServerNobodyIsFound)
{
    AppPasswordPrompt prompt(app, messageBox, parent);
    QString caption;
    const ModalDriver driver([&caption](UserPasswordDialog& dialog) {
        caption = dialog.windowTitle();
        Type(dialog, QStringLiteral("op"), QStringLiteral("pw"));
        dialog.OkButton()->click();
    });
    const PasswordAnswer answer = prompt.Ask(3, PasswordMode::Action);
    EXPECT_EQ(caption, QStringLiteral("Password - Choose Mimics"));
    EXPECT_FALSE(answer.accepted);
    EXPECT_FALSE(answer.userFound);
    EXPECT_EQ(answer.level, PasswordAnswer::kNoLevel);
    EXPECT_TRUE(messageBox.ShownBoxes().empty());

    prompt.ShowWrongPassword();
    ASSERT_EQ(messageBox.ShownBoxes().size(), 1U);
    EXPECT_EQ(messageBox.ShownBoxes()[0].text, u"Wrong Password!");
    // One plain box, without an icon.
    EXPECT_EQ(messageBox.ShownBoxes()[0].style, platform::kMbOk);
}

TEST_F(AppPasswordPromptTest, CancelLeavesTheUserFound)
{
    AppPasswordPrompt prompt(app, messageBox, parent);
    const ModalDriver driver([](UserPasswordDialog& dialog) { dialog.CancelButton()->click(); });
    const PasswordAnswer answer = prompt.Ask(5, PasswordMode::Level);
    EXPECT_FALSE(answer.accepted);
    EXPECT_TRUE(answer.userFound);
    EXPECT_FALSE(answer.closedByQuit);
}

// A started station whose servers never answer.
class AppPasswordPromptStartedTest : public ShellTestRoot {
protected:
    QuietServers quiet;
    NoDialogParent parent;
};

// The program ends (a signal, the machine's shutdown) while the box is open:
// the quit steps run and the event loops end, the box's too, and its answer
// says so rather than a refusal.
TEST_F(AppPasswordPromptStartedTest, ABoxTheQuitClosesAnswersClosedByTheQuit)
{
    CZentavialApp started;
    ASSERT_TRUE(started.InitInstance(quiet.Into(Environment())));
    AppPasswordPrompt prompt(started, messageBox, parent);
    const ModalDriver driver([&started](UserPasswordDialog&) {
        started.GetLifecycle()->QuitApplication();
        QCoreApplication::exit(0);
    });
    const PasswordAnswer answer = prompt.Ask(9, PasswordMode::Action);
    EXPECT_FALSE(answer.accepted);
    EXPECT_TRUE(answer.closedByQuit);
    EXPECT_EQ(started.ExitInstance(0), 0);
    // The application's own loop runs and ends once, so that later loops run.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_F(AppPasswordPromptTest, LoginWithoutAServerIsUnknown)
{
    AppUserLoginPrompt prompt(app, messageBox);
    RecordingSession session;
    bool stayedOpen = false;
    const ModalDriver driver([&stayedOpen](UserPasswordDialog& dialog) {
        Type(dialog, QStringLiteral("op"), QStringLiteral("pw"));
        dialog.OkButton()->click();
        stayedOpen = dialog.isVisible();
        dialog.CancelButton()->click();
    });
    int32_t level = 0;
    EXPECT_FALSE(prompt.Ask(session, level));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(session.names.empty());
    EXPECT_EQ(level, PasswordAnswer::kNoLevel);
    ASSERT_EQ(messageBox.ShownBoxes().size(), 1U);
    EXPECT_EQ(messageBox.ShownBoxes()[0].text, u"'Password' / 'User Name' is unknown \r\n(Beware of case sensitivity)");
}

} // namespace
