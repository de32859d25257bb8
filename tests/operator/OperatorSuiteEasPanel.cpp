// The station's EAS cabin panel: taken into use on the Permissions page of
// the Client Properties, its call brings the EAS cabin page up; given back
// afterwards, as the other steps expect.
#include "app/station/StationSettings.h"
#include "frame/CMainFrame.h"
#include "frame/pages/PageDisplay.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace OperatorDriver;

// The panel's call channel, as the suite's station configures it.
constexpr int32_t kEasCallChannel = 4110;
constexpr const char* kEasCabinPageFile = "Navigation.vemx";
// Permissions page: Allow Selection, Allow Call, Allow Control, Use MPC EAS
// Panel, Call From.
const QString kAllowSelection = QStringLiteral("c1084");
const QString kAllowCall = QStringLiteral("c1085");
const QString kAllowControl = QStringLiteral("c1108");
const QString kUsePanel = QStringLiteral("c1199");
const QString kCallFrom = QStringLiteral("c1087");
// Its stop-horn rows of global horns 1 to 4.
const QString kStopHorn1 = QStringLiteral("c1080");
const QString kStopHorn2 = QStringLiteral("c1081");
const QString kStopHorn3 = QStringLiteral("c1118");
const QString kStopHorn4 = QStringLiteral("c1119");

struct EasPermissions {
    bool selection = false;
    bool call = false;
    bool control = false;
};

void SetChecked(QWidget& page, const QString& name, bool checked)
{
    auto* box = page.findChild<QCheckBox*>(name);
    if (box != nullptr && box->isChecked() != checked)
        box->click();
}

// Ctrl+A with the chief engineer's password, the Permissions page changed
// by change, and OK.
bool ChangePermissions(const std::function<void(QWidget& page)>& change)
{
    AnswerDialog(QStringLiteral("clientProperties"), [&](QWidget& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        if (tabs == nullptr)
            return;
        tabs->setCurrentIndex(0);
        change(*tabs->widget(0));
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->click();
    });
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    return WaitFor(CredentialsAnswered) && WaitFor([] { return DialogAnswered(QStringLiteral("clientProperties")); });
}

} // namespace

TEST(OperatorSuite, AnEasPanelsCallShowsTheEasCabinPage)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetPageDisplay(), nullptr);
    const StationSettings& settings = frame->GetSettings();
    const EasPermissions before{settings.allowSelection != 0, settings.allowCall != 0, settings.allowContReas != 0};
    const int32_t callFromBefore = settings.callFrom;
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kEasCallChannel, 0));
    TakeMet();

    // The panel takes the place of the page's own call, select and control.
    ASSERT_TRUE(ChangePermissions([](QWidget& page) {
        SetChecked(page, kAllowSelection, false);
        SetChecked(page, kAllowCall, false);
        SetChecked(page, kAllowControl, false);
        SetChecked(page, kUsePanel, true);
    })) << MetTexts(TakeMet());
    ASSERT_EQ(settings.useMpcEasPanel, 1);
    // The main frame's timer takes the panel into use; its first reads find
    // no call.
    Settle(3000);
    EXPECT_FALSE(frame->GetPageDisplay()->IsEasPageShown());

    ASSERT_TRUE(control.SetChannelValue(kEasCallChannel, 1));
    EXPECT_TRUE(WaitFor([frame] {
        return frame->GetPageDisplay()->IsEasPageShown() && ActivePageFile() == kEasCabinPageFile;
    })) << ActivePageFile();
    Settle(1000);
    const QImage shown = Screenshot("eas-panel-call");
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(ActivePageFile(), kEasCabinPageFile);

    // Given back: the panel quiet and out of use, the page's permissions as
    // they were, the call from the first station again.
    ASSERT_TRUE(control.SetChannelValue(kEasCallChannel, 0));
    ASSERT_TRUE(ChangePermissions([&before](QWidget& page) {
        SetChecked(page, kUsePanel, false);
        SetChecked(page, kAllowSelection, before.selection);
        SetChecked(page, kAllowCall, before.call);
        SetChecked(page, kAllowControl, before.control);
        if (auto* callFrom = page.findChild<QComboBox*>(kCallFrom); callFrom != nullptr && before.call) {
            callFrom->setFocus();
            QTest::keyClick(callFrom, Qt::Key_Down);
        }
    })) << MetTexts(TakeMet());
    EXPECT_EQ(settings.useMpcEasPanel, 0);
    EXPECT_EQ(settings.allowSelection != 0, before.selection);
    EXPECT_EQ(settings.allowCall != 0, before.call);
    EXPECT_EQ(settings.callFrom, callFromBefore);
    ASSERT_TRUE(ShowPageThroughStatusBar("Overview.vemx"));
    TakeMet();
}

// The Permissions page offers a stop-horn row only for the global horns the
// installation has: the suite's station names horns 1 and 3.
TEST(OperatorSuite, ThePermissionsPageOffersTheInstallationsHornsOnly)
{
    std::vector<bool> shown;
    AnswerDialog(QStringLiteral("clientProperties"), [&shown](QWidget& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        if (tabs == nullptr)
            return;
        tabs->setCurrentIndex(0);
        QWidget& page = *tabs->widget(0);
        for (const QString& name : {kStopHorn1, kStopHorn2, kStopHorn3, kStopHorn4}) {
            auto* box = page.findChild<QCheckBox*>(name);
            shown.push_back(box != nullptr && box->isVisible());
        }
        KeepPicture(dialog.grab().toImage(), "permissions-horn-rows.png");
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Cancel)->click();
    });
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    ASSERT_TRUE(WaitFor([] { return DialogAnswered(QStringLiteral("clientProperties")); }));
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}
