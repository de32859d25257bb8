/*
 * Runs WebBrowser elements inside real play windows with a real Qt WebEngine view, loading small
 * pages written to a temporary folder. A test builds a page from XML or by hand, asks the element
 * for its view in one play window, and gets null where there is none. Position, zoom and
 * visibility are checked straight after the call that changes them. Titles, addresses and drawn
 * colours arrive from another process, so those checks poll while the event loop runs. The
 * engine's environment has to be set before the first view starts it, and one test withdraws it
 * for a while to see the element refuse.
 */
#include "Mimics/DrawingD2D/PlayAreaTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/WebBrowser/WebBrowser.h"
#include "Mimics/DrawingD2D/WindowsElements/WebBrowser/WebBrowserOleSite.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Events/SelectedThemeChangedEvent.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Drawing::Rect;
using Drawing::Windows::WebBrowser;
using PlayAreaTests::PlayAreaFixture;

// Root on a virtual or offscreen display: the browser engine runs without
// its sandbox and without the GPU. Set before the engine starts.
const bool kBrowserEngineEnvironment = [] {
    // Runs while the constant is initialised, ahead of the test bodies; set after the engine has
    // started, these would change nothing.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    return true;
}();

// Pages load in another process: a bound far above any real load.
constexpr int kLoadBoundMs = 60000;

// Polls the condition while running this thread's event loop. A plain sleep would not do: the
// view's title and address change through events delivered here. A condition that already holds
// returns true without any event being processed.
bool WaitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(kLoadBoundMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // The 50 is an upper bound in milliseconds, not a sleep: the call returns early when
        // nothing is pending, and the loop tests the condition again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Uses the title as the sign that a page has loaded. That proves a new load only if the view
// showed another title before, which is why the local pages have different ones.
bool WaitForTitle(QWebEngineView* view, const QString& title)
{
    return WaitUntil([&] { return view->title() == title; });
}

// Local pages with their titles.
class LocalPages {
public:
    // The files are written at once, so an address can be handed out right after construction.
    // light.html names an image that is not written, so that page loads with a missing picture.
    LocalPages()
    {
        Write("first.html", "First page");
        Write("second.html", "Second page");
        // The operator manual's colours: a near-white page, black text.
        Write("light.html", "Light page",
              "<body style=\"background: #f4f4f0; margin: 0\"><p>Tank levels</p><img src=\"missing.png\"></body>");
    }
    // Builds a file URL from the folder and the name; it does not check that the file was written.
    std::string Url(const char* name) const
    {
        return QUrl::fromLocalFile(_dir.filePath(QString::fromLatin1(name))).toString().toStdString();
    }

private:
    // The body argument carries its own body tag, so a page can set a style on it. ASSERT_TRUE
    // returns from the function it stands in and needs one returning void, so the check is here
    // and not in the constructor; a failure ends this write, not the constructor.
    void Write(const char* name, const char* title, const char* body = "<body><p>Tank levels</p></body>")
    {
        QFile file(_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<!DOCTYPE html><html><head><title>") + title + "</title></head>" + body + "</html>");
    }

    // Deletes the folder with its pages when this object goes.
    QTemporaryDir _dir;
};

// The address goes into the attribute unescaped, so it must hold no quote, ampersand or angle
// bracket. The default bounds are in page units: at zoom 2 they become 40, 20, 100 x 60 pixels.
std::string BrowserXml(const std::string& address, const char* bounds = "X=\"20\" Y=\"10\" Width=\"50\" Height=\"30\"")
{
    return std::string("<WebBrowser ") + bounds + " Address=\"" + address + "\"/>";
}

// Gives null when the root's first child is another kind of element.
WebBrowser* FirstBrowser(PlayAreaFixture& page)
{
    return dynamic_cast<WebBrowser*>(page.project.Root()->GetChildren().at(0).Get());
}

// Takes a width and height, not a right and bottom edge, in pixels of the play window.
QRect Geometry(int left, int top, int width, int height) { return {left, top, width, height}; }

// The mean lightness (0 to 1) of what the view shows.
double MeanLightness(QWebEngineView& view)
{
    const QImage picture = view.grab().toImage();
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
        return -1.0;
    // Every pixel weighs the same: a picture half white and half black gives 0.5, so a few lines
    // of text move the mean little.
    double sum = 0.0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            sum += QColor(picture.pixel(x, y)).lightnessF();
    }
    return sum / (static_cast<double>(picture.width()) * picture.height());
}

} // namespace

// The page of 200 x 100 shows at zoom 2 in the fixture's 400 x 200 window.
TEST(WebBrowserTest, LoadsLocalPageAndFollowsZoomPanMoveAndResize)
{
    // Declared before the fixture and so destroyed after it: the files outlast the view that loads
    // them.
    LocalPages pages;
    PlayAreaFixture page(BrowserXml(pages.Url("first.html")));
    WebBrowser* browser = FirstBrowser(page);
    ASSERT_NE(browser, nullptr);
    QWebEngineView* view = browser->GetBrowserView(page.area.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), page.area->GetHwnd());
    // isVisibleTo asks whether the view would show if the window did, so the answer does not
    // depend on the window itself being on the screen.
    EXPECT_TRUE(view->isVisibleTo(page.area->GetHwnd()));
    EXPECT_TRUE(view->isEnabled());

    ASSERT_TRUE(WaitForTitle(view, QStringLiteral("First page"))) << view->title().toStdString();
    // Bounds 20, 10, 50 x 30 times 2. The web page's own zoom is the view's width over the
    // element's: 100 / 50 = 2.
    EXPECT_EQ(view->geometry(), Geometry(40, 20, 100, 60));
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 2.0);

    // A 400 x 200 stretch of the page in a 400 x 200 window is zoom 1, so page units and pixels
    // agree.
    page.area->ZoomToRect(Rect(0, 0, 400, 200), 0, 0, false);
    EXPECT_EQ(view->geometry(), Geometry(20, 10, 50, 30));
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);

    // Half the page's size: the page inside shows at half size too.
    page.area->ZoomToRect(Rect(0, 0, 800, 400), 0, 0, false);
    // 800 page units across 400 pixels is 0.5: 20 becomes 10 and the width 50 becomes 25.
    EXPECT_EQ(view->geometry(), Geometry(10, 5, 25, 15));
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 0.5);

    // Panned: page x -100 at the window's left edge.
    page.area->ZoomToRect(Rect(-100, 0, 400, 200), 0, 0, false);
    // 20 - (-100) = 120 from the left; size and zoom stay as they were at 1.
    EXPECT_EQ(view->geometry(), Geometry(120, 10, 50, 30));

    // The pan still applies to changes of the element itself: 60 + 100 = 160.
    browser->SetPosition(60, 40, true);
    EXPECT_EQ(view->geometry(), Geometry(160, 40, 50, 30));
    browser->SetSize(100, 60, true);
    EXPECT_EQ(view->geometry(), Geometry(160, 40, 100, 60));
    // The view is twice as wide, but so is the element, and 100 / 100 leaves the zoom at 1.
    // Resizing gives the web page more room, not larger text.
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);

    // Partly covered pixels belong to the view: out to whole pixels.
    browser->SetBounds(Rect(10.25f, 5.25f, 50, 30), true);
    // With the pan the left edge is 110.25 and the right 160.25, so the view runs from 110 to 161,
    // 51 wide. Downwards 5.25 to 35.25 becomes 5 to 36, 31 high.
    EXPECT_EQ(view->geometry(), Geometry(110, 5, 51, 31));

    EXPECT_EQ(view->title(), QStringLiteral("First page"));
}

// The percentage is pixel width over element width, rounded and held between 25 and 500, the range
// a QWebEngineView accepts. 333 pixels for 200 units is 166.5, so 167; 2000 for 100 would be 2000
// and stops at 500; 10 for 100 would be 10 and rises to 25. An element width of zero or less
// cannot be divided by and gives 100.
TEST(WebBrowserTest, ZoomStaysWithinWhatTheViewSupports)
{
    struct Case {
        int pixelWidth;
        float elementWidth;
        int percent;
    };
    const Case cases[] = {
        {100, 200.0f, 50}, {150, 100.0f, 150}, {333, 200.0f, 167}, {2000, 100.0f, 500},
        {10, 100.0f, 25},  {0, 100.0f, 25},    {50, 0.0f, 100},    {50, -10.0f, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebBrowser::OleSite::ZoomPercentFor(c.pixelWidth, c.elementWidth), c.percent)
            << c.pixelWidth << " px for " << c.elementWidth;
}

// An empty address and one of spaces both give the blank page. A plain absolute path becomes a
// file URL, while an address that has a scheme keeps it together with its query.
TEST(WebBrowserTest, AddressesBecomeUrls)
{
    EXPECT_EQ(WebBrowser::OleSite::ToUrl(Drawing::StringBuffer()), QUrl(QStringLiteral("about:blank")));
    EXPECT_EQ(WebBrowser::OleSite::ToUrl(Drawing::StringBuffer(u"  ")), QUrl(QStringLiteral("about:blank")));
    EXPECT_EQ(WebBrowser::OleSite::ToUrl(Drawing::StringBuffer(u"/srv/pages/tank.html")),
              QUrl(QStringLiteral("file:///srv/pages/tank.html")));
    EXPECT_EQ(WebBrowser::OleSite::ToUrl(Drawing::StringBuffer(u"https://intranet.local/a?b=c")),
              QUrl(QStringLiteral("https://intranet.local/a?b=c")));
}

// An empty address still gets a view. Its URL is polled because the blank page is loaded like any
// other, not set at once.
TEST(WebBrowserTest, EmptyAddressShowsTheBlankPage)
{
    PlayAreaFixture page(BrowserXml(""));
    QWebEngineView* view = FirstBrowser(page)->GetBrowserView(page.area.get());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return view->url() == QUrl(QStringLiteral("about:blank")); }))
        << view->url().toString().toStdString();
}

// The fixture's second argument leaves the project not playing: the view is there, visible and
// loading its address, but disabled. Starting play enables it, and stopping disables it again.
TEST(WebBrowserTest, TakesInputOnlyWhilePlayingAndEveryPlayStartsOnTheAddress)
{
    LocalPages pages;
    PlayAreaFixture page(BrowserXml(pages.Url("first.html")), false);
    QWebEngineView* view = FirstBrowser(page)->GetBrowserView(page.area.get());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isEnabled());
    EXPECT_TRUE(view->isVisibleTo(page.area->GetHwnd()));
    ASSERT_TRUE(WaitForTitle(view, QStringLiteral("First page")));

    page.project.StartPlay();
    EXPECT_TRUE(view->isEnabled());

    // The operator follows a link elsewhere.
    view->load(QUrl(QString::fromStdString(pages.Url("second.html"))));
    // This wait is needed for the last check: without it the title could still be the first
    // page's, and the wait after StopPlay would pass without a return to the address.
    ASSERT_TRUE(WaitForTitle(view, QStringLiteral("Second page")));

    page.project.StopPlay();
    EXPECT_FALSE(view->isEnabled());
    // Stopping play already loads the address again, so the next play finds it there and not where
    // the operator had gone.
    EXPECT_TRUE(WaitForTitle(view, QStringLiteral("First page"))) << view->title().toStdString();
}

// One element serves two play windows of the same project, with a separate view for each, placed
// by that window's own zoom.
TEST(WebBrowserTest, EveryPlayWindowHasItsOwnViewAndAllFollowTheAddress)
{
    LocalPages pages;
    PlayAreaFixture page(BrowserXml(pages.Url("first.html")));
    WebBrowser* browser = FirstBrowser(page);
    auto otherParent = std::make_unique<QWidget>();
    otherParent->resize(200, 100);
    // Sharing the fixture's project is what makes the one element appear here too. The 200 x 100
    // page fills this window at zoom 1, against 2 in the fixture's.
    PlayAreaTests::AreaHolder other(new PlayAreaTests::TestPlayArea(
        otherParent.get(), Drawing::PixelRect{0, 0, 200, 100}, &page.application, &page.project));
    otherParent->show();

    QWebEngineView* first = browser->GetBrowserView(page.area.get());
    QWebEngineView* second = browser->GetBrowserView(other.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->parentWidget(), other->GetHwnd());
    // The second window shows the page at zoom 1.
    EXPECT_EQ(second->geometry(), Geometry(20, 10, 50, 30));
    EXPECT_EQ(first->geometry(), Geometry(40, 20, 100, 60));
    ASSERT_TRUE(WaitForTitle(first, QStringLiteral("First page")));
    ASSERT_TRUE(WaitForTitle(second, QStringLiteral("First page")));

    // Set once on the element; both views have to follow.
    browser->SetAddress(Drawing::StringBuffer(QString::fromStdString(pages.Url("second.html")).toStdU16String()));
    // Once loaded, the page set by address leaves nothing to go back to.
    for (QWebEngineView* view : {first, second}) {
        // Title and history are polled as one condition, since a changed title does not prove that
        // the history is already empty.
        EXPECT_TRUE(WaitUntil([&] {
            return view->title() == QStringLiteral("Second page") && !view->history()->canGoBack();
        })) << view->title().toStdString()
            << " " << view->url().toString().toStdString() << " loading " << view->page()->isLoading() << " back "
            << view->history()->canGoBack();
    }

    // Closing one window must leave the other's view alone: the same pointer comes back, not a new
    // view.
    other.reset();
    EXPECT_EQ(browser->GetBrowserView(page.area.get()), first);
}

namespace {

// A browser on a tab page the test selects and deselects.
class TabbedBrowser final : public WebBrowser {
public:
    // Changing this field tells nobody; the test has to call OnShownChanged afterwards for the
    // view to follow.
    bool shown = true;
    bool IsShown() const override { return shown; }
};

} // namespace

// Adding the element to a page already in a window gives it a view, deselecting its tab hides that
// view without destroying it, and removing the element ends it.
TEST(WebBrowserTest, ViewHidesWithItsTabPage)
{
    PlayAreaFixture page;
    auto browser = Drawing::MakeObject<TabbedBrowser>();
    browser->SetBounds(Rect(20, 10, 50, 30), false);
    browser->SetAddress(Drawing::StringBuffer());
    page.project.Root()->AppendChild(browser.Get());
    QWebEngineView* view = browser->GetBrowserView(page.area.get());
    ASSERT_NE(view, nullptr);
    QWidget* window = page.area->GetHwnd();
    EXPECT_TRUE(view->isVisibleTo(window));
    EXPECT_EQ(view->geometry(), Geometry(40, 20, 100, 60));

    browser->shown = false;
    browser->OnShownChanged();
    EXPECT_FALSE(view->isVisibleTo(window));
    browser->shown = true;
    browser->OnShownChanged();
    EXPECT_TRUE(view->isVisibleTo(window));

    page.project.Root()->RemoveChild(browser.Get());
    // The local holder still keeps the element alive here, so it can be asked and has to answer
    // null.
    EXPECT_EQ(browser->GetBrowserView(page.area.get()), nullptr);
}

// The element draws nothing, so its view must hide whenever the element
// would not be drawn: its own Visible or a container's, at start or later,
// and a tab page shown again does not bring it back.
TEST(WebBrowserTest, ViewHidesWhileTheElementOrAContainerIsNotVisible)
{
    // Names which of three nested elements has its Visible switched: the browser, the panel around
    // it, or the panel around that.
    enum class Hider { Element, Panel, OuterPanel };
    struct Case {
        const char* name;
        Hider hider;
        bool hiddenBeforeAdding;
    };
    const Case cases[] = {
        {"element", Hider::Element, false},
        {"element from the start", Hider::Element, true},
        {"panel", Hider::Panel, false},
        {"panel from the start", Hider::Panel, true},
        {"outer panel", Hider::OuterPanel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayAreaFixture page;
        auto outer = Drawing::MakeObject<Drawing::Panel>();
        outer->SetBounds(Rect(0, 0, 200, 100), false);
        auto panel = Drawing::MakeObject<Drawing::Panel>();
        panel->SetBounds(Rect(0, 0, 200, 100), false);
        auto browser = Drawing::MakeObject<TabbedBrowser>();
        browser->SetBounds(Rect(20, 10, 50, 30), false);
        browser->SetAddress(Drawing::StringBuffer());
        outer->AppendChild(panel.Get());
        panel->AppendChild(browser.Get());
        // The casts give the branches one common type, which the conditional operator needs.
        Drawing::Element* hider = c.hider == Hider::Element ? static_cast<Drawing::Element*>(browser.Get())
            : c.hider == Hider::Panel                       ? static_cast<Drawing::Element*>(panel.Get())
                                                            : static_cast<Drawing::Element*>(outer.Get());
        // Set before the tree joins the page, so the view is made for an element that is already
        // hidden.
        if (c.hiddenBeforeAdding)
            hider->SetVisible(false);
        page.project.Root()->AppendChild(outer.Get());
        QWebEngineView* view = browser->GetBrowserView(page.area.get());
        ASSERT_NE(view, nullptr);
        QWidget* window = page.area->GetHwnd();

        // For the cases hidden from the start this sets the same value again, and the view must
        // still be hidden.
        hider->SetVisible(false);
        EXPECT_FALSE(view->isVisibleTo(window));
        // Deselects and reselects the tab page while Visible is off. Both conditions have to hold
        // for the view to show, so the reselection alone must not reveal it.
        browser->shown = false;
        browser->OnShownChanged();
        browser->shown = true;
        browser->OnShownChanged();
        EXPECT_FALSE(view->isVisibleTo(window)) << "after its tab page came back";

        hider->SetVisible(true);
        EXPECT_TRUE(view->isVisibleTo(window));

        // Removes the outermost panel, not the browser: a view has to end also when its element
        // leaves inside a container.
        page.project.Root()->RemoveChild(outer.Get());
        EXPECT_EQ(browser->GetBrowserView(page.area.get()), nullptr);
        // No view left to show or hide.
        hider->SetVisible(false);
    }
}

// The window system may take the play window's widget down before the
// page lets go of the window: the view goes with the widget, once.
TEST(WebBrowserTest, ViewGoesWithThePlayWindowsWidget)
{
    PlayAreaFixture page(BrowserXml(""));
    WebBrowser* browser = FirstBrowser(page);
    ASSERT_NE(browser->GetBrowserView(page.area.get()), nullptr);
    // Destroys the parent widget, and Qt destroys its child widgets with it, the view included,
    // while the play area object lives on. The element must then answer null and not keep a
    // pointer to the destroyed view.
    page.parent.reset();
    EXPECT_EQ(browser->GetBrowserView(page.area.get()), nullptr);
    // The element can still be changed while its window has no view. These calls have no
    // expectation of their own; getting through them is the check.
    browser->SetAddress(Drawing::StringBuffer(u"about:blank#again"));
    browser->SetPosition(30, 30, true);
    // Released last on purpose: the page lets go of the window after the widget has gone.
    page.area.reset();
}

namespace {

// Sets an environment variable for one scope and puts it back after.
class ScopedEnvironment {
public:
    // The members are initialised before the body runs, so the old state is read before the
    // variable changes. A null value unsets the variable for the scope.
    ScopedEnvironment(const char* name, const char* value)
        : _name(name)
        , _had(qEnvironmentVariableIsSet(name))
        , _old(qgetenv(name))
    {
        if (value != nullptr)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so the
        // flag decides which of the two to restore.
        if (_had)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // The pointer is kept, not a copy, so the name must outlive this object, as a string literal
    // does.
    const char* _name;
    bool _had;
    QByteArray _old;
};

} // namespace

TEST(WebBrowserTest, WithoutAnEngineTheElementSaysSoInItsAreaAndTheLogSaysWhy)
{
    // The missing sandbox switch stops the engine for root alone, so for another user there is no
    // refusal to look at.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the engine refuses to start only for the root user";
    std::vector<std::string> logged;
    // The callback holds a reference to the local vector and is set on the class, not on one
    // element, so it has to be taken off before the vector goes.
    WebBrowser::SetDiagnosticLog([&logged](const std::string& line) { logged.push_back(line); });
    {
        // Both ways of switching the sandbox off are withdrawn: the variable is unset and the
        // flags lose --no-sandbox. The block's end puts them back, which the last check of the
        // test relies on.
        const ScopedEnvironment sandbox("QTWEBENGINE_DISABLE_SANDBOX", nullptr);
        const ScopedEnvironment flags("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        ASSERT_FALSE(WebBrowser::OleSite::EngineUnavailableReason().empty());
        PlayAreaFixture page(BrowserXml("about:blank"));
        WebBrowser* browser = FirstBrowser(page);
        ASSERT_NE(browser, nullptr);
        // No engine was made, so none could end the program.
        EXPECT_EQ(browser->GetBrowserView(page.area.get()), nullptr);
        // The notice is a label in the play window, found by its object name, and takes the place
        // the view would have had.
        auto* notice = page.area->GetHwnd()->findChild<QLabel*>(QStringLiteral("WebBrowserUnavailable"));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisibleTo(page.area->GetHwnd()));
        EXPECT_EQ(notice->geometry(), Geometry(40, 20, 100, 60));
        EXPECT_TRUE(notice->text().contains(QStringLiteral("cannot be shown")));
        // It follows the element like a view would.
        page.area->ZoomToRect(Rect(0, 0, 400, 200), 0, 0, false);
        EXPECT_EQ(notice->geometry(), Geometry(20, 10, 50, 30));
    }
    WebBrowser::SetDiagnosticLog({});
    // One line in all: neither asking for the reason, asking for the view nor zooming adds
    // another.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged.front().find("sandbox"), std::string::npos) << logged.front();
    // With the switch set the engine may start.
    EXPECT_TRUE(WebBrowser::OleSite::EngineUnavailableReason().empty());
}

// The operator manual stayed a near-white field on a night page, the
// brightest thing on the screen, and blank white until it had loaded. What
// the view shows takes the page's colours in the scheme selected, at once
// and on every later change: its empty area the page's background, a light
// web page dimmed to a dark one.
TEST(WebBrowserTest, AWebPageIsShownInThePagesColoursOfTheScheme)
{
    struct Case {
        const char* name;
        int32_t theme;
        bool dark;
    };
    const Case cases[] = {
        {"day", Drawing::ColorTable::kThemeDay, false},
        {"dusk", Drawing::ColorTable::kThemeDusk, true},
        {"night", Drawing::ColorTable::kThemeNight, true},
    };
    // A light page is at 90 % and more; a night screen's field under a quarter.
    constexpr double kDarkAtMost = 0.25;
    // The gap between the two bounds keeps a half-dimmed picture from passing as either. The light
    // page's #f4f4f0 has lightness (244 + 240) / 2 / 255, about 0.95, and its black text lowers
    // the mean a little.
    constexpr double kLightAtLeast = 0.8;
    LocalPages pages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayAreaFixture page;
        // Chosen before the element is added, so the view is made under this scheme and its empty
        // area can be checked before any page has loaded.
        page.application.selectedTheme = c.theme;
        const uint32_t background = page.project.colorTable->GetArgb(Drawing::Color::Background, c.theme);
        auto browser = Drawing::MakeObject<WebBrowser>();
        browser->SetBounds(Rect(20, 10, 150, 80), false);
        browser->SetAddress(Drawing::StringBuffer(QString::fromStdString(pages.Url("light.html")).toStdU16String()));
        page.project.Root()->AppendChild(browser.Get());
        QWebEngineView* view = browser->GetBrowserView(page.area.get());
        ASSERT_NE(view, nullptr);
        // Before anything has loaded.
        EXPECT_EQ(view->page()->backgroundColor(), QColor::fromRgba(background));
        ASSERT_TRUE(WaitForTitle(view, QStringLiteral("Light page")));
        // Each call grabs a new picture, so polling sees the page as it is drawn. Both are
        // std::function because two lambdas have different types and could not be the branches of
        // one conditional.
        const std::function<bool()> dimmed = [&] { return MeanLightness(*view) <= kDarkAtMost; };
        const std::function<bool()> light = [&] { return MeanLightness(*view) >= kLightAtLeast; };
        EXPECT_TRUE(WaitUntil(c.dark ? dimmed : light)) << MeanLightness(*view);

        // The scheme changes while the page stays: day, then back.
        const int32_t other = c.dark ? Drawing::ColorTable::kThemeDay : Drawing::ColorTable::kThemeNight;
        // The field is set before the event is raised, so a handler that reads it finds the new
        // scheme; the event is what announces the change.
        page.application.selectedTheme = other;
        Drawing::RaiseEvent<Drawing::SelectedThemeChangedEvent>(page.application.GetSelectedThemeChangedEventSource(),
                                                                other);
        // The background is checked at once, while the page's lightness is polled, since its new
        // drawing comes from the engine's process.
        EXPECT_EQ(view->page()->backgroundColor(),
                  QColor::fromRgba(page.project.colorTable->GetArgb(Drawing::Color::Background, other)));
        EXPECT_TRUE(WaitUntil(c.dark ? light : dimmed)) << MeanLightness(*view);
        page.application.selectedTheme = c.theme;
        Drawing::RaiseEvent<Drawing::SelectedThemeChangedEvent>(page.application.GetSelectedThemeChangedEventSource(),
                                                                c.theme);
        EXPECT_TRUE(WaitUntil(c.dark ? dimmed : light)) << MeanLightness(*view);
        // A page loaded later keeps the scheme.
        browser->SetAddress(Drawing::StringBuffer(QString::fromStdString(pages.Url("first.html")).toStdU16String()));
        ASSERT_TRUE(WaitForTitle(view, QStringLiteral("First page")));
        // first.html sets no colours of its own, so it shows that dimming also covers a page with
        // the engine's default background.
        EXPECT_TRUE(WaitUntil(c.dark ? dimmed : light)) << MeanLightness(*view);
        page.project.Root()->RemoveChild(browser.Get());
    }
}
