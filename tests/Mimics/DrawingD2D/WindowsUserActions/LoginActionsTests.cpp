// The login and logout actions and the login-level binding against the
// simulated server's users, through the pages' login session.

#include "Mimics/DrawingD2D/WindowsUserActions/LoginLevelBinding.h"
#include "Mimics/DrawingD2D/WindowsUserActions/UserLoginCA.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "StationActionHost.h"
#include "dialogs/CPasswordEdit.h"
#include "dialogs/CUserLoginDlg.h"
#include "dialogs/IUserDirectory.h"
#include "dialogs/IUserLoginPrompt.h"
#include "dialogs/PasswordDlgFakes.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace StationActionTests {

using namespace Drawing;
using Windows::LoginLevelBinding;
using Windows::UserLoginClickAction;

// The real login dialog, filled and confirmed as the operator would, off screen.
class FilledLoginDialog final : public IUserLoginPrompt {
public:
    FilledLoginDialog(IUserDirectory& users, platform::IMessageBox& messageBox)
        : _services{users, _texts, _station, messageBox}
    {}
    // Runs the whole dialog within one call: open() returns at once, unlike exec(), so the fields
    // can be filled and OK clicked from here. The level is handed back on a refusal too, so the
    // caller has to go by the returned bool.
    bool Ask(ILoggedInUserSink& session, int32_t& level) override
    {
        CUserLoginDlg dialog(session, _services);
        dialog.open();
        DialogsTests::Fill(dialog, name, password);
        dialog.OkButton()->click();
        level = dialog.FoundLevel();
        // Read before close(), because closing a QDialog that is still visible rejects it and
        // would overwrite the result.
        const bool accepted = dialog.result() == QDialog::Accepted;
        dialog.close();
        return accepted;
    }

    std::u16string name;
    std::u16string password;

private:
    DialogsTests::FakeTexts _texts;
    DialogsTests::FakeStation _station;
    // Declared after _texts and _station because its initialiser uses both, and members are
    // constructed in the order of their declaration.
    RightsDialogServices _services;
};

class LoginActionsTest : public StationActionHost {
protected:
    // Replaces the base fixture's session with one that prompts through the filled dialog. The
    // application is first detached from the old session, which the assignment below destroys, and
    // the dialog exists before the session that takes its pointer.
    void SetUp() override
    {
        StationActionHost::SetUp();
        dialog = std::make_unique<FilledLoginDialog>(*users, dialogBox);
        app->SetLoginSession(nullptr);
        session = std::make_unique<Windows::LoginSession>(
            Windows::LoginSession::Services{.users = *users,
                                            .prompt = dialog.get(),
                                            .operatorLog = *operatorLog,
                                            .messageBox = sessionBox,
                                            .oneSecondTicks = app->GetOneSecondTickEventSource()});
        app->SetLoginSession(session.get());
        // The tests click by position: 0 logs in with the right password, 1 with the same password
        // in capitals, 2 through the dialog, and 3 logs out. The slider starts at 7, a value none
        // of the logins gives, so a change made by the binding shows.
        LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><UserLoginActionClickAction "
                 "UserName=\"Operator\" Password=\"op\"/></ClickActions></Button>"
                 "<Button X=\"0\" Y=\"40\" Width=\"100\" Height=\"30\"><ClickActions><UserLoginActionClickAction "
                 "UserName=\"Operator\" Password=\"OP\"/></ClickActions></Button>"
                 "<Button X=\"0\" Y=\"80\" Width=\"100\" Height=\"30\"><ClickActions><UserLoginActionClickAction "
                 "OpenDialog=\"True\"/></ClickActions></Button>"
                 "<Button X=\"0\" Y=\"120\" Width=\"100\" Height=\"30\"><ClickActions><UserLogoutActionClickAction/>"
                 "</ClickActions></Button>"
                 "<Slider X=\"200\" Y=\"0\" Width=\"200\" Height=\"30\" MinValue=\"0\" MaxValue=\"10\" Value=\"7\">"
                 "<Bindings><LoginLevelBinding TargetPropertyName=\"Value\"/></Bindings></Slider>");
        // Drains what the set-up logged, so that a test's first call returns its own entries
        // alone.
        NewLogEntries();
    }
    void TearDown() override
    {
        UnloadPage();
        StationActionHost::TearDown();
    }
    // Gives the first slider among the root's children, or null if there is none, which the caller
    // has to check.
    Slider* LevelSlider()
    {
        for (const auto& child : page->Root()->GetChildren()) {
            if (auto* slider = dynamic_cast<Slider*>(child.Get()))
                return slider;
        }
        return nullptr;
    }
    // Stands in for the periodic event on which an active level binding renews its target; without
    // it a login leaves the slider as it was.
    void Tick() { RaiseEvent<FormulaBindingEvent>(app->GetFormulaBindingEventSource(), int64_t{0}); }
    // Lists the session's boxes before the dialog's, whatever order they were shown in.
    std::vector<std::u16string> Boxes()
    {
        std::vector<std::u16string> texts;
        for (const auto& box : sessionBox.ShownBoxes())
            texts.push_back(box.text);
        for (const auto& box : dialogBox.ShownBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Declared before the dialog, which is given a reference to it, so it is destroyed after the
    // dialog.
    platform::HeadlessMessageBox dialogBox;
    std::unique_ptr<FilledLoginDialog> dialog;
};

TEST_F(LoginActionsTest, AcceptedAndRefusedLoginsAreLoggedAsWhatTheyWere)
{
    Click(0);
    EXPECT_TRUE(session->IsLoggedIn());
    EXPECT_EQ(session->GetLoginState(), 4);
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Operator", 0, "User Logged In: Operator"}}));

    // "OP" differs from the accepted "op" in case alone, so passwords are compared with case. The
    // failed attempt also ends the session that the first click began.
    Click(1);
    EXPECT_FALSE(session->IsLoggedIn());
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{std::u16string(IUserDirectory::kUnknownUserText)});
    // A refusal is logged as one, under the operator it logged out: the name
    // goes only with the first entry made while logged out.
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Operator", 0, "User Login Refused: Operator"}}));
    EXPECT_TRUE(Messages().empty());

    // Later actions go under nobody, who is logged in now.
    Click(3);
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"----", 0, "User Logged Out: ----"}}));
}

// The operator log names whom the dialog logged in, never the stored user
// name's placeholder; a dialog that logged nobody in is a refusal.
TEST_F(LoginActionsTest, TheDialogLoginNamesTheUserItLoggedIn)
{
    dialog->name = u"Supervisor12";
    dialog->password = u"sup";
    Click(2);
    EXPECT_TRUE(session->IsLoggedIn());
    EXPECT_EQ(session->GetLoginState(), 2);
    // The record's user field keeps eleven characters, the description all.
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Supervisor1", 0, "User Logged In: Supervisor12"}}));

    // The name stays Supervisor12, yet the refusal's description carries no name, unlike that of
    // the button with a stored user name. The user field still shows the eleven characters of the
    // user just logged out.
    dialog->password = u"wrong";
    Click(2);
    EXPECT_FALSE(session->IsLoggedIn());
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Supervisor1", 0, "User Login Refused"}}));
    Click(3);
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"----", 0, "User Logged Out: ----"}}));
}

TEST_F(LoginActionsTest, TheLogoutNamesTheLeavingUserAndNobodyAfterwards)
{
    Click(0);
    NewLogEntries();
    Click(3);
    EXPECT_FALSE(session->IsLoggedIn());
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Operator", 0, "User Logged Out: Operator"}}));
    Click(3);
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"----", 0, "User Logged Out: ----"}}));
}

TEST_F(LoginActionsTest, TheLevelBindingFollowsTheSessionOnTheNextTick)
{
    Slider* slider = LevelSlider();
    ASSERT_NE(slider, nullptr);
    auto* binding = dynamic_cast<LoginLevelBinding*>(slider->GetBindingAt(0));
    ASSERT_NE(binding, nullptr);
    // Activation applies the level at once, without a tick: the slider goes from the page's 7 to
    // 0, as nobody is logged in.
    binding->Activate();
    EXPECT_EQ(slider->GetValue(), 0.0f);
    dialog->name = u"Supervisor12";
    dialog->password = u"sup";
    Click(2);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    Tick();
    EXPECT_EQ(slider->GetValue(), 2.0f);
    // Logs in over the supervisor's session with no logout between, so the level goes straight
    // from 2 to 4.
    Click(0);
    Tick();
    EXPECT_EQ(slider->GetValue(), 4.0f);
    Click(3);
    Tick();
    EXPECT_EQ(slider->GetValue(), 0.0f);

    // A copy of the started binding starts on its own.
    const ObjectRef<Object> copy = binding->Clone();
    auto* copied = dynamic_cast<LoginLevelBinding*>(copy.Get());
    ASSERT_NE(copied, nullptr);
    // The original is active at this point, so the clone takes over its settings but not its
    // running state.
    EXPECT_FALSE(copied->IsActive());
    EXPECT_EQ(std::u16string_view(copied->GetSourceTypeName()), u"Float");
    EXPECT_EQ(std::u16string_view(copied->GetDescription()),
              u"Binds the property to the Login level of the login session");
    // The slider stands at 0 from the logout. A binding still listening would raise it to 4 on the
    // tick after this login.
    binding->Deactivate();
    Click(0);
    Tick();
    EXPECT_EQ(slider->GetValue(), 0.0f);
}

TEST_F(LoginActionsTest, TypesCarryTheirNamesAndTheLoginsProperties)
{
    const struct {
        const char16_t* typeName;
        const char16_t* displayName;
    } cases[] = {
        {u"UserLoginActionClickAction", u"User Login Action"},
        {u"UserLogoutActionClickAction", u"User Logout Action"},
        {u"LoginLevelBinding", u"Login Level"},
    };
    for (const auto& c : cases) {
        const std::u16string_view name(c.typeName);
        // The lookup takes a begin and an end pointer, not a terminated string, hence the view
        // made from each name.
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), c.displayName);
    }
    std::vector<std::u16string> names;
    for (const PropertyDescriptor* pd : UserLoginClickAction::StaticType.GetDescriptors())
        names.emplace_back(pd->GetName());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"OpenDialog", u"UserName", u"Password"}));
    const auto login = MakeObject<UserLoginClickAction>();
    // A new action holds placeholder texts, not empty strings, so a page that leaves these
    // properties out ends up with the placeholders.
    EXPECT_EQ(std::u16string(login->GetUserName().View()), u"(UserName)");
    EXPECT_EQ(std::u16string(login->GetPassword().View()), u"(Password)");
    EXPECT_FALSE(login->GetOpenDialog());
}

} // namespace StationActionTests
