// The screen checks on small windows that break each rule: a check that
// cannot fail proves nothing about the program's screens.
#include "operator/ScreenChecks.h"

#include "operator/OperatorStation.h"
#include "operator/ScreenWalk.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelList.h"
#include "Mimics/DrawingLib/Elements/DrawnTextRecord.h"
#include "Mimics/DrawingLib/Elements/FillBar.h"
#include "Mimics/DrawingLib/Elements/IDrawnTextSource.h"
#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Elements/ListViewColumn.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygon>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <tuple>
#include <utility>

namespace {

using ScreenChecks::CheckTexts;
using ScreenChecks::CheckWindow;
using ScreenChecks::Describe;
using ScreenChecks::Finding;
using ScreenChecks::WidgetTexts;

// Shows the window, lets the event loop lay it out and paint it, then takes a picture and reads
// the widgets' texts with no events run in between, so both describe the same state. Only the text
// rules run here; tests of windows, icons, columns or graphics call those checks themselves. The
// window is still shown when this returns, so a test can go on reading it.
std::vector<Finding> CheckShown(QWidget& window)
{
    window.show();
    // Showing a window leaves layout and paint events in the queue. Without this pass the texts
    // could be read at places and in styles the widgets do not have yet.
    QApplication::processEvents();
    const QImage picture = window.grab().toImage();
    return CheckTexts(QStringLiteral("fixture"), WidgetTexts(window), picture);
}

// Looks for the part anywhere in a rule, so a short part also takes in longer rules: "contrast" is
// found in "disabled text contrast" as well. An empty list of findings gives false, which is what
// the rows that expect no finding rely on.
bool AnyRule(const std::vector<Finding>& findings, const QString& part)
{
    return std::any_of(findings.begin(), findings.end(),
                       [&](const Finding& finding) { return finding.rule.contains(part); });
}

// Each row puts one caption in a button 30 pixels high. The long caption cannot fit 60 pixels and
// must be reported; "OK" fits its 80 pixels; "Ackn..." fits too and its dots tell the reader that
// something was left out, so it counts as shortened and not as cut.
TEST(ScreenChecks, ACaptionTooLongForItsButtonIsCutUnlessShortenedWithASign)
{
    struct Case {
        const char* caption;
        int width;
        bool cut;
    };
    const Case cases[] = {
        {"Acknowledge every alarm of the engine room", 60, true},
        {"OK", 80, false},
        {"Ackn...", 80, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.caption);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(200, 60);
        // The button lives on the stack and is declared after its parent, so it is destroyed first
        // and takes itself off the window. In the other order the window would try to delete a
        // child that was never on the heap. The tests below keep the same order for their widgets.
        QPushButton button(QString::fromLatin1(one.caption), &window);
        button.setGeometry(10, 10, one.width, 30);
        const std::vector<Finding> findings = CheckShown(window);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("cut by its box")), one.cut) << Describe(findings).toStdString();
    }
}

// Runs text and background pairs through the whole path of show, picture and check, and expects a
// finding exactly where the pair is hard to read. The last two rows matter as much as the first
// three: they prove that the rule does not report everything.
TEST(ScreenChecks, TextBelowTheContrastRatioOfItsBackgroundFails)
{
    struct Case {
        const char* text;
        const char* background;
        bool fails;
    };
    // By the WCAG formula, (lighter + 0.05) / (darker + 0.05) on relative luminance, the failing
    // rows come to 1:1, about 1.6:1 and about 1.4:1. The passing rows come to 21:1 and about 18:1.
    // No row lies near 4.5:1, so small differences in how a font is drawn do not turn a result.
    const Case cases[] = {
        {"#000000", "#000000", true}, // black on black
        {"#303030", "#000000", true}, // dark grey on black
        {"#000000", "#00008b", true}, // black on dark blue
        {"#ffffff", "#000000", false}, {"#000000", "#f0f0f0", false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.text) + " on " + one.background);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(240, 60);
        QLabel label(QStringLiteral("Engine room HIGH"), &window);
        label.setGeometry(10, 10, 220, 40);
        QFont font = label.font();
        // A large size gives the strokes many pixels of the full text colour. Small text is mostly
        // blended edge pixels and has a test of its own below.
        font.setPointSize(14);
        label.setFont(font);
        label.setAutoFillBackground(true);
        label.setStyleSheet(QStringLiteral("color: %1; background: %2;").arg(one.text, one.background));
        const std::vector<Finding> findings = CheckShown(window);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("contrast")), one.fails) << Describe(findings).toStdString();
    }
}

// A setting the user may see but not change: its text is drawn fainter and
// still read, 3:1 at least; an enabled text beside it needs 4.5:1.
TEST(ScreenChecks, ADisabledTextIsReadAtThreeToOne)
{
    struct Case {
        const char* name;
        const char* text;
        const char* background;
        bool button;
        bool enabled;
        // Two expectations for each row: disabledFinding is for the rule on disabled texts,
        // finding for the contrast rule on an enabled text. No row sets both.
        bool disabledFinding;
        bool finding;
    };
    // The first three rows come to about 1.3:1, 1.7:1 and 1.6:1, under the 3:1 a disabled text
    // needs. The label in #6e6e6e comes to about 4.47:1 and the pair #808080 on #f0f0f0 to about
    // 3.5:1. That last pair stands twice, once disabled and once enabled, so only the enabled
    // state decides between pass and finding.
    const Case cases[] = {
        {"a night dialog's disabled label", "#291717", "#402b2b", false, false, true, false},
        {"a dusk dialog's disabled button", "#767676", "#9d9d9d", true, false, true, false},
        {"a disabled label by day", "#c0c0c0", "#f0f0f0", false, false, true, false},
        {"a disabled label at about 4.5:1", "#6e6e6e", "#f0f0f0", false, false, false, false},
        {"a disabled button at 3.5:1", "#808080", "#f0f0f0", true, false, false, false},
        {"an enabled label at 3.5:1", "#808080", "#f0f0f0", false, true, false, true},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(240, 60);
        // Held by a pointer because the row chooses the widget's type. It is declared after the
        // window, so the control is gone before its parent is destroyed.
        std::unique_ptr<QWidget> control;
        const QString style = QStringLiteral("color: %1; background: %2; border: none;")
                                  .arg(QString::fromLatin1(one.text), QString::fromLatin1(one.background));
        if (one.button)
            control = std::make_unique<QPushButton>(QStringLiteral("Redundant"), &window);
        else
            control = std::make_unique<QLabel>(QStringLiteral("Show page"), &window);
        control->setGeometry(10, 10, 220, 40);
        QFont font = control->font();
        font.setPointSize(14);
        control->setFont(font);
        control->setAutoFillBackground(true);
        control->setStyleSheet(style);
        // The style sheet names one colour for every state, so disabling the control does not swap
        // in another text colour. The ratio read is the row's own, and only the limit it is held
        // to changes.
        control->setEnabled(one.enabled);
        const std::vector<Finding> findings = CheckShown(window);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("disabled text contrast")), one.disabledFinding)
            << Describe(findings).toStdString();
        // The part "contrast" also matches "disabled text contrast", so a disabled finding
        // satisfies this expectation too. It is the line above that tells the two rules apart;
        // this one makes sure that a row expecting neither gets no contrast finding of either
        // kind.
        EXPECT_EQ(AnyRule(findings, QStringLiteral("contrast")), one.finding || one.disabledFinding)
            << Describe(findings).toStdString();
    }
}

// A short text has few pixels of its own colour: "..." at a small size is
// three dots of about a pixel each.
TEST(ScreenChecks, AShortTextIsReadOnThePixelsItHas)
{
    struct Case {
        const char* text;
        const char* colour;
        bool fails;
    };
    // On the #202020 background #c0c0c0 comes to about 9:1, #282828 to about 1.1:1, and #202020 is
    // the background itself at 1:1. The readable rows guard against a check that finds too few
    // pixels of the text's colour and calls a good text faint; the others guard against one that
    // passes a text because it has so few.
    const Case cases[] = {
        {"...", "#c0c0c0", false},
        {"-", "#c0c0c0", false},
        {"...", "#282828", true},
        {"-", "#202020", true},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.text) + " in " + one.colour);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(120, 40);
        QLabel label(QString::fromLatin1(one.text), &window);
        label.setGeometry(10, 10, 60, 20);
        QFont font = label.font();
        // Set in pixels, not points, so the dots stay about a pixel wide whatever the screen's
        // resolution. A larger size would give them full pixels of their own colour and the case
        // would prove nothing.
        font.setPixelSize(8);
        label.setFont(font);
        label.setAutoFillBackground(true);
        label.setStyleSheet(QStringLiteral("color: %1; background: #202020;").arg(QString::fromLatin1(one.colour)));
        const std::vector<Finding> findings = CheckShown(window);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("contrast")), one.fails) << Describe(findings).toStdString();
    }
}

// The first label spans 10 to 130 across and 10 to 34 down, the second 40 to 160 and 12 to 36, so
// both their boxes and their words run into each other. The third starts at 60 down and touches
// neither.
TEST(ScreenChecks, TwoTextsDrawnOverEachOtherOverlap)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fixture"));
    window.resize(300, 100);
    QLabel first(QStringLiteral("Report Type"), &window);
    first.setGeometry(10, 10, 120, 24);
    QLabel second(QStringLiteral("Description"), &window);
    second.setGeometry(40, 12, 120, 24);
    QLabel apart(QStringLiteral("Operator"), &window);
    apart.setGeometry(10, 60, 120, 24);
    const std::vector<Finding> findings = CheckShown(window);
    // This has to stop the test when it fails: with no findings at all the loop below would run
    // zero times and pass. The loop then checks that the label standing apart is not drawn into
    // the finding of the other two.
    ASSERT_TRUE(AnyRule(findings, QStringLiteral("overlap"))) << Describe(findings).toStdString();
    for (const Finding& finding : findings)
        EXPECT_FALSE(finding.text.contains(QStringLiteral("Operator"))) << Describe(findings).toStdString();
}

// A dialog over the window is a window of its own: its texts are read with
// its own picture, never as drawn on the window below it.
TEST(ScreenChecks, ADialogsTextsAreNotTheTextsOfTheWindowBelow)
{
    // The dialog's label starts at its own corner, and the dialog is moved to the point 10, 10 of
    // the window, where the label below starts. Read as one window, the two texts would lie over
    // each other and give an overlap finding; read as two windows, there is nothing to report.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fixture"));
    window.resize(300, 100);
    QLabel below(QStringLiteral("Lubricating oil"), &window);
    below.setGeometry(10, 10, 200, 24);
    QDialog dialog(&window);
    dialog.setWindowTitle(QStringLiteral("System Information"));
    QLabel above(QStringLiteral("SERVER_1"), &dialog);
    above.setGeometry(0, 0, 200, 24);
    dialog.move(window.mapToGlobal(QPoint(10, 10)));
    dialog.show();
    const std::vector<Finding> findings = CheckShown(window);
    EXPECT_TRUE(findings.empty()) << Describe(findings).toStdString();
    // Asks the list of texts directly as well. An empty list of findings alone could also come
    // from a dialog's text that was wrongly taken in but happened to break no rule.
    for (const ScreenChecks::ShownText& text : WidgetTexts(window))
        EXPECT_NE(text.text, QStringLiteral("SERVER_1"));
}

TEST(ScreenChecks, AWindowOffTheScreenOrWithoutItsTitleFails)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QPoint at;
        const char* title;
        const char* rule;
    };
    // With a dialog of 200 x 150, the second row starts 50 pixels inside the bottom right corner
    // and so runs about 150 pixels off to the right and 100 below. The third row starts 100 pixels
    // left of the screen. The last two rows stand where the first one does, so only their titles
    // can fail. The last title is not empty and still breaks the rule: having some title is not
    // enough.
    const Case cases[] = {
        {available.topLeft() + QPoint(10, 10), "Client Properties", nullptr},
        {available.bottomRight() - QPoint(50, 50), "Client Properties", "outside the screen"},
        {available.topLeft() - QPoint(100, 0), "Replay", "outside the screen"},
        {available.topLeft() + QPoint(10, 10), "", "title"},
        {available.topLeft() + QPoint(10, 10), "zentavial", "title"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.title);
        QDialog dialog;
        dialog.setWindowTitle(QString::fromLatin1(one.title));
        dialog.resize(200, 150);
        dialog.move(one.at);
        dialog.show();
        QApplication::processEvents();
        const std::vector<Finding> findings = CheckWindow(QStringLiteral("fixture"), dialog);
        // A null rule means the window must pass every rule of the check, not only one of them, so
        // the good row expects an empty list. The other rows ask only for their own rule and allow
        // further findings.
        if (one.rule == nullptr)
            EXPECT_TRUE(findings.empty()) << Describe(findings).toStdString();
        else
            EXPECT_TRUE(AnyRule(findings, QString::fromLatin1(one.rule))) << Describe(findings).toStdString();
    }
}

} // namespace

namespace {

// A widget that draws its own caption and says what it drew.
TEST(ScreenChecks, ACustomDrawnCaptionIsReadFromWhatItsWidgetDrew)
{
    struct Case {
        const char* text;
        bool cut;
        const char* colour;
        bool dark;
    };
    // At 12 points "Acknowledge" is wider than the 50 pixel box, while the two short captions fit.
    // The dark row, #202020 on black, comes to about 1.3:1. Each row breaks at most one rule, so a
    // finding can be traced to what the row changed.
    const Case cases[] = {
        {"Acknowledge", true, "#ffffff", false},
        {"Ack...", false, "#ffffff", false},
        {"Ack", false, "#202020", true},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.text);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(200, 60);
        // A plain widget that paints no text at all. What the check reports about the caption can
        // come only from the property set below, which is the point of the test.
        QWidget button(&window);
        button.setGeometry(10, 10, 50, 30);
        QFont font = button.font();
        font.setPointSize(12);
        // The entry a self-drawing widget publishes: the text as drawn, its box in the widget's
        // own coordinates, the font to measure it with and the two colours. The key names and
        // value types are the contract between such widgets and the reader of texts, so a key
        // renamed on one side only breaks the reading.
        QVariantMap entry;
        entry.insert(QStringLiteral("text"), QString::fromLatin1(one.text));
        entry.insert(QStringLiteral("box"), QRect(0, 0, 50, 30));
        entry.insert(QStringLiteral("font"), font);
        entry.insert(QStringLiteral("textColor"), QColor(QString::fromLatin1(one.colour)));
        entry.insert(QStringLiteral("background"), QColor(Qt::black));
        // The property holds a list because one widget may draw several texts; here the list has a
        // single entry. It is set before the window is shown and read.
        button.setProperty("drawnTexts", QVariantList{entry});
        window.show();
        QApplication::processEvents();
        const std::vector<Finding> findings
            = CheckTexts(QStringLiteral("fixture"), WidgetTexts(window), window.grab().toImage());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("cut by its box")), one.cut) << Describe(findings).toStdString();
        EXPECT_EQ(AnyRule(findings, QStringLiteral("contrast")), one.dark) << Describe(findings).toStdString();
    }
}

} // namespace

namespace {

// An older page's view: the graph drawn on a plain widget, as the page
// window draws it.
class OlderView : public QWidget {
public:
    explicit OlderView(QWidget* parent)
        : QWidget(parent)
        , graph(this, 0)
    {}
    // Public so that a test can put its elements straight into the graph and hand the graph to the
    // checks together with the view.
    LxGraph graph;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The view paints on white, so a text test can use black as its readable colour. Tests of
        // the night pages do not use this painting for their picture; they draw the graph again on
        // a near-black image.
        painter.fillRect(rect(), Qt::white);
        graph.render(painter);
    }
};

// An older view filling a fixture window on a near-black canvas, as the
// night pages draw theirs.
struct OlderNightWindow {
    OlderNightWindow(int width, int height)
    {
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(width, height);
        view.setGeometry(0, 0, width, height);
        // The canvas colour is written as 0x00BBGGRR, so 0x00040406 is red 6, green 4, blue 4, the
        // same colour Picture() fills its image with. The two have to change together, or the
        // graph and the picture would disagree about what lies behind an element.
        view.graph.canvasBackground(0x00040406);
    }
    // The page drawn on its canvas, as the older view draws it.
    QImage Picture()
    {
        // A new image holds undefined pixels, so it is filled before the graph is drawn on it.
        // Grabbing the window instead would show the white that the view's paint event fills in,
        // and each dark element would then seem to stand out.
        QImage picture(window.size(), QImage::Format_RGB32);
        picture.fill(QColor(6, 4, 4));
        {
            // The inner block ends the painter before the image is returned; a painter must not
            // outlive its work on the image it draws on.
            QPainter painter(&picture);
            view.graph.render(painter);
        }
        return picture;
    }

    // The window is declared before the view because the view is built as its child. Members are
    // destroyed in reverse, so the view leaves first and the window never tries to delete it.
    QWidget window;
    OlderView view{&window};
};

// Three texts on the white view: a black one that passes, a black one held to 40 pixels that is
// too long for them, and one in #f0f0f0 that fits but comes to only about 1.1:1 on white. The rows
// differ in width or colour alone, so each rule is reached by itself.
TEST(ScreenChecks, AnOlderPagesTextIsReadAsItsPageDrawsIt)
{
    struct Case {
        const char* text;
        double maxWidth;
        uint32_t colour; // 0x00BBGGRR
        const char* rule;
    };
    const Case cases[] = {
        {"Bilge pump", 0, 0x000000, nullptr},
        {"Bilge pump running", 40, 0x000000, "cut by its box"},
        {"Bilge pump", 0, 0xf0f0f0, "contrast"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.text);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(300, 100);
        OlderView view(&window);
        view.setGeometry(20, 20, 260, 60);
        LxText* text = LxText::create(&view.graph, "PALABEL", 10, 10, one.text,
                                      "-*-Arial-bold-r-normal-*-16-*-*-*-p-*-iso8859-1");
        // The graph's elements take colours as 0x00BBGGRR, the reverse of the 0xAARRGGBB that the
        // charts further down use. The greys and black of this table read the same either way; the
        // coloured tables below do not.
        text->element()->foreground(one.colour);
        if (one.maxWidth > 0)
            text->element()->maxWidth(one.maxWidth);
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownText> texts = ScreenChecks::OlderPageTexts(view.graph, view, window);
        // Exactly one text must be found before the findings mean anything. Had the reader
        // returned none, the first row would pass on an empty list without a single text having
        // been checked.
        ASSERT_EQ(texts.size(), 1u);
        const std::vector<Finding> findings = CheckTexts(QStringLiteral("fixture"), texts, window.grab().toImage());
        if (one.rule == nullptr)
            EXPECT_TRUE(findings.empty()) << Describe(findings).toStdString();
        else
            EXPECT_TRUE(AnyRule(findings, QString::fromLatin1(one.rule))) << Describe(findings).toStdString();
    }
}

// An element that paints texts of its own, as the screen walk meets it,
// with what its last paint drew set by hand.
class DrawnChart : public Drawing::Rectangle, public Drawing::IDrawnTextSource {
public:
    // Gives write access to the very record that the function below hands out as const. A test
    // fills it by hand in place of a paint, and the checks read it back through the interface.
    Drawing::DrawnTextRecord& Record() { return _record; }
    const Drawing::DrawnTextRecord& GetDrawnTextRecord() const override { return _record; }

private:
    Drawing::DrawnTextRecord _record;
};

class FixtureRoot : public Drawing::RootElement {
public:
    FixtureRoot() = default;
};

// The element on a page of its own, as the walk finds it.
struct DrawnPage {
    // Both objects exist by the time this body runs, since they are built by their member
    // initialisers. The page keeps its own references, so a test can go on filling the chart's
    // record after the chart has joined the root.
    DrawnPage() { root->AppendChild(chart.Get()); }
    // The chart is taken off the root while both are still held. After this body the members go in
    // reverse order, the chart's reference first, so the link between the two is already undone by
    // then.
    ~DrawnPage() { root->RemoveAllChildren(); }
    // A copy would refer to the same root and chart, and its destructor would take the children
    // off a page that the first one still uses.
    DrawnPage(const DrawnPage&) = delete;
    DrawnPage& operator=(const DrawnPage&) = delete;

    Drawing::ObjectRef<FixtureRoot> root = Drawing::MakeObject<FixtureRoot>();
    Drawing::ObjectRef<DrawnChart> chart = Drawing::MakeObject<DrawnChart>();
};

// Nothing is painted in the area, so the colours can come only from the chart's record. On white,
// lime comes to about 1.4:1 and must be found, while the dark green #006400 comes to about 7.4:1.
TEST(ScreenChecks, AChartsDrawnLegendIsReadInTheColoursItWasDrawnIn)
{
    struct Case {
        const char* name;
        uint32_t textArgb;
        bool finding;
    };
    const Case cases[] = {
        {"a lime legend row on white", 0xFF00FF00u, true},
        {"a dark green legend row on white", 0xFF006400u, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(300, 200);
        QWidget area(&window);
        area.setGeometry(10, 10, 280, 180);
        DrawnPage page;
        page.chart->SetBounds(Drawing::Rect(30, 10, 230, 40), false);
        // The record takes the box the text was given, then the rectangle the text itself fills,
        // then its colour and its background as 0xAARRGGBB. The text is 180 wide in a box of 200,
        // so it is not cut and contrast is the only rule in question.
        page.chart->Record().AddText(Drawing::StringBuffer(u" ME-TEMP    01001 - Cooling water"),
                                     Drawing::Rect(40, 20, 200, 16), Drawing::Rect(40, 20, 180, 16), one.textArgb,
                                     0xFFFFFFFFu);
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownText> texts
            = ScreenChecks::PageTexts(page.root.Get(), Drawing::Matrix(), area, window);
        ASSERT_EQ(texts.size(), 1u);
        // The recorded box is in page coordinates: 40, 20 plus the area's own offset of 10, 10
        // gives 50, 30. The chart's position of 30, 10 is not added again, which would have given
        // 80, 40.
        EXPECT_EQ(texts[0].box, QRect(50, 30, 200, 16));
        const std::vector<Finding> findings = CheckTexts(QStringLiteral("fixture"), texts, window.grab().toImage());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("contrast")), one.finding) << Describe(findings).toStdString();
    }
}

// The Trends page's run chart showed the exhaust gas axis only: the other
// curves were drawn on scales it did not show.
TEST(ScreenChecks, AChartsCurveWithoutAVisibleScaleIsAFinding)
{
    struct Case {
        const char* name;
        std::vector<const char16_t*> graphics;
        bool finding;
    };
    // A curve and its scale are paired by the name after the first word. In the first row "trace
    // Cooling water" has no "axis Cooling water" and is the finding, even though the chart does
    // show an axis. In the second row both names are paired, and the order of the entries plays no
    // part.
    const Case cases[] = {
        {"two curves, one axis", {u"trace Cooling water", u"axis Exhaust gas", u"trace Exhaust gas"}, true},
        {"two curves, each with its axis",
         {u"trace Cooling water", u"axis Cooling water", u"trace Exhaust gas", u"axis Exhaust gas"},
         false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        DrawnPage page;
        // Place and colours are the same for every entry and have no bearing here; only the names
        // differ between the rows.
        for (const char16_t* name : one.graphics)
            page.chart->Record().AddGraphic(Drawing::StringBuffer(name), Drawing::Rect(0, 0, 100, 100), 0xFF000000u,
                                            0xFFFFFFFFu);
        const std::vector<Finding> findings = ScreenChecks::CheckScales(QStringLiteral("fixture"), page.root.Get());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("without a visible scale")), one.finding)
            << Describe(findings).toStdString();
    }
}

// The Trends page's group charts at night: red and dark red, made to stand
// out from the dark plot, became one red.
TEST(ScreenChecks, TwoCurvesOfOneChartInColoursTooNearIsAFinding)
{
    struct Case {
        const char* name;
        uint32_t second;
        bool finding;
    };
    // The first curve is always #B70000. The second row moves its red from 183 to only 189, which
    // no operator could name as another colour, so the rule has to work on distance and not on
    // equality. The green row proves that two curves far apart are left alone.
    const Case cases[] = {
        {"red and the same red", 0xFFB70000u, true},
        {"red and a red a shade lighter", 0xFFBD0000u, true},
        {"red and green", 0xFF008000u, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        DrawnPage page;
        page.chart->Record().AddGraphic(Drawing::StringBuffer(u"trace TT1001"), Drawing::Rect(0, 0, 100, 100),
                                        0xFFB70000u, 0xFF000000u);
        page.chart->Record().AddGraphic(Drawing::StringBuffer(u"trace TT1007"), Drawing::Rect(0, 0, 100, 100),
                                        one.second, 0xFF000000u);
        const std::vector<Finding> findings
            = ScreenChecks::CheckCurvesApart(QStringLiteral("fixture"), page.root.Get());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("curves told apart")), one.finding)
            << Describe(findings).toStdString();
    }
}

// The Trends page's group charts at dusk and night: red and a lighter red,
// blue and a lighter blue, twelve CIE76 units apart, read as one curve on
// the dark plot; a dash tells two curves of one hue apart there.
TEST(ScreenChecks, TwoCurvesOfOneHueDrawnAlikeOnADarkPlotIsAFinding)
{
    // Each row names both colours, whether the second curve is dashed and what plot they lie on,
    // because the rule depends on all of these together and not on the colours alone.
    struct Case {
        const char* name;
        uint32_t first;
        uint32_t second;
        bool secondDashed;
        uint32_t plot;
        bool finding;
    };
    // Rows one and three share their colours and plot and differ only in the dash, so the dash
    // alone clears the finding. Row four keeps the dark plot but changes the hue. Row five is
    // again one hue with two solid lines, but on a white plot, where the rule makes no finding.
    const Case cases[] = {
        {"red and a lighter red at night", 0xFFB70000u, 0xFFFF6060u, false, 0xFF000000u, true},
        {"blue and a lighter blue at dusk", 0xFF4040FFu, 0xFF8080FFu, false, 0xFF202020u, true},
        {"red and a dashed lighter red at night", 0xFFB70000u, 0xFFFF6060u, true, 0xFF000000u, false},
        {"red and yellow at night", 0xFFB70000u, 0xFFD0D000u, false, 0xFF000000u, false},
        {"red and dark red by day", 0xFFFF0000u, 0xFF7F0000u, false, 0xFFFFFFFFu, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        DrawnPage page;
        page.chart->Record().AddGraphic(Drawing::StringBuffer(u"trace TT1001"), Drawing::Rect(0, 0, 100, 100),
                                        one.first, one.plot);
        page.chart->Record().AddGraphic(Drawing::StringBuffer(u"trace TT1007"), Drawing::Rect(0, 0, 100, 100),
                                        one.second, one.plot, one.secondDashed);
        const std::vector<Finding> findings
            = ScreenChecks::CheckCurvesApart(QStringLiteral("fixture"), page.root.Get());
        // The same check also has a rule for colours that lie too near each other, tested above.
        // Asking for this rule's own words keeps a finding of the other from passing as this one.
        EXPECT_EQ(AnyRule(findings, QStringLiteral("curves of one hue family")), one.finding)
            << Describe(findings).toStdString();
    }
}

// The Trends page's run chart: its legend lay over the plot and the curves
// ran under its rows.
TEST(ScreenChecks, ALegendOverTheSpanOfTheCurvesIsAFinding)
{
    struct Case {
        const char* name;
        Drawing::Rect trace;
        bool finding;
    };
    // The legend reaches from 10 to 60 down the chart. Curves spanning 0 to 200 pass under it;
    // curves that start at 70 leave a gap of 10 below its last row. What counts is the span the
    // curves may be drawn in, so no actual curve points are needed.
    const Case cases[] = {
        {"the curves drawn from the chart's top", Drawing::Rect(0, 0, 300, 200), true},
        {"the curves drawn below the legend", Drawing::Rect(0, 70, 300, 130), false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        DrawnPage page;
        page.chart->Record().AddGraphic(Drawing::StringBuffer(u"trace TT1001"), one.trace, 0xFFB70000u, 0xFF000000u);
        // A cover is recorded with its own rectangle and with the plot it lies on. Both are given
        // here although this test turns on the legend's rectangle against the trace's.
        page.chart->Record().AddCover(Drawing::StringBuffer(u"legend"), Drawing::Rect(10, 10, 200, 50),
                                      Drawing::Rect(0, 0, 300, 200));
        const std::vector<Finding> findings
            = ScreenChecks::CheckCurvesApart(QStringLiteral("fixture"), page.root.Get());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("over the span its curve is drawn in")), one.finding)
            << Describe(findings).toStdString();
    }
}

// The older Misc page's tank table at 1920x1080: its frame ran on into the
// alarm line below the page.
TEST(ScreenChecks, APagesElementReachingIntoTheAlarmLineIsAFinding)
{
    struct Case {
        const char* name;
        float height;
        bool finding;
    };
    // The chart starts at 20 in the window, 10 for the area and 10 for its own top, and the alarm
    // line starts at 170. A height of 140 ends at 160 and is clear; a height of 175 ends at 195,
    // which is 25 pixels into the line.
    const Case cases[] = {
        {"an element ending above the alarm line", 140, false},
        {"an element running into the alarm line", 175, true},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        // The window is set on the screen's corner by its inner area, without the frame, so the
        // global rectangle computed for the alarm line below refers to a place that is on the
        // screen.
        window.setGeometry(QRect(QGuiApplication::primaryScreen()->availableGeometry().topLeft(), QSize(300, 200)));
        QWidget area(&window);
        area.setGeometry(10, 10, 280, 160);
        DrawnPage page;
        page.chart->SetBounds(Drawing::Rect(30, 10, 230, one.height), false);
        window.show();
        QApplication::processEvents();
        // The alarm line right below the page's area.
        const QRect alarmLine(window.mapToGlobal(QPoint(0, 170)), QSize(300, 30));
        // The boxes and the alarm line are compared in global coordinates. That is why the line is
        // mapped from the window first; a rectangle left in window coordinates would be compared
        // with the wrong place on any screen whose corner is not 0, 0.
        const std::vector<Finding> findings = ScreenChecks::CheckBoxesClear(
            QStringLiteral("fixture"), ScreenChecks::PageBoxes(page.root.Get(), Drawing::Matrix(), area), {alarmLine});
        EXPECT_EQ(AnyRule(findings, QStringLiteral("over the alarm line")), one.finding)
            << Describe(findings).toStdString();
    }
}

// The Trends page's three-day chart: its right-most time label pushed to the
// plot's edge, where the chart's border line runs through its last glyph.
TEST(ScreenChecks, AChartsAxisLabelReachingItsBorderIsCut)
{
    struct Case {
        const char* name;
        float labelLeft;
        bool finding;
    };
    // The chart runs from 20 to 260 across. A label 60 wide that starts at 200 ends at 260, right
    // on the border; starting at 190 it ends at 250 and leaves 10 pixels free. The label never
    // goes beyond the room it was given, so touching the border has to be enough for a finding.
    const Case cases[] = {
        {"a label against the chart's right border", 200, true},
        {"a label clear of it", 190, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(300, 200);
        QWidget area(&window);
        area.setGeometry(10, 10, 280, 180);
        DrawnPage page;
        page.chart->SetBounds(Drawing::Rect(20, 20, 240, 140), false);
        // The room the chart gave its label: the plot, border and all.
        page.chart->Record().AddText(Drawing::StringBuffer(u"20:00:00"), Drawing::Rect(20, 124, 240, 16),
                                     Drawing::Rect(one.labelLeft, 124, 60, 16), 0xFF000000u, 0xFFFFFFFFu);
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownText> texts
            = ScreenChecks::PageTexts(page.root.Get(), Drawing::Matrix(), area, window);
        ASSERT_EQ(texts.size(), 1u);
        const std::vector<Finding> findings = CheckTexts(QStringLiteral("fixture"), texts, window.grab().toImage());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("cut by its box")), one.finding) << Describe(findings).toStdString();
    }
}

// A cut column is a finding only if the dialog could have done better. Three columns of 40 pixels
// leave most of a 400 pixel dialog empty, so that row fails. The same narrow columns pass when the
// dialog already takes the whole screen, because there is no width left to gain.
TEST(ScreenChecks, AColumnCutInADialogThatCouldWidenItIsAFinding)
{
    struct Case {
        const char* name;
        bool toContents;
        int dialogWidth; // 0: the screen's whole width
        bool finding;
    };
    const Case cases[] = {
        {"narrow columns in a dialog with room beside it", false, 400, true},
        {"columns as wide as what they show", true, 400, false},
        {"narrow columns in a dialog as wide as its screen", false, 0, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Fixture"));
        auto* layout = new QVBoxLayout(&dialog);
        auto* view = new QTreeView(&dialog);
        QStandardItemModel model(0, 3);
        model.setHorizontalHeaderLabels(
            {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Date Modified")});
        model.appendRow({new QStandardItem(QStringLiteral("GMT_20240101_0000.QOR")),
                         new QStandardItem(QStringLiteral("QOR File")),
                         new QStandardItem(QStringLiteral("17 December 2026 07:01:02"))});
        // The model goes in before the header is set up: the header has no sections until there
        // are columns, so a width or resize mode set earlier would have nothing to act on.
        view->setModel(&model);
        layout->addWidget(view);
        // A tree view stretches its last column by default. Left on, the date column would fill
        // the dialog and no longer be 40 pixels wide as the row describes.
        view->header()->setStretchLastSection(false);
        for (int column = 0; column < 3; ++column) {
            if (one.toContents) {
                view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
            } else {
                view->header()->setSectionResizeMode(column, QHeaderView::Interactive);
                view->header()->resizeSection(column, 40);
            }
        }
        const int screenWidth = dialog.screen()->availableGeometry().width();
        // A width of 0 in the table stands for the screen's available width, which is known only
        // at run time. Moving the dialog to the corner keeps that full-width dialog on the screen.
        dialog.resize(one.dialogWidth > 0 ? one.dialogWidth : screenWidth, 200);
        dialog.move(dialog.screen()->availableGeometry().topLeft());
        dialog.show();
        QApplication::processEvents();
        const std::vector<Finding> findings = ScreenChecks::CheckColumns(QStringLiteral("fixture"), dialog);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("column cut")), one.finding) << Describe(findings).toStdString();
    }
}

// The plot has 400 x 300 = 120000 square pixels. The first legend takes 60000 of them, a half; the
// second 38000, about 32 percent; the third 14000, about 12 percent. The second row shows that a
// legend which is not tall can still cover too much, so the rule cannot go by height alone.
TEST(ScreenChecks, ALegendOverMoreThanASmallPartOfItsPlotIsAFinding)
{
    struct Case {
        const char* name;
        Drawing::Rect legend;
        bool finding;
    };
    // A plot of 400 x 300.
    const Case cases[] = {
        {"twelve rows down two thirds of the plot", Drawing::Rect(10, 10, 300, 200), true},
        {"two columns of six rows across the plot, a third of its height", Drawing::Rect(10, 10, 380, 100), true},
        {"four rows in a corner", Drawing::Rect(10, 10, 200, 70), false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(420, 320);
        DrawnPage page;
        page.chart->Record().AddCover(Drawing::StringBuffer(u"legend"), one.legend, Drawing::Rect(0, 0, 400, 300));
        const std::vector<Finding> findings = ScreenChecks::CheckCovers(
            QStringLiteral("fixture"), ScreenChecks::PageCovers(page.root.Get(), Drawing::Matrix(), window, window));
        EXPECT_EQ(AnyRule(findings, QStringLiteral("covers")), one.finding) << Describe(findings).toStdString();
    }
}

// The button's face is #202020. The dark glyph in #303030 comes to about 1.2:1 on it and the light
// one in #f0f0f0 to about 14:1. The glyph fills only the middle 16 x 16 of a transparent 24 x 24
// picture, so the clear border shows the face and must not be taken for part of the glyph.
TEST(ScreenChecks, AnIconIsReadByItsGlyphsStrongestPixelsAgainstItsButtonsFace)
{
    struct Case {
        const char* name;
        QColor glyph;
        bool finding;
    };
    const Case cases[] = {
        {"a dark icon on a dark button", QColor(0x30, 0x30, 0x30), true},
        {"a light icon on a dark button", QColor(0xf0, 0xf0, 0xf0), false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(120, 80);
        QToolButton button(&window);
        button.setGeometry(20, 10, 48, 48);
        button.setAutoRaise(false);
        button.setStyleSheet(QStringLiteral("QToolButton { background: #202020; border: none; }"));
        QPixmap glyph(24, 24);
        glyph.fill(Qt::transparent);
        {
            // The painter is ended by this block before the icon is made from the picture, since a
            // picture must not be copied or used while a painter still works on it.
            QPainter painter(&glyph);
            painter.fillRect(QRect(4, 4, 16, 16), one.glyph);
        }
        button.setIcon(QIcon(glyph));
        button.setIconSize(QSize(24, 24));
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownIcon> icons = ScreenChecks::WidgetIcons(window);
        ASSERT_EQ(icons.size(), 1u);
        const std::vector<Finding> findings
            = ScreenChecks::CheckIcons(QStringLiteral("fixture"), icons, window.grab().toImage());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("icon contrast")), one.finding) << Describe(findings).toStdString();
    }
}

// A page root shown in the play area of a 1280x1024 window, with the
// findings of its texts.
struct LargeScreenPage {
    LargeScreenPage()
    {
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(1280, 1024);
        playArea.setGeometry(0, 0, 1280, 1024);
    }

    // Only the text rules run, and with an empty picture: what is asked of these pages is whether
    // a text was shortened, which is known from the text itself and not from its pixels. The
    // window is never shown.
    std::vector<Finding> Findings()
    {
        return CheckTexts(QStringLiteral("fixture"),
                          ScreenChecks::PageTexts(root.Get(), Drawing::Matrix::Identity(), playArea, window), QImage());
    }

    QWidget window;
    // Built as a child of the window declared just above, so the order of these two members
    // matters both when they are built and when they are destroyed.
    QWidget playArea{&window};
    Drawing::ObjectRef<Drawing::ProjectRootElement> root = Drawing::MakeObject<Drawing::ProjectRootElement>();
};

// A channel list of the one channel 1001, tagged "TT1001", built as the
// lists build their rows.
class OneChannelList : public Drawing::Windows::ChannelList {
public:
    // Returns exactly as many entries as were asked for. Only row 0 exists, so the others are
    // null: first 0 and count 3 gives one row and two nulls, while first 1 and count 2 gives two
    // nulls.
    Items BuildRows(uint32_t first, uint32_t count) override
    {
        _CHANTEXTRECORD config{};
        // Seven characters for a tag of six: the seventh is the terminating zero of the literal.
        std::copy_n(u"TT1001", 7, config.tagName);
        const ConfigRecords configs{{1001, config}};
        const UpdateRecords updates{{1001, _CHANUPDATERECORD{}}};
        Items items;
        for (uint32_t i = 0; i < count; ++i)
            items.push_back(first + i == 0 ? BuildChannelRow(0, 1001, configs, updates, false) : nullptr);
        return items;
    }
};

TEST(ScreenChecks, AListsTagShortenedOnALargeScreenHidesWhatItsColumnIsFor)
{
    // Declared before the page and the list, so it is destroyed after them. Both tests of lists on
    // a large screen keep this order.
    TestSupport::FakeDrawingApplication host;
    struct Case {
        float width;
        bool fails;
    };
    // The same tag in the same row; only the list's width changes. At 200 the column is too narrow
    // for "TT1001" and the list shortens it, which leaves the operator without the channel's name.
    // At 1200 there is room and nothing may be reported, so the rule is not simply against lists.
    const Case cases[] = {{200.0f, true}, {1200.0f, false}};
    for (const Case& one : cases) {
        SCOPED_TRACE(one.width);
        LargeScreenPage page;
        auto list = Drawing::MakeObject<OneChannelList>();
        page.root->AppendChild(list.Get());
        // No headers: only the row's cells are read.
        list->SetHeaderVisible(false);
        list->SetBounds({0.0f, 0.0f, one.width, 200.0f}, true);
        list->ScrollToRow(1, false);
        const std::vector<Finding> findings = page.Findings();
        EXPECT_EQ(AnyRule(findings, QStringLiteral("hides what it is for")), one.fails)
            << Describe(findings).toStdString();
    }
}

TEST(ScreenChecks, AShortCaptionShortenedHidesWhatItNames)
{
    struct Case {
        const char* whole;
        const char* shown;
        bool fails;
    };
    // "Acknowledge" is one short word and "Ackn..." no longer names it. The longer caption keeps
    // its first word and can still be told by it. "Save As..." is shown exactly as it is written:
    // its dots belong to the caption, so the check has to compare with the whole text and not just
    // look for dots.
    const Case cases[] = {
        {"Acknowledge", "Ackn...", true},
        {"Acknowledge every alarm", "Acknowledge ev...", false},
        {"Save As...", "Save As...", false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.whole);
        // Filled by position: the text as shown comes second and the whole text eighth, so a field
        // added in between would shift the values. The text is 90 wide in a box of 100, which
        // keeps the rule for cut texts out of the result.
        ScreenChecks::ShownText text{QStringLiteral("caption"),
                                     QString::fromLatin1(one.shown),
                                     QRect(0, 0, 100, 20),
                                     QRect(0, 0, 90, 20),
                                     false,
                                     {},
                                     {},
                                     QString::fromLatin1(one.whole),
                                     false};
        const std::vector<Finding> findings = CheckTexts(QStringLiteral("fixture"), {text}, QImage());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("hides what it is for")), one.fails)
            << Describe(findings).toStdString();
    }
}

} // namespace

// The known list names a finding by a key that a live value's digits and
// padding do not change, while another text, place or rule does.
TEST(ScreenChecks, AFindingsKeyKeepsItsTextsShapeNotItsDigitsOrPadding)
{
    // Builds a finding with a fixed screen and owner, so the expected keys differ only by text and
    // rule. The key is turned into a standard string so that a failed comparison prints readably.
    const auto key = [](const char* text, const char* rule) {
        return ScreenChecks::StableKey({QStringLiteral("page-day"), QStringLiteral("LxText VAL"),
                                        QString::fromUtf8(text), QString::fromUtf8(rule)})
            .toStdString();
    };
    struct Case {
        const char* text;
        const char* rule;
        const char* expected;
    };
    // A run of digits becomes a single #, so "72.9" gives "#.#" and "1001" gives "#"; leading
    // spaces are dropped, so "       7" gives "#" as well. A contrast rule keeps only its first
    // word, because the measured ratio and the note on the flash phase change from run to run. A
    // text or rule without digits stays whole.
    const Case cases[] = {
        {"72.9", "contrast 4.46:1 below 4.5:1", "page-day | LxText VAL | #.# | contrast"},
        {"       7", "contrast 4.38:1 below 4.5:1", "page-day | LxText VAL | # | contrast"},
        {"1001", "contrast 4.1:1 below 4.5:1 (other flash phase)", "page-day | LxText VAL | # | contrast"},
        {"Open", "cut by its box", "page-day | LxText VAL | Open | cut by its box"},
    };
    for (const Case& one : cases)
        EXPECT_EQ(key(one.text, one.rule), one.expected) << one.text;
}

namespace {

// A list of one column and one row, as any list lays out its cells.
class OneCellList : public Drawing::ListView {
public:
    explicit OneCellList(const char16_t* text)
        : _text(text)
    {}

protected:
    Items CreateItems(uint32_t first, uint32_t count) override
    {
        Items items;
        for (uint32_t i = 0; i < count; ++i) {
            // Row 0 is the only one with content. The other rows get a null entry and do not end
            // the loop, because the result has to hold as many entries as were asked for.
            if (first + i != 0) {
                items.push_back(nullptr);
                continue;
            }
            auto item = std::make_unique<Drawing::ListViewItem>(this);
            auto cell = std::make_unique<Drawing::ListViewSubItem>(item.get());
            // The cell is given the column's width along with its text, so column 0 has to exist
            // before rows are created. The test inserts the column before it sets the list's
            // bounds for that reason.
            cell->SetText(Drawing::StringBuffer(_text), true, GetColumns()[0]->GetWidth());
            item->InsertSubItem(0, std::move(cell));
            items.push_back(std::move(item));
        }
        return items;
    }

private:
    // Only a view of the text. It relies on the caller's characters living longer than the list,
    // which holds for the literals in the test's table.
    std::u16string_view _text;
};

TEST(ScreenChecks, ADateOrTimeShortenedInAnyListOnALargeScreenHidesWhatItsColumnIsFor)
{
    TestSupport::FakeDrawingApplication host;
    struct Case {
        const char16_t* text;
        float width;
        bool fails;
    };
    // The first three rows are a date with a time, a date written with spaces and a time with
    // tenths, each in a column too narrow for it. The fourth repeats the first text with room to
    // spare. The last two are messages in a narrow column: losing their end is allowed, and a time
    // inside a sentence does not turn the sentence into a time.
    const Case cases[] = {
        {u"2026-12-16 07:33:35", 60.0f, true},
        {u"16 12 2026", 40.0f, true},
        {u"07:47:14.1", 40.0f, true},
        {u"2026-12-16 07:33:35", 400.0f, false},
        {u"Check pump 2 in the engine room", 60.0f, false},
        // A message that names a time is a message, not a time.
        {u"Fire drill tomorrow at 10:00.", 60.0f, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(QString::fromStdU16String(one.text).toStdString());
        LargeScreenPage page;
        auto list = Drawing::MakeObject<OneCellList>(one.text);
        page.root->AppendChild(list.Get());
        list->SetHeaderVisible(false);
        list->InsertColumn(0,
                           std::make_unique<Drawing::ListViewColumn>(list.Get(), Drawing::StringBuffer(u"Time"),
                                                                     Drawing::HorzAlignment::Left, one.width));
        // The list is 40 wider than its column, so it is the column's width from the table, and
        // not the edge of the list, that decides whether the text fits.
        list->SetBounds({0.0f, 0.0f, one.width + 40.0f, 200.0f}, true);
        list->ScrollToRow(1, false);
        const std::vector<Finding> findings = page.Findings();
        EXPECT_EQ(AnyRule(findings, QStringLiteral("hides what it is for")), one.fails)
            << Describe(findings).toStdString();
    }
}

// A text whose end runs under a scroll bar is cut as surely as one at its
// box's edge.
TEST(ScreenChecks, ATextCutUnderAScrollBarIsCutWithoutASign)
{
    // The label's right edge lies at 2 + 160 = 162 or at 2 + 95 = 97, and the visible part ends
    // near 100. The text is aligned to the right, so in the first row its end is hidden while its
    // own label still has plenty of room: only the scroll area can be what cuts it.
    struct Case {
        const char* text;
        int labelWidth;
        bool cut;
    };
    // The view left of the scroll bar is about 100 pixels wide.
    const Case cases[] = {
        {"UnAvailable", 160, true},
        {"UnAvailable", 95, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.labelWidth);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(200, 120);
        QScrollArea area(&window);
        area.setGeometry(0, 0, 120, 100);
        // The vertical bar is forced on so that the visible width is the same in both rows. The
        // horizontal one is forced off because the content, 200 wide, would otherwise bring it up.
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        content->resize(200, 300);
        auto* label = new QLabel(QString::fromLatin1(one.text), content);
        label->setGeometry(2, 10, one.labelWidth, 24);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The scroll area takes over the content widget and deletes it, which is why the content
        // and its label are made with new and are not on the stack like the window.
        area.setWidget(content);
        const std::vector<Finding> findings = CheckShown(window);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("cut by its box")), one.cut) << Describe(findings).toStdString();
    }
}

// Navy on black comes to about 1.3:1 and the light blue #6060FF to about 4.6:1. The picture passed
// to the check is empty, so the result can come only from the trace and plot colours that the
// chart recorded.
TEST(ScreenChecks, AChartsTraceIsReadInTheColoursItWasDrawnIn)
{
    struct Case {
        const char* name;
        uint32_t traceArgb;
        bool finding;
    };
    const Case cases[] = {
        {"a navy trace on a black plot", 0xFF000080u, true},
        {"a light blue trace on a black plot", 0xFF6060FFu, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(300, 200);
        DrawnPage page;
        page.chart->Record().AddGraphic(Drawing::StringBuffer(u"trace ShipSpeed"), Drawing::Rect(0, 0, 280, 180),
                                        one.traceArgb, 0xFF000000u);
        const std::vector<ScreenChecks::ShownGraphic> graphics
            = ScreenChecks::PageGraphics(page.root.Get(), Drawing::Matrix(), window, window);
        ASSERT_EQ(graphics.size(), 1u);
        const std::vector<Finding> findings
            = ScreenChecks::CheckGraphics(QStringLiteral("fixture"), graphics, QImage());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("graphic contrast")), one.finding)
            << Describe(findings).toStdString();
    }
}

// A page's lamp and bar in their alarm state are read against the page they
// lie on, in the scheme's own colours: the alarm red stands out at dusk and
// at night as by day; a bar between its limits shows no alarm.
TEST(ScreenChecks, APagesAlarmFillsAreReadAgainstWhatTheyLieOn)
{
    struct Case {
        const char* name;
        int32_t theme;
        Drawing::Color barAlarm;
        float value;
        // Tells whether the bar must appear among the graphics at all, which is a separate
        // question from whether its colour can be read.
        bool barInAlarm;
        bool finding;
    };
    // The bar's limits are left at their defaults, and the values are chosen to lie past them: 90
    // above, 10 below, 50 in between. The last two rows share the theme and the dark red, so the
    // bar's value alone decides. Between its limits the same poor colour is no finding, because it
    // is not on show.
    const Case cases[] = {
        {"the alarm red by day", 1, Drawing::Color::AlarmRed, 90.0f, true, false},
        {"the alarm red at dusk", 3, Drawing::Color::AlarmRed, 90.0f, true, false},
        {"the alarm red at night", 4, Drawing::Color::AlarmRed, 10.0f, true, false},
        {"a bar past its limit in the night's dark red", 4, Drawing::Color::Red, 90.0f, true, true},
        {"a bar between its limits", 4, Drawing::Color::Red, 50.0f, false, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        TestSupport::FakeDrawingApplication host;
        const auto table = Drawing::MakeObject<Drawing::ColorTable>();
        host.colorTable = table.Get();
        host.selectedTheme = one.theme;
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(400, 200);
        const auto root = Drawing::MakeObject<FixtureRoot>();
        const auto lamp = Drawing::MakeObject<Drawing::Rectangle>();
        lamp->SetBounds(Drawing::Rect(20, 20, 36, 36), false);
        lamp->SetFillColor(Drawing::Color::AlarmRed);
        const auto bar = Drawing::MakeObject<Drawing::FillBar>();
        bar->SetBounds(Drawing::Rect(80, 20, 300, 36), false);
        bar->SetLimitLowColor(one.barAlarm);
        bar->SetLimitHighColor(one.barAlarm);
        bar->SetValue(one.value);
        root->AppendChild(lamp.Get());
        root->AppendChild(bar.Get());
        QImage picture(window.size(), QImage::Format_RGB32);
        // Only the page's background colour is put in the picture; the lamp and the bar are not
        // painted on it. Their fill colours therefore have to come from the elements themselves.
        picture.fill(QColor::fromRgb(table->GetArgb(Drawing::Color::Background, one.theme)));
        const std::vector<ScreenChecks::ShownGraphic> graphics
            = ScreenChecks::PageGraphics(root.Get(), Drawing::Matrix(), window, window);
        root->RemoveAllChildren();
        // Looks for an alarm fill of one type of element. Both parts of the owner's name are asked
        // for, so a fill of the same element that is not an alarm would not count.
        const auto named = [&graphics](const char* part) {
            return std::any_of(graphics.begin(), graphics.end(), [part](const ScreenChecks::ShownGraphic& graphic) {
                return graphic.owner.contains(QLatin1String(part))
                    && graphic.owner.endsWith(QStringLiteral("alarm fill"));
            });
        };
        EXPECT_TRUE(named("Rectangle"));
        EXPECT_EQ(named("FillBar"), one.barInAlarm);
        const std::vector<Finding> findings = ScreenChecks::CheckGraphics(QStringLiteral("fixture"), graphics, picture);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("graphic contrast")), one.finding)
            << Describe(findings).toStdString();
    }
}

// An operator who tells red from green poorly: at dusk and at night a lamp
// in alarm stands out from the page 1.25 times as much as the normal green
// would; by day the page's table sets the two.
TEST(ScreenChecks, AnAlarmLampNoMoreSalientThanTheNormalGreenIsAFindingAtDuskAndNight)
{
    struct Case {
        const char* name;
        QColor red;
        QColor green;
        QColor page;
        bool finding;
    };
    // Against their pages the first pair comes to about 3.7:1 each, so red stands out no more than
    // green. The second has red at about 3.0:1 and green at about 3.5:1. In the third, red at
    // about 4.7:1 is some 1.3 times green's 3.6:1 and clears the factor of 1.25. Every red here
    // reads at 3:1 or better, so only the comparison with green can fail it.
    const Case cases[] = {
        {"red and green of one luminance at night", QColor(0xd0, 0, 0), QColor(0, 0x78, 0), QColor(0, 0, 0), true},
        {"green above red at dusk", QColor(0xd8, 0, 0), QColor(0, 0x88, 0), QColor(0x20, 0x20, 0x20), true},
        {"red well above green at night", QColor(0xf0, 0, 0), QColor(0, 0x76, 0), QColor(0, 0, 0), false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        const std::vector<Finding> findings = ScreenChecks::CheckGraphics(
            QStringLiteral("fixture"),
            {{QStringLiteral("Rectangle alarm fill"), QRect(20, 20, 36, 36), one.red, one.page, one.green}}, QImage());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("alarm contrast")), one.finding) << Describe(findings).toStdString();
    }
    // A page's lamp in alarm is read against its page's normal green at dusk
    // and night only; the scheme's own colours keep the alarm above it.
    for (int32_t theme = Drawing::ColorTable::kThemeDay; theme <= Drawing::ColorTable::kThemeNight; ++theme) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        TestSupport::FakeDrawingApplication host;
        const auto table = Drawing::MakeObject<Drawing::ColorTable>();
        host.colorTable = table.Get();
        host.selectedTheme = theme;
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(100, 100);
        const auto root = Drawing::MakeObject<FixtureRoot>();
        const auto lamp = Drawing::MakeObject<Drawing::Rectangle>();
        lamp->SetBounds(Drawing::Rect(20, 20, 36, 36), false);
        lamp->SetFillColor(Drawing::Color::AlarmRed);
        root->AppendChild(lamp.Get());
        QImage picture(window.size(), QImage::Format_RGB32);
        picture.fill(QColor::fromRgb(table->GetArgb(Drawing::Color::Background, theme)));
        const std::vector<ScreenChecks::ShownGraphic> graphics
            = ScreenChecks::PageGraphics(root.Get(), Drawing::Matrix(), window, window);
        root->RemoveAllChildren();
        ASSERT_EQ(graphics.size(), 1u);
        // The theme numbers rise from day to night, so this takes in dusk and whatever follows it
        // up to night.
        const bool dimmed = theme >= Drawing::ColorTable::kThemeDusk;
        // By day the reference green is left invalid, and that is what switches the comparison
        // off. At dusk and at night it must be the green of the same theme's table, not of another
        // theme.
        EXPECT_EQ(graphics[0].normal.isValid(), dimmed);
        if (dimmed) {
            EXPECT_EQ(graphics[0].normal.rgb(),
                      QColor::fromRgb(table->GetArgb(Drawing::Color::NoAlarmGreen, theme)).rgb());
        }
        const std::vector<Finding> findings = ScreenChecks::CheckGraphics(QStringLiteral("fixture"), graphics, picture);
        EXPECT_FALSE(AnyRule(findings, QStringLiteral("alarm contrast"))) << Describe(findings).toStdString();
    }
}

// The password box over a night page stayed light grey: a dialog the night
// scheme did not reach.
TEST(ScreenChecks, ALightWindowAtNightIsAFinding)
{
    struct Case {
        const char* name;
        QColor face;
        bool finding;
    };
    const Case cases[] = {
        {"a light grey dialog", QColor(240, 240, 240), true},
        {"a dimmed dialog", QColor(30, 30, 30), false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QImage picture(200, 100, QImage::Format_RGB32);
        // One flat colour stands for the whole dialog. The rule judges how light the window is as
        // a whole, so no text or control is needed to make it fail or pass.
        picture.fill(one.face);
        const std::vector<Finding> findings
            = ScreenChecks::CheckNightWindow(QStringLiteral("fixture"), QStringLiteral("Password"), picture);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("a light window at night")), one.finding)
            << Describe(findings).toStdString();
    }
}

// The operator manual's web page stayed #F4F4F0 on the night page, the
// brightest thing on the screen.
TEST(ScreenChecks, ALightWebPageAtNightIsAFinding)
{
    struct Case {
        const char* name;
        QColor field;
        QColor text;
        bool finding;
    };
    // The mid grey row shows that a page need not be near white to be too light at night. The
    // dimmed row has light text on a dark field, so the check must go by the field that fills the
    // picture and not by the brightest pixels in it.
    const Case cases[] = {
        {"the manual as by day", QColor(0xF4, 0xF4, 0xF0), QColor(0, 0, 0), true},
        {"a mid grey page", QColor(0x80, 0x80, 0x80), QColor(0, 0, 0), true},
        {"the manual dimmed", QColor(0x08, 0x08, 0x08), QColor(0xC0, 0xC0, 0xC0), false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(one.field);
        {
            QPainter painter(&picture);
            painter.setPen(one.text);
            for (int y = 20; y < 200; y += 20)
                painter.drawText(QPoint(10, y), QStringLiteral("F1 Acknowledge F2 Stop horn F3 Alarm page"));
        }
        const std::vector<Finding> findings
            = ScreenChecks::CheckNightWebPages(QStringLiteral("fixture"), {{QStringLiteral("Manual"), picture}});
        EXPECT_EQ(AnyRule(findings, QStringLiteral("a light web page at night")), one.finding)
            << Describe(findings).toStdString();
    }
}

TEST(ScreenChecks, AnOlderGaugesNeedleIsReadAgainstWhatItTurnsOver)
{
    struct Case {
        const char* name;
        uint32_t needle; // 0x00BBGGRR
        bool finding;
    };
    // On the near-black canvas the brown needle, red 0x30, green 0x1A, blue 0x10, comes to about
    // 1.2:1 and the yellow one to about 19:1. The line is the graph's only element, so exactly one
    // graphic is expected.
    const Case cases[] = {
        {"a dark brown needle on a near-black page", 0x00101A30, true},
        {"a yellow needle on a near-black page", 0x0000FFFF, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        OlderNightWindow fixture(300, 300);
        QWidget& window = fixture.window;
        OlderView& view = fixture.view;
        LxLine* needle = LxLine::create(&view.graph, "MO:RS:0001", 80, 150, 220, 150);
        needle->element()->foreground(one.needle);
        needle->element()->lineWidth(3);
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownGraphic> graphics
            = ScreenChecks::OlderPageGraphics(view.graph, view, window);
        ASSERT_EQ(graphics.size(), 1u);
        // Uses the picture drawn on the night canvas and not one grabbed from the window, whose
        // view paints on white.
        const std::vector<Finding> findings
            = ScreenChecks::CheckGraphics(QStringLiteral("fixture"), graphics, fixture.Picture());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("graphic contrast")), one.finding)
            << Describe(findings).toStdString();
    }
}

// The older pages' night: what the page's objects change or make as they
// show their readings (a dial's and a knob's needle, a bar's fill, a
// slider's bar, a moving marker, a dynamic line, an arc's sweep, a lamp, an
// XY plot's trail) carries the reading itself, each read against what lies
// behind it, as is a frame round the span a value moves in.
TEST(ScreenChecks, AnOlderPagesValueGraphicsAreReadAgainstWhatLiesBehindThem)
{
    struct Case {
        const char* name;
        uint32_t value; // 0x00BBGGRR
        bool finding;
    };
    const Case cases[] = {
        {"dark values on a near-black page", 0x00100A30, true},
        {"light values on a near-black page", 0x0000E0FF, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        OlderNightWindow fixture(700, 400);
        QWidget& window = fixture.window;
        OlderView& view = fixture.view;
        // Adds one element to a primitive with its place relative to that primitive and its size.
        // Colours, line widths and fills are left to the caller, because which of them carries the
        // value differs from shape to shape.
        const auto add = [&view](LxPrimitive* primitive, int kind, const char* name, double x, double y, double width,
                                 double height) {
            LxElement* element = primitive->addElement(kind);
            element->name(name);
            element->rx(x);
            element->ry(y);
            element->rwidth(width);
            element->rheight(height);
            return element;
        };
        // A static box the page's objects never change is no value graphic.
        auto* still = new LxPrimitive(&view.graph);
        still->x(600);
        still->y(300);
        LxElement* stillBox = add(still, LxElement::kRect, "STILL", 0, 0, 40, 40);
        stillBox->fillStyle(2);
        stillBox->background(0x00100A30);
        // A frame round the span of the slider below, drawn by the page.
        auto* track = new LxPrimitive(&view.graph);
        // The frame runs from 398 to 552 across and 18 to 52 down, two pixels outside the slider
        // added later at 400 to 550 and 20 to 50. It is made before the driving scope opens, so it
        // can be told as a value's frame only by what it surrounds.
        track->x(398);
        track->y(18);
        add(track, LxElement::kRect, "TRACK", 0, 0, 154, 34)->foreground(one.value);
        // What follows is what the page's objects change or make as they
        // show their readings.
        auto driving = std::make_unique<LxGraph::DrivingScope>(&view.graph);
        // A dial: its needle turns over a dark face.
        for (const auto& [code, left] : {std::pair{"MO:DA:0001", 20.0}, std::pair{"MO:KN:0001", 160.0}}) {
            auto* dial = new LxPrimitive(&view.graph);
            dial->x(left);
            dial->y(20);
            LxElement* face = add(dial, LxElement::kArc, code, 0, 0, 120, 120);
            face->angle2(23040);
            face->fillStyle(2);
            face->lineWidth(6);
            face->background(0x00080606);
            LxElement* needle = add(dial, LxElement::kLine, "NEEDLE", 60, 12, 0, 48);
            // The absolute points repeat the relative place: the dial's top of 20 plus 60 gives
            // the centre at 80, and 20 plus 12 gives the tip at 32. The pivot at 60, 60 is the
            // centre of the 120 pixel face, the point the needle turns about.
            needle->setAbsolutePoints(left + 60, 80, left + 60, 32, 0);
            needle->pivot(60, 60);
            needle->lineWidth(3);
            needle->foreground(one.value);
        }
        // A bar: its fill zones under the empty part's cover.
        auto* bar = new LxPrimitive(&view.graph);
        bar->x(300);
        bar->y(20);
        add(bar, LxElement::kRect, "MO:BG:0001", 0, 0, 60, 120)->lineWidth(6);
        // The zones lie at 0 to 20, 20 to 100 and 100 to 120, and the cover added after them hides
        // 0 to 50. HIGH is therefore out of sight, NORM shows from 50 down and LOW shows whole,
        // which is why the expected owners further down name NORM and LOW but not HIGH.
        for (const auto& [zone, top, height] :
             {std::tuple{"HIGH", 0.0, 20.0}, std::tuple{"NORM", 20.0, 80.0}, std::tuple{"LOW", 100.0, 20.0}}) {
            LxElement* fill = add(bar, LxElement::kRect, zone, 0, top, 60, height);
            fill->fillStyle(1);
            fill->foreground(one.value);
            fill->background(one.value);
        }
        LxElement* cover = add(bar, LxElement::kRect, "SLIDER_DOWN", 0, 0, 60, 50);
        cover->fillStyle(1);
        cover->background(0x00080808);
        cover->foreground(0x00080808);
        // A slider's bar.
        auto* slider = new LxPrimitive(&view.graph);
        slider->x(400);
        slider->y(20);
        LxElement* sliderBar = add(slider, LxElement::kRect, "MO:HS:0001", 0, 0, 150, 30);
        sliderBar->fillStyle(2);
        sliderBar->background(one.value);
        // A moving marker in its box.
        auto* move = new LxPrimitive(&view.graph);
        move->x(400);
        move->y(100);
        // The marker's box is not shown, but it still gives the primitive its name: the expected
        // owner is "LxValue MO:MV:0001 DATA", the box's name followed by the marker's.
        add(move, LxElement::kRect, "MO:MV:0001", 0, 0, 160, 60)->show(0);
        LxElement* data = add(move, LxElement::kRect, "DATA", 40, 20, 12, 12);
        data->fillStyle(2);
        data->background(one.value);
        data->foreground(one.value);
        // An alarm area's status block on its row.
        auto* rows = new LxPrimitive(&view.graph);
        rows->x(20);
        rows->y(330);
        // Two blocks on one row, of which only the status block has the row's test colour. The tag
        // block stays dark in both rows of the table and is not among the expected owners.
        for (const auto& [name, left, colour] :
             {std::tuple{"TAGRECT:00", 0.0, 0x00080606u}, std::tuple{"STATUSRECT:00", 100.0, one.value}}) {
            LxElement* rect = add(rows, LxElement::kRect, name, left, 0, 100, 24);
            rect->fillStyle(2);
            rect->lineWidth(6);
            rect->background(colour);
        }
        // A dynamic line and an arc's sweep.
        LxLine* line = LxLine::create(&view.graph, "MO:DL:0001", 40, 250, 300, 280);
        line->element()->lineWidth(2);
        line->element()->foreground(one.value);
        auto* arcs = new LxPrimitive(&view.graph);
        arcs->x(400);
        arcs->y(200);
        LxElement* arc = add(arcs, LxElement::kArc, "MO:AR:0001", 0, 0, 120, 120);
        arc->angle1(0);
        arc->angle2(5760);
        arc->fillStyle(2);
        arc->background(one.value);
        arc->foreground(one.value);
        // A colour-change lamp and an XY plot's trail.
        auto* lamp = new LxPrimitive(&view.graph);
        lamp->x(600);
        lamp->y(200);
        LxElement* bulb = add(lamp, LxElement::kArc, "MO:CC:0001", 0, 0, 30, 30);
        bulb->fillStyle(2);
        bulb->background(one.value);
        LxLine* trail = LxLine::create(&view.graph, "LINE", 560, 260, 640, 290);
        trail->element()->lineWidth(2);
        trail->element()->foreground(one.value);
        // Ends the driving scope before the window is shown. It is held by a pointer only so that
        // it can be closed here, in the middle of the test, while the elements made under it stay
        // in reach.
        driving.reset();
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownGraphic> graphics
            = ScreenChecks::OlderPageGraphics(view.graph, view, window);
        const std::vector<Finding> findings
            = ScreenChecks::CheckGraphics(QStringLiteral("fixture"), graphics, fixture.Picture());
        // Each value graphic is looked up by its full owner name, so one kind that the reader
        // misses fails by its own name and is not hidden by the findings of the others. The names
        // join the kind of graphic, the object's code and the element.
        for (const QString& owner :
             {QStringLiteral("LxGauge MO:DA:0001 needle"), QStringLiteral("LxGauge MO:KN:0001 needle"),
              QStringLiteral("LxValue MO:BG:0001 NORM"), QStringLiteral("LxValue MO:BG:0001 LOW"),
              QStringLiteral("LxValue MO:HS:0001 MO:HS:0001"), QStringLiteral("LxValue MO:MV:0001 DATA"),
              QStringLiteral("LxValue MO:DL:0001 MO:DL:0001"), QStringLiteral("LxValue MO:AR:0001 MO:AR:0001"),
              QStringLiteral("LxValue MO:CC:0001 MO:CC:0001"), QStringLiteral("LxValue LINE LINE"),
              QStringLiteral("LxValueFrame TRACK"), QStringLiteral("LxAlarmBlock STATUSRECT:00")}) {
            SCOPED_TRACE(owner.toStdString());
            const bool found = std::any_of(findings.begin(), findings.end(), [&owner](const Finding& finding) {
                return finding.owner == owner && finding.rule.startsWith(QStringLiteral("graphic contrast"));
            });
            EXPECT_EQ(found, one.finding) << Describe(findings).toStdString();
        }
        // Looks in the graphics and not in the findings: the static box is as dark as the failing
        // values, and it must not be collected at all, in either row.
        EXPECT_FALSE(std::any_of(graphics.begin(), graphics.end(), [](const ScreenChecks::ShownGraphic& graphic) {
            return graphic.owner.contains(QStringLiteral("STILL"));
        })) << "nothing drives it";
    }
}

// The day tank at night: its fill and its empty part each read 3:1 on the
// page, and 1.0:1 on each other, where the level is. The fill is read
// against the empty part while that shows, against the page when the bar is
// full; the empty part is the fill's background, no reading of its own.
TEST(ScreenChecks, AnOlderBarsFillIsReadAgainstItsEmptyPart)
{
    struct Case {
        const char* name;
        uint32_t fill; // 0x00BBGGRR
        bool coverShown;
        bool finding;
    };
    constexpr uint32_t kBrown = 0x00004C89;
    // The brown, red 0x89 and green 0x4C, comes to about 3.0:1 on the page but to 1.0:1 on the
    // rose cover. The light orange comes to about 4.2:1 on the cover. Rows one and three have the
    // same fill, so whether the cover shows decides what the fill is compared with.
    const Case cases[] = {
        {"a brown fill under a rose empty part", kBrown, true, true},
        {"a light orange fill under a rose empty part", 0x0040C0FF, true, false},
        {"a brown fill of a full bar on the page", kBrown, false, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        OlderNightWindow fixture(300, 300);
        QWidget& window = fixture.window;
        OlderView& view = fixture.view;
        auto* bar = new LxPrimitive(&view.graph);
        bar->x(40);
        bar->y(40);
        const auto add = [bar](const char* name, double top, double height) {
            LxElement* element = bar->addElement(LxElement::kRect);
            element->name(name);
            element->ry(top);
            element->rwidth(100);
            element->rheight(height);
            element->fillStyle(1);
            return element;
        };
        // The frame is made outside the driving scope and set back to no fill, so it counts
        // neither as a reading nor as something behind the zones. Its light grey outline is the
        // same in each row.
        LxElement* frame = add("MO:BG:0001", 0, 180);
        frame->fillStyle(0);
        frame->foreground(0x00C0C0C0);
        LxElement* low = add("LOW", 144, 36);
        LxElement* normal = add("NORM", 36, 108);
        // The cover spans 0 to 120 and NORM spans 36 to 144, so with the cover shown the level
        // lies at 120 and only the lowest 24 pixels of NORM are seen. LOW, from 144 to 180, is
        // never covered.
        LxElement* cover = add("SLIDER_DOWN", 0, 120);
        {
            const LxGraph::DrivingScope driving(&view.graph);
            for (LxElement* zone : {low, normal}) {
                zone->background(one.fill);
                zone->foreground(one.fill);
            }
            cover->background(0x00494988);
            cover->foreground(0x00494988);
            cover->show(one.coverShown ? 1 : 0);
        }
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownGraphic> graphics
            = ScreenChecks::OlderPageGraphics(view.graph, view, window);
        const std::vector<Finding> findings
            = ScreenChecks::CheckGraphics(QStringLiteral("fixture"), graphics, fixture.Picture());
        const bool found = std::any_of(findings.begin(), findings.end(), [](const Finding& finding) {
            return finding.owner == QStringLiteral("LxValue MO:BG:0001 NORM")
                && finding.rule.startsWith(QStringLiteral("graphic contrast"));
        });
        EXPECT_EQ(found, one.finding) << Describe(findings).toStdString();
        EXPECT_FALSE(std::any_of(graphics.begin(), graphics.end(), [](const ScreenChecks::ShownGraphic& graphic) {
            return graphic.owner.contains(QStringLiteral("SLIDER_DOWN"));
        })) << "the empty part is the fill's background";
    }
}

// The alarm line's night: the block that flashes an alarm not acknowledged
// sank into the line it flashes on.
TEST(ScreenChecks, ABlockOnAListedLineIsReadAgainstTheLine)
{
    struct Case {
        const char* name;
        QColor block;
        bool finding;
    };
    const Case cases[] = {
        {"a dark red block on a near-black line", QColor(0x30, 0x04, 0x04), true},
        {"a red block on a near-black line", QColor(0xE0, 0x20, 0x20), false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(600, 60);
        auto* line = new QWidget(&window);
        line->setObjectName(QStringLiteral("line"));
        line->setGeometry(0, 0, 600, 30);
        QVariantList drawn;
        for (int cell = 0; cell < 5; ++cell) {
            QVariantMap entry;
            entry.insert(QStringLiteral("text"), QStringLiteral("Cell %1").arg(cell));
            entry.insert(QStringLiteral("box"), QRect(cell * 120, 0, 120, 30));
            entry.insert(QStringLiteral("font"), window.font());
            entry.insert(QStringLiteral("textColor"), QColor(0xE0, 0xE0, 0xE0));
            // Four cells have the line's own colour and the last one differs. The line's colour is
            // the one most cells share, so exactly one block is expected, in the row with the
            // readable red as well: being a block is not yet a finding. The dark red comes to
            // about 1.1:1 on the line and the bright one to about 4.2:1.
            entry.insert(QStringLiteral("background"), cell == 4 ? one.block : QColor(0x0A, 0x06, 0x06));
            drawn.push_back(entry);
        }
        line->setProperty("drawnTexts", drawn);
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownGraphic> blocks = ScreenChecks::WidgetBlocks(window);
        ASSERT_EQ(blocks.size(), 1u);
        const std::vector<Finding> findings = ScreenChecks::CheckGraphics(QStringLiteral("fixture"), blocks, QImage());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("graphic contrast")), one.finding)
            << Describe(findings).toStdString();
    }
}

// The Misc page's night: a system border's frame and the rim of a gauge's
// dial carry a state as a needle does.
TEST(ScreenChecks, AnOlderPagesStateFramesAreReadAgainstWhatTheyLieOn)
{
    struct Case {
        const char* name;
        uint32_t frame; // 0x00BBGGRR
        bool finding;
    };
    const Case cases[] = {
        {"dark frames on a near-black page", 0x00101A10, true},
        {"light frames on a near-black page", 0x0000E000, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        OlderNightWindow fixture(600, 300);
        QWidget& window = fixture.window;
        OlderView& view = fixture.view;
        auto* dial = new LxPrimitive(&view.graph);
        dial->x(40);
        dial->y(50);
        LxElement* rim = dial->addElement(LxElement::kArc);
        rim->name("DIAL");
        rim->rwidth(200);
        rim->rheight(200);
        rim->lineWidth(2);
        rim->foreground(one.frame);
        // The needle crosses the middle of the dial, whose centre is 40 + 100 = 140 across and 50
        // + 100 = 150 down, which makes the circle round it a gauge's rim. It is yellow in both
        // rows, so it never adds a finding of its own to those of the frames.
        LxLine* needle = LxLine::create(&view.graph, "MO:RS:0001", 70, 150, 210, 150);
        needle->element()->foreground(0x0000FFFF);
        needle->element()->lineWidth(3);
        LxRect* border = LxRect::create(&view.graph, "MO:SB:0001", 300, 50, 220, 30);
        border->element()->lineWidth(3);
        border->element()->foreground(one.frame);
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownGraphic> graphics
            = ScreenChecks::OlderPageGraphics(view.graph, view, window);
        const std::vector<Finding> findings
            = ScreenChecks::CheckGraphics(QStringLiteral("fixture"), graphics, fixture.Picture());
        for (const QString& owner :
             {QStringLiteral("LxGauge DIAL rim"), QStringLiteral("LxSystemBorder MO:SB:0001 frame")}) {
            SCOPED_TRACE(owner.toStdString());
            const bool found = std::any_of(findings.begin(), findings.end(), [&owner](const Finding& finding) {
                return finding.owner == owner && finding.rule.startsWith(QStringLiteral("graphic contrast"));
            });
            EXPECT_EQ(found, one.finding) << Describe(findings).toStdString();
        }
    }
}

// The Sliders page's XY plot: a trail a minute long reads; a dot, or no
// trail at all, leaves its box reading as empty once its first minute is
// over, and not before.
TEST(ScreenChecks, AnXYPlotThatDrawsNoTrailAfterItsFirstMinuteIsAFinding)
{
    enum class Trail { None, Dot, Loop };
    struct Case {
        const char* name;
        Trail trail;
        int64_t shownMs;
        bool finding;
    };
    // The second and third rows have run for the same 90 seconds, so the trail alone decides. The
    // first and last rows have the same dot, so the time alone decides: at 20 seconds a plot has
    // not had its first minute and may still be short of a trail.
    const Case cases[] = {
        {"a dot after a minute and a half", Trail::Dot, 90000, true},
        {"no trail after a minute and a half", Trail::None, 90000, true},
        {"a loop after a minute and a half", Trail::Loop, 90000, false},
        {"a dot in its first minute", Trail::Dot, 20000, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        OlderNightWindow fixture(300, 250);
        QWidget& window = fixture.window;
        OlderView& view = fixture.view;
        LxRect* plot = LxRect::create(&view.graph, "MO:XY:0001", 50, 50, 200, 150);
        plot->element()->foreground(0x00A0A0A0);
        const auto segment = [&view](double x1, double y1, double x2, double y2) {
            LxLine* line = LxLine::create(&view.graph, "LINE", x1, y1, x2, y2);
            line->element()->foreground(0x00FF00FF);
            line->element()->lineWidth(2);
        };
        if (one.trail == Trail::Dot)
            segment(150, 120, 150, 120);
        if (one.trail == Trail::Loop) {
            for (int k = 0; k < 12; ++k) {
                // Twelve steps of 0.5236 radians, a twelfth of a full turn each, close the loop.
                // It is centred on 150, 125, the middle of the plot's box, and its half widths of
                // 80 and 60 keep it inside the box's 100 and 75, clear of the frame.
                const double a = k * 0.5236;
                const double b = (k + 1) * 0.5236;
                segment(150 + 80 * std::cos(a), 125 + 60 * std::sin(a), 150 + 80 * std::cos(b), 125 + 60 * std::sin(b));
            }
        }
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownPlot> plots = ScreenChecks::OlderPagePlots(view.graph, view, window);
        // The plot has to be listed even when it has no trail at all, or the row without one could
        // never become a finding.
        ASSERT_EQ(plots.size(), 1u);
        const std::vector<Finding> findings
            = ScreenChecks::CheckPlots(QStringLiteral("fixture"), plots, fixture.Picture(), one.shownMs);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("draws nothing readable")), one.finding)
            << Describe(findings).toStdString();
    }
}

// A chart's trace read in the picture in the colour it reports: a flat line
// across the plot reads, a dot does not.
TEST(ScreenChecks, AChartsTraceThatDrawsADotAfterItsFirstMinuteIsAFinding)
{
    const QColor trace(0x60, 0x60, 0xFF);
    for (const bool dot : {true, false}) {
        SCOPED_TRACE(dot ? "a dot" : "a flat line");
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(300, 200);
        DrawnPage page;
        // The recorded colour and the colour painted below are the same value on purpose: the
        // check looks in the picture for pixels of the colour that the trace reports, so a
        // difference would make the flat line read as nothing drawn.
        page.chart->Record().AddGraphic(Drawing::StringBuffer(u"trace ShipSpeed"), Drawing::Rect(10, 10, 280, 180),
                                        trace.rgb(), 0xFF000000u);
        QImage picture(window.size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        {
            QPainter painter(&picture);
            // The line covers 280 of the plot's 280 pixels across, the dot only 2, and both are 2
            // pixels high. A flat line is a proper reading of a steady value and must pass, so
            // height cannot be what the rule asks for.
            painter.fillRect(dot ? QRect(150, 100, 2, 2) : QRect(10, 100, 280, 2), trace);
        }
        const std::vector<ScreenChecks::ShownPlot> plots
            = ScreenChecks::TracePlots(ScreenChecks::PageGraphics(page.root.Get(), Drawing::Matrix(), window, window));
        ASSERT_EQ(plots.size(), 1u);
        const std::vector<Finding> findings
            = ScreenChecks::CheckPlots(QStringLiteral("fixture"), plots, picture, 90000);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("draws nothing readable")), dot) << Describe(findings).toStdString();
    }
}

TEST(ScreenChecks, AnImagesColourIsReadAgainstWhatItLiesOn)
{
    struct Case {
        const char* name;
        QColor body;
        bool finding;
    };
    const Case cases[] = {
        {"a dark green valve on a near-black page", QColor(0, 30, 0), true},
        {"a green valve on a near-black page", QColor(0, 160, 0), false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QImage picture(200, 200, QImage::Format_RGB32);
        picture.fill(QColor(6, 4, 4));
        {
            QPainter painter(&picture);
            painter.setPen(Qt::NoPen);
            painter.setBrush(one.body);
            painter.drawPolygon(QPolygon({QPoint(60, 70), QPoint(100, 100), QPoint(60, 130)}));
            painter.drawPolygon(QPolygon({QPoint(140, 70), QPoint(100, 100), QPoint(140, 130)}));
        }
        // The two colours are left invalid, so they have to be taken from the picture inside the
        // box. The box of 81 x 61 takes in pixels 60 to 140 and 70 to 130, both triangles with
        // their end points. The dark green comes to about 1.2:1 on the page and the other to about
        // 5.9:1.
        const std::vector<Finding> findings = ScreenChecks::CheckGraphics(
            QStringLiteral("fixture"), {{QStringLiteral("LxImage valve.gif"), QRect(60, 70, 81, 61), {}, {}}}, picture);
        EXPECT_EQ(AnyRule(findings, QStringLiteral("graphic contrast")), one.finding)
            << Describe(findings).toStdString();
    }
}

TEST(ScreenChecks, AnIconsArrowIsReadAgainstTheDiscItLiesOn)
{
    struct Case {
        const char* name;
        QColor arrow;
        bool shaded;
        bool finding;
    };
    // A green disc on a dark blue face.
    const Case cases[] = {
        {"a pink arrow on the green disc", QColor(169, 100, 100), false, true},
        {"a white arrow on the green disc", QColor(255, 255, 255), false, false},
        // A glossy disc, light above and darker below, with nothing on it.
        {"a shaded disc", QColor(), true, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fixture"));
        window.resize(120, 80);
        QToolButton button(&window);
        button.setGeometry(20, 10, 48, 48);
        button.setAutoRaise(false);
        button.setStyleSheet(QStringLiteral("QToolButton { background: #00080f; border: none; }"));
        QPixmap glyph(32, 32);
        glyph.fill(Qt::transparent);
        {
            QPainter painter(&glyph);
            painter.setPen(Qt::NoPen);
            if (one.shaded) {
                // The gradient runs from corner to corner of the picture, so the disc shows a
                // smooth change with no step anywhere in it.
                QLinearGradient gloss(QPointF(0, 0), QPointF(32, 32));
                gloss.setColorAt(0.0, QColor(168, 176, 161));
                gloss.setColorAt(1.0, QColor(100, 120, 90));
                painter.setBrush(gloss);
                painter.drawEllipse(QRect(1, 1, 30, 30));
            } else {
                painter.setBrush(QColor(104, 121, 18));
                painter.drawEllipse(QRect(1, 1, 30, 30));
                painter.setBrush(one.arrow);
                painter.drawPolygon(QPolygon({QPoint(16, 6), QPoint(25, 16), QPoint(19, 16), QPoint(19, 26),
                                              QPoint(13, 26), QPoint(13, 16), QPoint(7, 16)}));
            }
        }
        button.setIcon(QIcon(glyph));
        button.setIconSize(QSize(32, 32));
        window.show();
        QApplication::processEvents();
        const std::vector<ScreenChecks::ShownIcon> icons = ScreenChecks::WidgetIcons(window);
        ASSERT_EQ(icons.size(), 1u);
        const std::vector<Finding> findings
            = ScreenChecks::CheckIcons(QStringLiteral("fixture"), icons, window.grab().toImage());
        EXPECT_EQ(AnyRule(findings, QStringLiteral("icon parts contrast")), one.finding)
            << Describe(findings).toStdString();
    }
}

TEST(ScreenChecks, AWindowLeftOverFromAPageOrOverTheAlarmLineIsAFinding)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        bool pageShown;
        QPoint at;
        const char* rule;
    };
    // The alarm line lies along the bottom of the main window.
    const QRect alarmLine(available.left(), available.top() + 300, 600, 30);
    const Case cases[] = {
        {"a panel of the page shown, above the alarm line", true, available.topLeft() + QPoint(20, 20), nullptr},
        {"a panel of a page left", false, available.topLeft() + QPoint(20, 20), "no longer shown"},
        {"a panel over the alarm line", true, alarmLine.topLeft() + QPoint(20, -10), "over the alarm line"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QWidget main;
        main.setWindowTitle(QStringLiteral("Fixture"));
        main.setGeometry(available.left(), available.top(), 600, 340);
        QWidget page(&main);
        page.setGeometry(0, 0, 600, 300);
        QDialog panel(&page, Qt::Tool);
        panel.setWindowTitle(QStringLiteral("Dialog Select Time Range and Channels used"));
        panel.resize(200, 100);
        main.show();
        panel.move(one.at);
        panel.show();
        // Set after the panel is shown. Hiding a widget does not hide a dialog that is a window of
        // its own, so in the second row the panel stays up while the page it belongs to is gone,
        // which is the state the rule looks for.
        page.setVisible(one.pageShown);
        QApplication::processEvents();
        const std::vector<Finding> findings
            = ScreenChecks::CheckWindowPlace(QStringLiteral("fixture"), panel, {alarmLine});
        if (one.rule == nullptr)
            EXPECT_TRUE(findings.empty()) << Describe(findings).toStdString();
        else
            EXPECT_TRUE(AnyRule(findings, QString::fromLatin1(one.rule))) << Describe(findings).toStdString();
    }
}

// The walk waits in the event loop while it reads a window, where a dialog
// may close and go: it is read no further and no picture is kept of it.
TEST(ScreenChecks, ADialogThatGoesWhileItIsReadIsReadNoFurther)
{
    // The name has to be the one the walk would give this dialog, from the dialog's title and the
    // walk's own name; otherwise the last expectation would look for a file that is never written
    // in any case.
    const std::filesystem::path picture = OperatorStation::ArtefactFolder() / "dialog_Fixture_going-fixture.png";
    std::error_code ignored;
    std::filesystem::create_directories(picture.parent_path(), ignored);
    // A picture left by an earlier run would fail the last expectation. Errors are ignored because
    // the file is usually not there.
    std::filesystem::remove(picture, ignored);
    // Made with new because it deletes itself through deleteLater; a dialog on the stack would be
    // destroyed a second time at the end of the test.
    auto* dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("Fixture going"));
    auto* label = new QLabel(QStringLiteral("Going"), dialog);
    label->move(10, 10);
    dialog->resize(200, 60);
    dialog->show();
    QApplication::processEvents();
    const QPointer<QDialog> watched(dialog);
    // Only queues the deletion. The dialog is still whole when the walk gets its reference and
    // goes once the walk runs the event loop, so after that call only the watching pointer may be
    // asked about it.
    dialog->deleteLater();
    ScreenWalk walk("fixture");
    walk.CheckDialog(*dialog);
    EXPECT_TRUE(watched.isNull()) << "the dialog did not go while it was read";
    // The dialog still counts as checked although it went halfway.
    EXPECT_EQ(walk.DialogsChecked(), 1);
    EXPECT_FALSE(std::filesystem::exists(picture)) << "a picture was kept of a dialog that went";
}

} // namespace
