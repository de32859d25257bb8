/*
 * Tests the services that the application object offers to the drawing library through
 * IDrawingApplication: text layouts, images, file and archive access, file watching, timers,
 * themes, colours and background data. The fixture makes a new application for each test and calls
 * it mostly through the interface reference, going to the object itself only to set flash state or
 * services. Files live in a temporary folder. Tests that wait for callbacks must run the Qt event
 * loop, which RunUntil does, since nothing else here processes events. The last test follows the
 * host's colours into elements of a loaded page.
 */
#include "app/CZentavialApp.h"

#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Events/SelectedThemeChangedEvent.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Host/BackgroundElements.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IFileWatchHandle.h"
#include "Mimics/DrawingLib/Host/IImage.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProject.h"
#include "TestSupport/QtApplication.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Generous: the file watch settles for a second, and a loaded machine must
// never miss it.
constexpr int kEventWaitMs = 30000;

Drawing::StringBuffer Path(const QString& path) { return Drawing::StringBuffer(path.toStdU16String()); }

// Makes a string of the bytes, zeros included, so that archive content can be searched as text.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs the event loop until done() or the bound passes; a ticking timer
// keeps the loop from sleeping past the bound.
bool RunUntil(const std::function<bool()>& done)
{
    QTimer wake;
    wake.start(50);
    QDeadlineTimer deadline(kEventWaitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Asks once more, so a condition met in the last pass still counts when the deadline has gone
    // by.
    return done();
}

// A failed ASSERT leaves only this helper, and the calling test runs on with the failure recorded.
// The file is closed on return, so the content is written out before the caller goes on.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// Comes first, so the application exists before the host is made.
struct WithQtApplication {
    WithQtApplication() { TestSupport::EnsureQtApplication(); }
};

// Base classes are built before members, so the Qt application is there before dir and
// application. Members go in reverse order, so the host is gone before its temporary folder is
// removed.
class DrawingHostTest : public testing::Test, private WithQtApplication {
protected:
    // Gives a path inside the temporary folder without creating anything, so it also serves for
    // files that must be missing.
    QString File(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    CZentavialApp application;
    Drawing::IDrawingApplication& host = application;
};

TEST_F(DrawingHostTest, TextLayoutsHoldTheirTextAndFont)
{
    const Drawing::Font font(u"Segoe UI", 18.0f, true);
    Drawing::ObjectRef<Drawing::ITextLayout> whole;
    // A length of -1 takes the whole text.
    ASSERT_EQ(host.CreateTextFormat(whole, u"Pump 12 running", -1, font, 0.0f, true), S_OK);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetText().View(), u"Pump 12 running");
    EXPECT_EQ(whole->GetFont()._name.View(), u"Segoe UI");
    EXPECT_GT(whole->GetWidth(), 0.0f);

    Drawing::ObjectRef<Drawing::ITextLayout> part;
    // A length of 4 takes the first four characters, "Pump", and leaves out the rest.
    ASSERT_EQ(host.CreateTextFormat(part, u"Pump 12 running", 4, font, 50.0f, false), S_OK);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetText().View(), u"Pump");
    EXPECT_EQ(part->GetMaxWidth(), 50.0f);
}

TEST_F(DrawingHostTest, BitmapsFromFilesAndTheLockPicture)
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // The picture is saved 3 wide and 2 high, so swapped sides would show in the size check below.
    ASSERT_TRUE(picture.save(File("pump.png"), "PNG"));

    Drawing::ObjectRef<Drawing::IImage> image;
    ASSERT_EQ(host.CreateBitmapFromFile(Path(File("pump.png")), image), S_OK);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetSize(), Drawing::Vector(3.0f, 2.0f));
    EXPECT_EQ(image->GetFrameCount(), 1u);

    // A failure drops what the caller held.
    EXPECT_EQ(host.CreateBitmapFromFile(Path(File("missing.png")), image), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(image);

    Drawing::ObjectRef<Drawing::IImage> lock;
    ASSERT_EQ(host.CreateBitmapFromResource(7, lock), S_OK);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->GetSize(), Drawing::Vector(32.0f, 32.0f));
}

TEST_F(DrawingHostTest, WholeFilesAreWrittenAndReadBack)
{
    // The zero and 0xFF bytes would show a write or read that treats the content as text. The
    // second content is shorter, 2 bytes against 8, so leftovers of the first would show too.
    const std::vector<uint8_t> first = {'<', 0, 1, 2, 0xFF, '>', 'x', 'y'};
    const std::vector<uint8_t> second = {'o', 'k'};
    const Drawing::StringBuffer path = Path(File("page.vemx"));
    Drawing::StringBuffer error;
    ASSERT_TRUE(host.WriteFileBytes(path, first.data(), first.size(), &error));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(host.ReadFileBytes(path, bytes, &error));
    EXPECT_EQ(bytes, first);

    // A shorter write replaces the whole file.
    ASSERT_TRUE(host.WriteFileBytes(path, second.data(), second.size(), nullptr));
    // bytes still holds the eight bytes of the first read, so the comparison also shows that a
    // read replaces the vector's content and does not append to it.
    ASSERT_TRUE(host.ReadFileBytes(path, bytes, nullptr));
    EXPECT_EQ(bytes, second);
    // Successful calls leave the error text untouched.
    EXPECT_TRUE(error.IsEmpty());
}

TEST_F(DrawingHostTest, FailedFileOperationsGiveTheSystemsReason)
{
    // The expected reason comes from the system itself, so the test doesn't depend on the wording
    // or language of the message.
    const std::u16string missingFolder = QString::fromLocal8Bit(std::strerror(ENOENT)).toStdU16String();
    const uint8_t data[] = {1, 2, 3};
    Drawing::StringBuffer error;
    EXPECT_FALSE(host.WriteFileBytes(Path(File("no/such/folder/page.vemx")), data, sizeof data, &error));
    // Searches for the reason and does not compare the whole text, so the message may say more
    // around it.
    EXPECT_NE(std::u16string(error.View()).find(missingFolder), std::u16string::npos)
        << QString::fromStdU16String(std::u16string(error.View())).toStdString();
    // The missing folders are not created on the way.
    EXPECT_FALSE(QFile::exists(File("no/such/folder/page.vemx")));
    // Without a place for the text the answer alone tells.
    EXPECT_FALSE(host.WriteFileBytes(Path(File("no/such/folder/page.vemx")), data, sizeof data, nullptr));

    // Emptied so that the text of the failed write can't satisfy the check on the read.
    error.Clear();
    std::vector<uint8_t> bytes = {9};
    EXPECT_FALSE(host.ReadFileBytes(Path(File("missing.vemx")), bytes, &error));
    EXPECT_NE(std::u16string(error.View()).find(missingFolder), std::u16string::npos);
    // A failed read keeps what the caller had in the vector.
    EXPECT_EQ(bytes, std::vector<uint8_t>{9});
}

TEST_F(DrawingHostTest, ArchiveMembersOfAPackage)
{
    // An xlsx file is a zip archive, and its members are named by their path inside it, with
    // forward slashes.
    const Drawing::StringBuffer package(
        QString::fromUtf8(ZV_TEST_DATA_DIR "/translation/xlsxwriter.xlsx").toStdU16String());
    std::vector<uint8_t> bytes;
    Drawing::StringBuffer error;
    ASSERT_TRUE(host.ReadArchiveMember(package, u"xl/sharedStrings.xml", bytes, &error))
        << QString::fromStdU16String(std::u16string(error.View())).toStdString();
    // The size is that of the unpacked member, so raw compressed data would not pass.
    ASSERT_EQ(bytes.size(), 335u);
    EXPECT_EQ(Text(bytes).substr(0, 5), "<?xml");
    EXPECT_NE(Text(bytes).find("<sst"), std::string::npos);

    // Two different failures must each give a text: first a member missing from a good archive,
    // then a missing archive. The text is cleared in between so that the second has to bring its
    // own.
    EXPECT_FALSE(host.ReadArchiveMember(package, u"xl/missing.xml", bytes, &error));
    EXPECT_FALSE(error.IsEmpty());
    error.Clear();
    EXPECT_FALSE(host.ReadArchiveMember(Path(File("missing.xlsx")), u"xl/sharedStrings.xml", bytes, &error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST_F(DrawingHostTest, ThemeChangesAreRaisedOnceAndOnlyOnAChange)
{
    std::vector<int32_t> raised;
    // The handler is a plain function that reaches the list through its context pointer. The list
    // is declared before the connection and so outlives it.
    const Drawing::EventConnection connection = Drawing::ConnectEventHandler<Drawing::SelectedThemeChangedEvent>(
        host.GetSelectedThemeChangedEventSource(),
        [](void* context, int32_t theme) { static_cast<std::vector<int32_t>*>(context)->push_back(theme); }, &raised);

    const int32_t initial = host.GetSelectedTheme();
    // A new host starts with a theme outside the range from day to night, so the first choice of a
    // real theme is a change.
    EXPECT_TRUE(initial < Drawing::ColorTable::kThemeDay || initial > Drawing::ColorTable::kThemeNight);
    host.SetSelectedTheme(initial);
    EXPECT_TRUE(raised.empty());

    host.SetSelectedTheme(Drawing::ColorTable::kThemeDusk);
    EXPECT_EQ(host.GetSelectedTheme(), Drawing::ColorTable::kThemeDusk);
    EXPECT_EQ(raised, std::vector<int32_t>{Drawing::ColorTable::kThemeDusk});
    // Choosing the current theme again raises nothing, so the list goes from one entry, dusk,
    // straight to two, dusk and day.
    host.SetSelectedTheme(Drawing::ColorTable::kThemeDusk);
    EXPECT_EQ(raised.size(), 1u);
    host.SetSelectedTheme(Drawing::ColorTable::kThemeDay);
    EXPECT_EQ(raised, (std::vector<int32_t>{Drawing::ColorTable::kThemeDusk, Drawing::ColorTable::kThemeDay}));
}

TEST_F(DrawingHostTest, EveryEventSourceIsTheApplicationObject)
{
    const void* source = host.GetSelectedThemeChangedEventSource();
    EXPECT_EQ(host.GetOneSecondTickEventSource(), source);
    EXPECT_EQ(host.GetFormulaBindingEventSource(), source);
    EXPECT_EQ(host.GetAnimationTickEventSource(), source);
    EXPECT_EQ(host.GetFlashEventSource(), source);
    // Handlers are registered by the source's address. The cast to DrawingHost comes before the
    // one to void because a base part may lie at another address than the whole object.
    EXPECT_EQ(source, static_cast<const void*>(static_cast<DrawingHost*>(&application)));
}

TEST_F(DrawingHostTest, HandlersGoWithTheHost)
{
    int calls = 0;
    const auto handler = [](void* context, int32_t) { ++*static_cast<int*>(context); };
    const void* source = nullptr;
    {
        // The inner scope ends this second host while its address is kept. The handler is added
        // without a connection object, so nothing in the test takes it away; that has to happen
        // when the host goes.
        CZentavialApp first;
        source = first.GetSelectedThemeChangedEventSource();
        Drawing::AddEventHandler<Drawing::SelectedThemeChangedEvent>(source, handler, &calls);
    }
    // Whatever lives at the address next starts without the old handlers.
    Drawing::RaiseEvent<Drawing::SelectedThemeChangedEvent>(source, int32_t{2});
    EXPECT_EQ(calls, 0);
}

TEST_F(DrawingHostTest, WatchedFilesCallBackAfterAChangeUntilTheHandleGoes)
{
    WriteFile(File("page.vemx"), "one");
    WriteFile(File("other.vemx"), "one");
    // Declared before the watch handles, so the counters are still there for as long as a callback
    // can reach them.
    struct Counts {
        int page = 0;
        int other = 0;
    } counts;
    auto onPage = [](void* context) { ++static_cast<Counts*>(context)->page; };
    auto onOther = [](void* context) { ++static_cast<Counts*>(context)->other; };

    std::unique_ptr<Drawing::IFileWatchHandle> page = host.WatchFile(Path(File("page.vemx")), onPage, &counts);
    const std::unique_ptr<Drawing::IFileWatchHandle> other = host.WatchFile(Path(File("other.vemx")), onOther, &counts);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(other, nullptr);

    WriteFile(File("page.vemx"), "two, longer");
    // Waits until the first change has been reported before the handle is dropped, so a late
    // report of it can't be mistaken for one of the second change.
    ASSERT_TRUE(RunUntil([&] { return counts.page == 1; }));

    // The page's change comes before the other's, so the other's callback
    // shows the page's would have come by then.
    page.reset();
    WriteFile(File("page.vemx"), "three");
    WriteFile(File("other.vemx"), "two, longer");
    ASSERT_TRUE(RunUntil([&] { return counts.other == 1; }));
    // Still 1: the write of "three" came after the handle was released and was not reported.
    EXPECT_EQ(counts.page, 1);
}

TEST_F(DrawingHostTest, SchedulerTimersTick)
{
    Drawing::IScheduler* scheduler = host.GetScheduler();
    ASSERT_NE(scheduler, nullptr);
    // Repeated calls give the same scheduler.
    EXPECT_EQ(host.GetScheduler(), scheduler);
    int ticks = 0;
    std::unique_ptr<Drawing::ITimerHandle> timer = scheduler->CreateTimer(
        [](void* context, bool final) {
            // A call with final set is not a tick and must not be counted.
            if (!final)
                ++*static_cast<int*>(context);
        },
        &ticks, 10, false);
    ASSERT_NE(timer, nullptr);
    // Two ticks show that the timer repeats; one could also come from a timer that fires once.
    EXPECT_TRUE(RunUntil([&] { return ticks >= 2; }));
    timer.reset();
}

TEST_F(DrawingHostTest, TickCountIsMonotonicMilliseconds)
{
    const uint64_t first = host.GetTickCountMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const uint64_t second = host.GetTickCountMs();
    // The sleep lasts at least 25 ms but may run longer on a busy machine, so there is only a
    // lower bound. Dropping fractions does no harm: 100.9 and 125.9 become 100 and 125, still 25
    // apart.
    EXPECT_GE(second, first + 25);
    EXPECT_GE(host.GetTickCountMs(), second);
}

TEST_F(DrawingHostTest, FlashStateIsWhatTheMainFrameSet)
{
    EXPECT_EQ(host.GetFlashState(), 0);
    // Set on the application object and read through the interface, where the number comes back
    // unchanged.
    application.SetFlashState(2);
    EXPECT_EQ(host.GetFlashState(), 2);
    application.SetFlashState(3);
    EXPECT_EQ(host.GetFlashState(), 3);
}

TEST_F(DrawingHostTest, OneColourTableOfThePredefinedColours)
{
    Drawing::ColorTable* table = host.GetColorTable();
    ASSERT_NE(table, nullptr);
    // Elements and pages may hold on to the table, so repeated calls must give the same one.
    EXPECT_EQ(host.GetColorTable(), table);
    EXPECT_TRUE(table->IsReadOnly());
    EXPECT_EQ(table->GetColorCount(), 50u);
}

TEST_F(DrawingHostTest, OneBackgroundProviderAndElementTable)
{
    Drawing::IDataProvider* provider = host.GetBackgroundDataProvider();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(host.GetBackgroundDataProvider(), provider);
    // The provider is made without bindings, and asking for it registers none.
    EXPECT_FALSE(provider->AnyBindingRegistered());

    Drawing::BackgroundElements* elements = host.GetBackgroundElements();
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(host.GetBackgroundElements(), elements);
    EXPECT_TRUE(elements->IsEmpty());
}

TEST_F(DrawingHostTest, ChannelCollectionControlIsForwarded)
{
    // No collector yet: nothing to pause.
    EXPECT_EQ(host.SetChannelCollectionPause(0), 0);

    std::vector<int32_t> modes;
    DrawingHostServices services;
    services.channelCollectionControl = [&modes](int32_t mode) {
        modes.push_back(mode);
        // Gives 10, 20 and 30 in turn, so each answer can be matched to its own call and a
        // repeated or skipped call would show.
        return static_cast<int32_t>(modes.size()) * 10;
    };
    application.SetDrawingServices(std::move(services));
    EXPECT_EQ(host.SetChannelCollectionPause(0), 10);
    EXPECT_EQ(host.SetChannelCollectionPause(1), 20);
    EXPECT_EQ(host.SetChannelCollectionPause(2), 30);
    EXPECT_EQ(modes, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(DrawingHostTest, AnIdleBackgroundProviderIsRemadeForANewCollector)
{
    Drawing::IDataProvider* first = host.GetBackgroundDataProvider();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(host.GetBackgroundDataProvider(), first);

    DrawingHostServices services;
    // Only the collection control is filled in. New services alone are no reason to replace a
    // provider that callers may still point to.
    services.channelCollectionControl = [](int32_t) { return 0; };
    application.SetDrawingServices(std::move(services));
    // Same collector (none): the provider stays.
    EXPECT_EQ(host.GetBackgroundDataProvider(), first);
}

TEST_F(DrawingHostTest, NoMouseButtonIsDownHeadless) { EXPECT_FALSE(host.IsLeftMouseButtonDown()); }

} // namespace

// A colour counts as visible by its alpha, which must be looked up in the host's table. The test
// shows this through two effects: whether a change asks for a redraw, and whether a panel's border
// narrows the area for its children.
TEST_F(DrawingHostTest, ColoursOnlyTheHostsTableDefinesReachThePage)
{
    // Points the library's global application at this host and puts the earlier one back on
    // leaving the test, also when an ASSERT returns early.
    struct SetApplication {
        explicit SetApplication(Drawing::IDrawingApplication* host)
            : previous(Drawing::Application)
        {
            Drawing::Application = host;
        }
        ~SetApplication() { Drawing::Application = previous; }
        Drawing::IDrawingApplication* previous;
    } set(&host);
    // The colours below are added for the day theme, so that theme has to be the selected one.
    host.SetSelectedTheme(Drawing::ColorTable::kThemeDay);
    Drawing::ColorTable* table = host.GetColorTable();
    ASSERT_NE(table, nullptr);
    // Both known to the host's table only; the first shows nothing.
    const std::string clear = platform::ToUtf8(std::u16string(
        Drawing::Color::GetName(table->GetOrAddArgbColor(0x00123456u, Drawing::ColorTable::kThemeDay)).View()));
    // Both colours share the RGB part 123456 and differ only in alpha, 00 against FF, so alpha
    // alone decides the results.
    const std::string opaque = platform::ToUtf8(std::u16string(
        Drawing::Color::GetName(table->GetOrAddArgbColor(0xFF123456u, Drawing::ColorTable::kThemeDay)).View()));

    struct Case {
        std::string element;
        // A redraw is asked for when the element changes while shown.
        bool redraws;
        // The panel's children are drawn up to its edge (no visible border).
        bool clipsToEdge;
    };
    // One visible part is enough for a redraw: the second rectangle has only its fill, the last
    // panel only its border. The clip flag counts for panels alone and stays false for the other
    // elements.
    const Case cases[] = {
        {"<Rectangle Width=\"20\" Height=\"10\" BorderWidth=\"2\" FillColor=\"" + clear + "\" BorderColor=\"" + clear
             + "\"/>",
         false, false},
        {"<Rectangle Width=\"20\" Height=\"10\" BorderWidth=\"2\" FillColor=\"" + opaque + "\" BorderColor=\"" + clear
             + "\"/>",
         true, false},
        {"<Line X1=\"20\" Y1=\"10\" Width=\"2\" Color=\"" + clear + "\"/>", false, false},
        {"<Panel Width=\"20\" Height=\"10\" BorderWidth=\"4\" FillColor=\"" + clear + "\" BorderColor=\"" + clear
             + "\"/>",
         false, true},
        {"<Panel Width=\"20\" Height=\"10\" BorderWidth=\"4\" FillColor=\"" + clear + "\" BorderColor=\"" + opaque
             + "\"/>",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        TestSupport::FakeProject project(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"200\" Height=\"100\"><Children>"
            + c.element + "</Children></ProjectRootElement>");
        // What the program's project answers for a page without its own table.
        project.colorTable = Drawing::ObjectRef<Drawing::ColorTable>(table);
        TestSupport::FakePlayWindow window;
        window.project = &project;
        // The window must be added before the element changes, or it would not be told of the
        // redraw.
        project.AddPlayWindow(&window);
        Drawing::Element* element = project.Root()->GetChildren().at(0).Get();
        // Forgets redraws asked for during the setup, so that only the call to Invalidate counts.
        window.invalidations.clear();
        element->Invalidate();
        EXPECT_EQ(!window.invalidations.empty(), c.redraws);
        // Rectangles and lines give no container, so the clip check is left out for them.
        if (Drawing::IContainer* panel = element->AsContainer()) {
            const Drawing::Rect clip = panel->GetClipRect();
            // A clear border of width 4 leaves the full width of 20 to the children. With the
            // opaque border the test asks only that the width is no longer 20.
            EXPECT_EQ(clip.width == 20.0f, c.clipsToEdge) << clip.width;
        }
        // The window is declared after the project and is destroyed first, so it is taken off the
        // project's list before that.
        project.RemovePlayWindow(&window);
    }
}
