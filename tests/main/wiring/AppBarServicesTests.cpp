// The simulator fixture goes before Qt, whose "slots" it would otherwise meet.
#include "connection/ServerConnectionFixture.h"

#include "main/wiring/AppBarServices.h"

#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/desktop/CaptionFit.h"
#include "app/desktop/QtShellFonts.h"
#include "app/servers/PrintTexts.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"
#include "connection/IoMethodTable.h"
#include "connection/ServerRecords.h"
#include "frame/bars/CChanLines.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <cstring>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The bars' channel lines, which the text pages copy, over the application's
// fonts: the server's alternative-language face is DejaVu Serif.
class AppBarServicesTest : public ServerConnectionFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ServerConnectionFixture::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText("[font]\nface = DejaVu Serif\nheight = 100\nweight = 400\n", error))
            << error;
        Start({1});
        language = std::make_unique<LanguageSettings>(
            LanguageSettings::Services{ini, *connection, unwatched.mainFrame, fonts, dictionary});
        language->SetUseAltLanguage(1);
        language->LoadAltLanguageFont(false);
        // A guard for the tests below: with another face here, a wrong result would say nothing
        // about the channel lines. A failed assertion ends SetUp at once, yet GoogleTest still
        // runs TearDown, which can then meet an application that was not started.
        ASSERT_EQ(language->AltFaceName(), u"DejaVu Serif");
        printTexts = std::make_unique<PrintTexts>(
            settings, PrintTexts::Services{*language, unwatched.mainFrame, fonts, unwatched.serverDetails});
        started.language = language.get();
        started.printTexts = printTexts.get();
        app.StartServices(started.Started());
    }

    void TearDown() override
    {
        // The reverse of SetUp: the application stops first, then printTexts goes, which was built
        // over *language, then language, which was built over the base fixture's connection.
        app.StopServices();
        printTexts.reset();
        language.reset();
        ServerConnectionFixture::TearDown();
    }

    // The faces the line's cells were drawn in, as the font system gave them.
    static std::set<QString> DrawnFaces(CChanLines& lines)
    {
        // The picture is only a surface to paint on. The result comes from the cells the lines
        // recorded while drawing, so no pixel is compared.
        QImage image(1200, 60, QImage::Format_RGB32);
        QPainter painter(&image);
        lines.DrawBackground(painter);
        _CHANTEXTRECORD config{};
        config.tagName[0] = u'T';
        config.tagName[1] = u'1';
        _CHANUPDATERECORD update{};
        lines.DrawChannelLine(painter, false, true, false, true, 0, config, update, 1001);
        painter.end();
        std::set<QString> faces;
        for (const CaptionFit::Fitted& cell : lines.DrawnCells(1)) {
            if (!cell.text.isEmpty())
                faces.insert(QFontInfo(cell.font).family());
        }
        return faces;
    }

    StationSettings settings;
    servercalls_test::UnwatchedServices unwatched;
    QtShellFonts fonts;
    Drawing::Dictionary dictionary;
    StationIni ini{std::filesystem::path("bar-services-ini-folder"), "PC1", 1};
    std::unique_ptr<LanguageSettings> language;
    std::unique_ptr<PrintTexts> printTexts;
    TestAppServices started;
    CZentavialApp app;
};

// One CChanLines object is drawn twice with no new layout between, so the second result shows that
// a change of language reaches lines already laid out.
TEST_F(AppBarServicesTest, TheChannelLinesTakeTheAlternativeLanguagesFaceAndLeaveItWithTheLanguage)
{
    AppBarServices bars(app);
    CChanLines::Settings lineSettings;
    lineSettings.fonts = bars.Services().listFonts;
    CChanLines lines(lineSettings);
    lines.Layout(1200, 60, 1, false, false, true);
    EXPECT_EQ(DrawnFaces(lines), std::set<QString>{QStringLiteral("DejaVu Serif")});

    // The main language: the list face, Arial as this machine has it.
    language->SetUseAltLanguage(0);
    // Resolved the same way as in DrawnFaces, so the test also holds where another family stands
    // in for Arial.
    const QString arial = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    EXPECT_EQ(DrawnFaces(lines), std::set<QString>{arial});
}

// The patrol timer's warning goes to the horn from what the status bar
// fetched, whichever page is shown; a failed fetch, which leaves the record
// zeroed (no time left), is no warning.
TEST_F(AppBarServicesTest, ThePatrolWarningReachesTheHornOnlyFromAFetchedRecord)
{
    FakeMainFrame mainFrame;
    EasState eas(settings, EasState::Services{.language = language.get()});
    // SetUp did not set the three pointers below. Stopping and starting again hands the
    // application the wider set of services.
    app.StopServices();
    started.connection = connection.get();
    started.mainFrame = &mainFrame;
    started.eas = &eas;
    app.StartServices(started.Started());
    JobMessageList job{};
    job.attendanceCountdownShown = 1;
    language->SetJobMessage(job);
    AppBarServices bars(app);

    // Scripts the server's EAS record. The warning limit is 120 seconds, so 600 left gives false
    // and 60 left gives true.
    const auto answer = [this](uint64_t secondsLeft) {
        EasGlobalRecord record{};
        record.attendanceCountDown = secondsLeft;
        record.countDownWarningSeconds = 120;
        std::vector<uint8_t> bytes(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        Server(1).SetScriptedReply(IoPosition::GetEASGlobalData, bytes);
    };
    struct Case {
        const char* name;
        std::function<void()> serverDoes;
        bool fetched;
        // The list is the frame's whole history, not the news of one case: the refused fetch
        // expects the same {false, true} as the case before it, so it must add nothing. The cases
        // therefore depend on their order.
        std::vector<bool> warnings; // as the frame was told, in order
    };
    const std::vector<Case> cases = {
        {"running", [&] { answer(600); }, true, {false}},
        {"into its warning", [&] { answer(60); }, true, {false, true}},
        {"a refused fetch",
         [this] {
             Server(1).SetForcedStatus(IoPosition::GetEASGlobalData, 5, IoServerSimulator::ForcedMode::AfterApplying);
         },
         false,
         {false, true}},
        {"running again",
         [&] {
             Server(1).ClearForcedStatus(IoPosition::GetEASGlobalData);
             answer(600);
         },
         true,
         {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.serverDoes();
        EXPECT_EQ(bars.FetchEasGlobalData(), c.fetched);
        EXPECT_EQ(mainFrame.patrolWarnings, c.warnings);
    }
    // mainFrame and eas are locals of this test, so the application has to stop using them before
    // they are destroyed; TearDown would come too late.
    app.StopServices();
}

} // namespace
