/*
 * Calls the app adapters while the CZentavialApp behind them has no running services. The
 * fixture's parameter chooses between an app never started and one started and stopped again, so
 * each TEST_P runs twice and must get the same defaults both times. Reads fail or give empty or
 * fixed values, and a setter must not change what a later read answers. The last test drives
 * AppMessageBoxes, which needs a dialog parent and a Qt application but no CZentavialApp.
 */
#include "TestSupport/ServerSwitchKeyForTests.h"
#include "main/wiring/AppBarServices.h"
#include "main/wiring/AppChannelRecords.h"
#include "main/wiring/AppDlgMsgBoxScreen.h"
#include "main/wiring/AppFrameCommandServices.h"
#include "main/wiring/AppFrameTimerServices.h"
#include "main/wiring/AppLogFileServices.h"
#include "main/wiring/AppMessageBoxes.h"
#include "main/wiring/AppMessageTexts.h"
#include "main/wiring/AppStartCommandServices.h"
#include "main/wiring/AppStationSettings.h"
#include "main/wiring/AppTextPageServices.h"

#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "dialogs/CMessageBox.h"
#include "frame/IDialogParent.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Before start-up and after exit the adapters reach no service: each answers
// what a shell without a server answers, and nothing is called.
class AppAdaptersNotStartedTest : public testing::TestWithParam<bool> {
protected:
    // With false the app stays as built. With true it goes through a start and a stop, so an
    // adapter that still reached the services after the stop would answer differently from the
    // first case.
    AppAdaptersNotStartedTest()
    {
        if (GetParam()) {
            app.StartServices(services.Started());
            app.StopServices();
        }
    }

    // Declared before app, so the services outlive it: members are destroyed in reverse order.
    TestAppServices services;
    CZentavialApp app;
};

TEST_P(AppAdaptersNotStartedTest, BarServicesAnswerTheDefaults)
{
    AppBarServices bars(app);
    const IServerState::ActiveServer server = bars.ReadActiveServer();
    EXPECT_FALSE(server.active);
    EXPECT_EQ(server.name, u"X");
    std::array<BottomButtonDescription, kBottomButtonCount> buttons{};
    EXPECT_FALSE(bars.ReadBottomButtons(buttons));
    EXPECT_FALSE(bars.DisplayLocalTime());
    EXPECT_TRUE(bars.TimeStampText().empty()) << "no clock before start-up";
    EXPECT_EQ(bars.ScreenNumber(), 1);
    EXPECT_TRUE(bars.LogoFolder().empty());
    EXPECT_FALSE(bars.EasFunctionAvailable());
    EXPECT_FALSE(bars.FetchEasGlobalData());
    std::u16string text;
    EXPECT_FALSE(bars.EasRemainingTime(text));
    EXPECT_EQ(bars.EasDeadManReset(), 0);
    int32_t stateByte = 0;
    EXPECT_FALSE(bars.EasButtonCaption(0, text, stateByte));
    // These four return nothing to compare; the test is that they come back with no service behind
    // them.
    bars.AcknowledgeAllOrPanel();
    bars.ClearInverseMode();
    bars.MarkUserActivity();
    bars.WriteBarSettings(true, true);
}

TEST_P(AppAdaptersNotStartedTest, ChannelRecordsReadAndAcknowledgeNothing)
{
    AppChannelRecords channels(app);
    std::vector<_CHANTEXTRECORD> configurations;
    std::vector<_CHANUPDATERECORD> values;
    // Without a server a read reports failure, so a caller can tell it from a good read that found
    // no channels.
    EXPECT_TRUE(channels.ReadConfigurations({1001}, configurations).IsFailed());
    EXPECT_TRUE(channels.ReadValues({1001}, values).IsFailed());
    EXPECT_FALSE(channels.CanAcknowledge());
    EXPECT_FALSE(channels.AcknowledgeChannels({1001}, {1}));
}

TEST_P(AppAdaptersNotStartedTest, FrameCommandAndTimerServicesAnswerTheDefaults)
{
    AppFrameCommandServices commands(app);
    EXPECT_TRUE(commands.SnapshotFolder().empty());
    EXPECT_EQ(commands.EasStatusBytes(), (std::array<uint8_t, 2>{}));
    EXPECT_FALSE(commands.EasCabinPanelInUse());
    commands.AcknowledgeDeadMan(998);

    AppFrameTimerServices timers(app);
    AlarmCountRecord counts{};
    EXPECT_FALSE(timers.CountAlarms(counts));
    timers.StoreAlarmCounts(counts);
    timers.StoreLastAlarmFlags(1, 2);
    EXPECT_EQ(timers.CurrentIndex(), 0);
    EXPECT_EQ(timers.Count(), 0);
    // The default is 1 here, while AppBarServices and AppTextPageServices answer false to the call
    // of the same name.
    EXPECT_EQ(timers.DisplayLocalTime(), 1);
    // The setter is dropped without services, so the 0 is not kept and the next read gives 1
    // again.
    timers.SetDisplayLocalTime(0);
    EXPECT_EQ(timers.DisplayLocalTime(), 1);
    EXPECT_FALSE(timers.HasActiveServer());
    EXPECT_FALSE(timers.IsServerMachine());
    timers.FollowEasPanelSetting();
}

TEST_P(AppAdaptersNotStartedTest, StartCommandServicesKnowNoPreferredServer)
{
    AppStartCommandServices start(app);
    EXPECT_EQ(start.PreferredServer(), -1);
    // Setting a preferred server takes a key, which the test gets from its support class. Server 1
    // is not remembered, and the answer stays -1, for none.
    start.SetPreferredServer(ServerSwitchKeyForTests::Key(), 1);
    EXPECT_EQ(start.PreferredServer(), -1);
}

TEST_P(AppAdaptersNotStartedTest, LogFileAndTextPageServicesAnswerTheDefaults)
{
    AppLogFileServices logFiles(app, nullptr);
    std::filesystem::path folder;
    EXPECT_FALSE(logFiles.ServerGroupLogFolder(folder));
    EXPECT_TRUE(logFiles.LocalGroupLogFolder().empty());
    // Starts with one entry, so the check below proves that a failed call empties the list instead
    // of leaving old groups in it.
    std::vector<GroupListEntry> groups(1);
    EXPECT_FALSE(logFiles.EnumGroups(0, groups));
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(logFiles.UseAltLanguage(), 0);
    EXPECT_TRUE(logFiles.AltFontFace().empty());
    EXPECT_EQ(logFiles.LogPixels(), 96);

    AppTextPageServices textPages(app);
    AlarmListSummary summary{};
    // One entry again, to see that the failed read clears it.
    std::vector<AlarmListEntry> entries(1);
    EXPECT_FALSE(textPages.ReadList(0, 0, 10, TextPageFilter{}, summary, entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(textPages.IsConfigAllowed());
    EXPECT_FALSE(textPages.IsSkipChannelAllowed());
    EXPECT_FALSE(textPages.SkipChannel(1001));
    EXPECT_FALSE(textPages.DisplayLocalTime());

    AppStartCommandServices start(app);
    start.SetMouseMoving(true);
    EXPECT_FALSE(start.MouseMoving());
    // Settings gives a null pointer here, so its users must check it before they read through it.
    EXPECT_EQ(AppStationSettings(app).Settings(), nullptr);
}

TEST_P(AppAdaptersNotStartedTest, MessageBoxesTakeThePrimaryScreenAndNoTexts)
{
    // Has to come first: without an application object primaryScreen gives null, and its geometry
    // is read below.
    TestSupport::EnsureQtApplication();
    const AppDlgMsgBoxScreen screen(app);
    IDlgMsgBoxScreen::Rect rect;
    // The rectangle call fails, while the size call still answers, with the primary screen's size.
    EXPECT_FALSE(screen.GetScreenRect(rect));
    int width = 0;
    int height = 0;
    screen.GetScreenSize(width, height);
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(width, primary.width());
    EXPECT_EQ(height, primary.height());

    // Empty texts: a CMessage takes its fallback.
    const AppMessageTexts texts(app);
    EXPECT_TRUE(texts.GetTextItem(10856).empty());
    EXPECT_FALSE(texts.UseAltLanguage());
}

TEST(AppMessageBoxesTest, TheQuestionShowsInTheProgramsBoxAndAnswers)
{
    TestSupport::EnsureQtApplication();
    class NoParent : public IDialogParent {
    public:
        // With no parent widget the box opens as a window of its own.
        QWidget* DialogParent() const override { return nullptr; }
    } parent;
    AppMessageBoxes boxes(parent);
    for (const bool ok : {true, false}) {
        std::u16string caption;
        std::u16string message;
        bool icon = false;
        // DoModal does not return until the box is closed, so the click is queued beforehand and
        // runs from the event loop the box spins. Called directly, the lambda would run before
        // there is a box.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                QWidget* modal = QApplication::activeModalWidget();
                auto* box = dynamic_cast<CMessageBox*>(modal);
                if (box == nullptr) {
                    ADD_FAILURE() << "no question box";
                    // Some other modal widget is closed, as otherwise DoModal could wait for ever
                    // and the test would hang instead of fail.
                    if (modal != nullptr)
                        modal->close();
                    return;
                }
                // The texts are copied before the click, which ends the box.
                caption = box->windowTitle().toStdU16String();
                message = box->MessageControl()->text().toStdU16String();
                // isVisible is true only while the box itself is on show, so it cannot be asked
                // after DoModal.
                icon = box->IconControl()->isVisible();
                (ok ? box->OkButton() : box->CancelButton())->click();
            },
            Qt::QueuedConnection);
        EXPECT_EQ(boxes.DoModal(u"Start Demand Log?", IMessageBoxes::kIconQuestion),
                  ok ? IMessageBoxes::kIdOk : IMessageBoxes::kIdCancel);
        // The caption is not among DoModal's arguments; the box brings the program's name itself.
        EXPECT_EQ(caption, u"Zentavial");
        EXPECT_EQ(message, u"Start Demand Log?");
        EXPECT_TRUE(icon);
    }
}

// Bool() yields false and true, and the function below turns them into name endings, as in
// BarServicesAnswerTheDefaults/AfterExit for true.
INSTANTIATE_TEST_SUITE_P(BeforeStartAndAfterExit, AppAdaptersNotStartedTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("AfterExit") : std::string("BeforeStart");
                         });

} // namespace
