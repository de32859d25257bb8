/*
 * Finds what an operator could not read or tell apart on a screen. Collecting functions walk a
 * window's Qt widgets, a tree of Drawing elements or an older LxGraph page and turn what shows
 * into plain records of texts, graphics, covers, boxes, icons and plots. Checking functions take
 * such records, some with a picture, and return a Finding for each broken rule; others check a
 * window, a chart or a column directly. Positions are in window pixels, so a picture must show
 * that window unscaled, while element boxes and windows are compared in global coordinates. A
 * colour left invalid in a record means unknown and is then read from the picture.
 */
#include "operator/ScreenChecks.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "Loox/LxQtTextMetrics.h"
#include "MimicServer/CMOTrendArea.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/MimicTextLegibility.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/DrawnTextRecord.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"
#include "Mimics/DrawingLib/Elements/FillBar.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/IDrawnTextSource.h"
#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Graphics/ColorDifference.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "diagnostics/CGridTT.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace ScreenChecks {

namespace {

// A text may overhang its box by a pixel of rounding.
constexpr int kFitSlackPx = 1;
// A chart's border line and the pixel beside it, which its texts keep clear of.
constexpr int kChartBorderPx = 2;
// Two texts may touch; more than this is one drawn over the other.
constexpr int kOverlapSlackPx = 2;
// Texts and icons are both held to this ratio. The messages in CheckTexts and CheckIcons spell out
// 4.5:1 in words of their own, so a new value here needs them changed too.
constexpr double kMinimumContrast = 4.5;
// A control that cannot be used is drawn fainter, and still read.
constexpr double kMinimumDisabledContrast = 3.0;
// An alarm stands out this much more than the normal colour beside it.
constexpr double kAlarmOverNormal = 1.25;
// What a graphic an operator reads needs from what lies behind it.
constexpr double kMinimumGraphicContrast = 3.0;
// A plot is read once it has had this long to draw.
constexpr int64_t kPlotSettleMs = 60 * 1000;
// What a plot draws reads when it spans this share of its box, and this
// many pixels at least, across or up.
constexpr int kPlotReadableShare = 4;
// The larger of the two limits counts. A plot 400 pixels wide must be drawn across 100 of them,
// while one 20 pixels wide needs 8, since a quarter of it would be no more than a speck.
constexpr int kPlotReadablePixels = 8;
// A line of a custom-drawn list or bar: a cell of a colour of its own on it
// is a block that tells a state.
constexpr std::size_t kLeastLineCells = 4;
// Colours nearer than this (the largest channel difference) are one colour
// drawn smoothed or dithered.
constexpr int kSameColourSpread = 24;
// An icon's part is a share of its glyph's drawn pixels at least this large.
constexpr double kLeastIconPartShare = 0.1;
// Two parts are told apart by colour when their saturations differ this
// much, or, both at least greyish, their hues by more than this many degrees.
constexpr double kColourfulnessApart = 0.25;
// Below this saturation a hue carries no meaning, so ApartInColour stops before it compares hues.
constexpr double kGreyish = 0.15;
// In degrees on the colour circle, measured the short way round.
constexpr int kHuesApart = 30;
// A text's colour shows in a few pixels at least: one stray pixel of
// another colour makes no readable text.
constexpr int kMinimumTextPixels = 4;
// Up to this many characters, spaces not counted, CheckTexts judges a text by its one strongest
// pixel and not by kMinimumTextPixels of them.
constexpr int kFewGlyphs = 3;
// A box over a content area may take this small a share of it at most.
constexpr double kMostCovered = 1.0 / 5.0;
// A caption or label shorter than this names what it stands for only whole.
constexpr int kShortCaption = 12;
// A web page at night: a field whose mean lightness reaches a quarter is the
// brightest thing on a night screen.
constexpr double kNightPageLightness = 0.25;

// Takes the 8-bit red, green and blue and leaves out alpha, so a translucent colour is rated as if
// it were opaque.
double Luminance(QColor colour)
{
    return Drawing::TextContrast::Luminance(static_cast<uint32_t>(colour.red()), static_cast<uint32_t>(colour.green()),
                                            static_cast<uint32_t>(colour.blue()));
}

// Goes by the ending alone, so a text whose own wording ends in dots counts as shortened as well.
// CheckTexts uses the answer both ways: it excuses a text that does not fit its box, and it raises
// a finding where the text has to show whole.
bool Shortened(const QString& text) { return text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026)); }

// A date, a time of day or both, and nothing else, as a list writes them
// ("16 12 2026", "2026-12-16 07:33:35", "07:47:14.1").
bool IsDateOrTime(const QString& text)
{
    // Compiled once and kept. The date is the first capture and the time the second: "2026-12-16
    // 07:33:35" fills both, "07:47:14.1" the second alone. The anchors at both ends turn down a
    // text that holds a date among other words.
    static const QRegularExpression dateOrTime(
        QStringLiteral("^\\s*(\\d{1,4}[-/. ]\\d{1,2}[-/. ]\\d{2,4})?\\s*(\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?\\s*$"));
    const QRegularExpressionMatch match = dateOrTime.match(text);
    // Both parts are optional in the pattern, so an empty or blank text matches too. Asking for a
    // capture with some length is what turns it down.
    return match.hasMatch() && (match.capturedLength(1) > 0 || match.capturedLength(2) > 0);
}

// The columns an operator reads a channel row by.
bool ReadsRow(const Drawing::ListView& list, int32_t column)
{
    using Drawing::Windows::ChannelXXXList;
    // Column rules exist for this one kind of list; in other lists a shortened cell must show
    // whole just where it holds a date or a time. The range test comes before the index below it.
    if (dynamic_cast<const ChannelXXXList*>(&list) == nullptr || column < 0
        || static_cast<std::size_t>(column) >= list.GetColumns().size())
        return false;
    const auto* shown = dynamic_cast<const Drawing::Windows::ChannelXXXListColumn*>(list.GetColumns()[column].get());
    if (shown == nullptr)
        return false;
    // The answer becomes mustShowWhole for the column's cells. A cell in a column not named here
    // may end in dots without a finding, unless its whole text is a date or a time.
    switch (shown->GetColumnId()) {
    case ChannelXXXList::kTag:
    case ChannelXXXList::kChannel:
    case ChannelXXXList::kValue:
    case ChannelXXXList::kLowLimit:
    case ChannelXXXList::kHighLimit:
    case ChannelXXXList::kDelay:
        return true;
    default:
        return false;
    }
}

// Gives the text as it is drawn, without the marks for keyboard shortcuts. "Save && &Exit" becomes
// "Save & Exit".
QString StripMnemonic(QString text)
{
    // A doubled ampersand stands for one that is drawn. It is parked as a control character first,
    // because the removal below would otherwise take both halves of it.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Class name, then the object name where one is set. The result becomes part of StableKey, so
// renaming an object or its class changes the key of its findings.
QString OwnerName(const QObject& object)
{
    const QString name = object.objectName();
    const QString kind = QString::fromLatin1(object.metaObject()->className());
    return name.isEmpty() ? kind : kind + QLatin1Char(' ') + name;
}

// Moves the rectangle without scaling it. QWidget::mapTo needs the window to be the widget itself
// or one of its ancestors, so callers working through a window's children first drop those that
// belong to another window.
QRect InWindow(const QWidget& widget, const QWidget& window, const QRect& rect)
{
    return QRect(widget.mapTo(&window, rect.topLeft()), rect.size());
}

// The part of a widget's room that shows: what its parent's view (a scroll
// area's viewport left of its scroll bar) and the widgets over it leave.
QRect ShownPart(const QWidget& widget, const QWidget& window, const QRect& room)
{
    // Empty while the widget is not on a display, as when a window was laid out but not shown. The
    // whole room then stands, since against an empty box each of its texts would count as cut.
    const QRegion visible = widget.visibleRegion();
    if (visible.isEmpty())
        return room;
    // The bounding rectangle stands for the visible region. A scroll bar along one edge narrows
    // the room, while a small widget lying over the middle leaves it as it was.
    return room.intersected(InWindow(widget, window, visible.boundingRect()));
}

// The text of one line (or of wrapped lines) laid out in box by alignment.
ShownText Laid(const QString& owner, const QString& text, const QFontMetrics& metrics, const QRect& box,
               Qt::Alignment alignment, bool wrap)
{
    // The drawn rectangle is filled in below. Contrast is to be checked, no colours are known, no
    // whole text is given and shortening is allowed; callers change what they know better.
    ShownText shown{owner, text, box, {}, true, {}, {}, {}, false};
    if (wrap) {
        // The width is the box's own and the height practically unlimited, so the result tells how
        // tall the wrapped text wants to be. A single word wider than the box still comes out
        // wider and is found cut.
        const QRect needed = metrics.boundingRect(QRect(box.topLeft(), QSize(box.width(), 100000)),
                                                  static_cast<int>(alignment | Qt::TextWordWrap), text);
        // A size larger than the box is not trimmed. It sticks out on the side the alignment
        // leaves free, or on both sides when centred, which is how CheckTexts sees that the text
        // is cut.
        shown.drawn = QStyle::alignedRect(Qt::LeftToRight, alignment, needed.size(), box);
    } else {
        // The widest line gives the width and the number of lines the height: three lines at a
        // font height of 15 need 45 pixels.
        QSize size(0, 0);
        for (const QString& line : text.split(QLatin1Char('\n')))
            size = QSize(std::max(size.width(), metrics.horizontalAdvance(line)), size.height() + metrics.height());
        shown.drawn = QStyle::alignedRect(Qt::LeftToRight, alignment, size, box);
    }
    return shown;
}

void AddLabel(QLabel& label, const QWidget& window, std::vector<ShownText>& texts)
{
    // Rich text is left out because plain font metrics would measure its tags as if they were
    // drawn. With automatic format Qt decides by the same mightBeRichText test.
    if (label.text().trimmed().isEmpty() || label.textFormat() == Qt::RichText
        || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text())))
        return;
    const QRect room = InWindow(
        label, window, label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin()));
    QString text = label.text();
    // A QLabel treats an ampersand as a shortcut mark when it has a buddy; without one the
    // character is drawn as it stands, so it stays in the text.
    if (label.buddy() != nullptr)
        text = StripMnemonic(text);
    // The text is laid out in the label's full room and the box narrowed to the shown part
    // afterwards. Laying it out in the shown part would move an aligned text along with it and
    // hide that a neighbour cuts it.
    ShownText shown = Laid(OwnerName(label), text, label.fontMetrics(), room, label.alignment(), label.wordWrap());
    shown.box = ShownPart(label, window, room);
    shown.disabled = !label.isEnabled();
    texts.push_back(shown);
}

void AddButton(QAbstractButton& button, const QWidget& window, std::vector<ShownText>& texts)
{
    const QString text = StripMnemonic(button.text());
    if (text.trimmed().isEmpty())
        return;
    // The option is what the style needs to tell where the text goes. initFrom copies general
    // state such as rectangle, font metrics and palette; the text has to be set by hand.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    QRect contents;
    Qt::Alignment alignment = Qt::AlignCenter;
    // The style's contents rectangle leaves out the check mark, so the text is measured against
    // what is left beside it. Check boxes and radio buttons write from the left, the others
    // centre.
    if (qobject_cast<QCheckBox*>(&button) != nullptr) {
        contents = button.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<QRadioButton*>(&button) != nullptr) {
        contents = button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<QPushButton*>(&button) != nullptr) {
        contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    } else {
        // Tool buttons and custom classes get the whole button as room, with no allowance for an
        // icon or a margin.
        contents = button.rect();
    }
    // A button box's buttons carry icons that most styles do not draw.
    const bool iconDrawn = qobject_cast<QDialogButtonBox*>(button.parentWidget()) == nullptr
        || button.style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, &button);
    if (!button.icon().isNull() && iconDrawn && qobject_cast<QPushButton*>(&button) != nullptr) {
        // An icon takes its width and a gap out of the text's room.
        const int iconRoom = button.iconSize().width() + 4;
        // With an icon 16 pixels wide the room starts 20 pixels further right. The right edge
        // stays, so a centred text moves by half of that.
        contents.adjust(iconRoom, 0, 0, 0);
    }
    const QRect room = InWindow(button, window, contents);
    // As for a label, the layout uses the full contents and the box is cut to the shown part only
    // after that.
    ShownText shown = Laid(OwnerName(button), text, button.fontMetrics(), room, alignment, false);
    shown.box = ShownPart(button, window, room);
    shown.disabled = !button.isEnabled();
    texts.push_back(shown);
}

void AddGroupBox(QGroupBox& group, const QWidget& window, std::vector<ShownText>& texts)
{
    if (group.title().trimmed().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    option.textAlignment = group.alignment();
    // The style decides where the title starts, since themes indent it differently. Its rectangle
    // is as wide as the title itself, so only its left edge, top and height are kept. With a label
    // starting at 9 in a group 200 wide, the title has 191 pixels.
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    // The title's own room is the group's width.
    const QRect box(label.left(), label.top(), group.width() - label.left(), label.height());
    texts.push_back(Laid(OwnerName(group), StripMnemonic(group.title()), group.fontMetrics(),
                         InWindow(group, window, box), Qt::AlignLeft | Qt::AlignVCenter, false));
}

// Adds one record for each tab in sight, with the text as the bar would shorten it.
void AddTabs(QTabBar& bar, const QWidget& window, std::vector<ShownText>& texts)
{
    for (int i = 0; i < bar.count(); ++i) {
        const QRect tab = bar.tabRect(i);
        // Tabs scrolled out of a crowded bar keep a rectangle outside it and show nothing.
        if (tab.isEmpty() || !bar.rect().intersects(tab))
            continue;
        // The bar shortens its own tabs where its elide mode says so.
        const QString whole = StripMnemonic(bar.tabText(i));
        QString text = whole;
        // One full horizontal space of the style comes off, half on each side. With a space of 24,
        // a tab 100 wide leaves 76 for the text, and the box below is moved in by 12 left and
        // right.
        const int room = tab.width() - 2 * bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar) / 2;
        // elidedText gives the text back unchanged when it fits. With eliding off the full text is
        // kept, so an overlong one is found as cut and not as shortened.
        if (bar.elideMode() != Qt::ElideNone)
            text = bar.fontMetrics().elidedText(text, bar.elideMode(), room);
        const QRect box
            = InWindow(bar, window, tab.adjusted((tab.width() - room) / 2, 0, -(tab.width() - room) / 2, 0));
        texts.push_back(
            Laid(OwnerName(bar) + QStringLiteral(" tab"), text, bar.fontMetrics(), box, Qt::AlignCenter, false));
        // The full caption goes along so that CheckTexts can tell that this one was shortened and
        // how long it was.
        texts.back().whole = whole;
    }
}

// A custom-drawn widget's own account of what it drew.
bool AddDrawnTexts(QWidget& widget, const QWidget& window, std::vector<ShownText>& texts)
{
    // The property holds a list of maps with the keys text, box, font, textColor and background,
    // the box in the widget's own coordinates. WidgetBlocks reads the same property, so a changed
    // key has to change in both.
    const QVariant drawn = widget.property("drawnTexts");
    if (!drawn.isValid())
        return false;
    for (const QVariant& item : drawn.toList()) {
        const QVariantMap entry = item.toMap();
        const QString text = entry.value(QStringLiteral("text")).toString();
        if (text.trimmed().isEmpty())
            continue;
        const QRect box = InWindow(widget, window, entry.value(QStringLiteral("box")).toRect());
        // The widget is passed as the paint device so that the font is measured at that widget's
        // resolution.
        const QFontMetrics metrics(entry.value(QStringLiteral("font")).value<QFont>(), &widget);
        // The drawn rectangle starts at the box's top left corner whatever the alignment, so the
        // fit depends on width and height alone.
        ShownText shown{OwnerName(widget),
                        text,
                        box,
                        QRect(box.topLeft(), QSize(metrics.horizontalAdvance(text), metrics.height())),
                        true,
                        {},
                        {},
                        {},
                        false};
        // A colour missing from the map comes out invalid. CheckTexts then reads the contrast from
        // the picture, as it does for an ordinary widget.
        shown.foreground = entry.value(QStringLiteral("textColor")).value<QColor>();
        shown.background = entry.value(QStringLiteral("background")).value<QColor>();
        texts.push_back(shown);
    }
    // True even for an empty list: the widget has spoken for itself, and WidgetTexts must not
    // measure it a second time by its class.
    return true;
}

bool ShownOnWindow(const QWidget& widget, const QWidget& window)
{
    // isVisibleTo answers as if the window were shown, so a window still off the display can be
    // collected as well. A widget without any size is dropped here.
    if (!widget.isVisibleTo(&window) || widget.width() <= 0 || widget.height() <= 0)
        return false;
    // A widget that its siblings cover shows nothing of its own.
    if (widget.isVisible() && widget.visibleRegion().isEmpty())
        return false;
    // A widget scrolled out of its parent's view shows nothing.
    const QRect inWindow = InWindow(widget, window, widget.rect());
    return window.rect().intersects(inWindow);
}

// Names the element for a finding. The two kinds with a text of their own get fixed names.
QString ElementName(Drawing::Element& element)
{
    if (dynamic_cast<Drawing::TextBox*>(&element) != nullptr)
        return QStringLiteral("TextBox");
    if (dynamic_cast<Drawing::Button*>(&element) != nullptr)
        return QStringLiteral("Button");
    // The form of a type_info name is left to the compiler. As it ends up in StableKey, keys for
    // these elements may differ from one compiler to another.
    return QString::fromLatin1(typeid(element).name());
}

QRect ToWindow(const Drawing::Matrix& toWidget, const Drawing::Rect& rect, const QPoint& widgetOrigin)
{
    // The result is grown outwards to whole pixels: from 10.2 with a width of 10.4 it covers 10 up
    // to 21. The widget's place in the window is added last, in whole pixels, and is not zoomed.
    const Drawing::Rect bounds = toWidget.TransformBounds(rect);
    return QRectF(bounds.x, bounds.y, bounds.width, bounds.height).toAlignedRect().translated(widgetOrigin);
}

// The text an element draws and the room it has, in its own coordinates;
// false where it draws none.
bool ElementText(Drawing::Element& element, QString& text, Drawing::Rect& box)
{
    if (auto* textBox = dynamic_cast<Drawing::TextBox*>(&element)) {
        // Rotated text is left out, since the checks compare upright rectangles.
        if (textBox->GetObfuscateTexts() || textBox->GetRotation() != 0.0f)
            return false;
        text = platform::ToQString(textBox->GetText().View());
        // The padding comes off both sides: a text rectangle 100 wide with a padding of 4 leaves
        // 92, starting 4 further in.
        box = textBox->GetTextRect();
        box.x += textBox->GetLeftRightPadding();
        box.width -= 2 * textBox->GetLeftRightPadding();
        box.y += textBox->GetTopBottomPadding();
        box.height -= 2 * textBox->GetTopBottomPadding();
        // A box with a scroll bar shows its lines by scrolling.
        if (textBox->GetMultiline() && textBox->GetEnableVertScrollBar())
            box.height = 100000.0f;
        return true;
    }
    if (auto* button = dynamic_cast<Drawing::Button*>(&element)) {
        text = platform::ToQString(button->GetText().View());
        box = button->GetRect();
        return true;
    }
    return false;
}

// Walks the tree depth first. An invisible element ends its branch, so its children are not
// visited. One element may add texts in several ways: its own text, a list's cells and what it
// recorded while drawing, as the tests below do not exclude each other.
void CollectPage(Drawing::Element* element, const Drawing::Matrix& zoom, const QPoint& origin,
                 std::vector<ShownText>& texts)
{
    if (element == nullptr || !element->GetVisible())
        return;
    QString text;
    Drawing::Rect box;
    if (ElementText(*element, text, box) && !text.trimmed().isEmpty()) {
        Drawing::Rect drawn;
        // The bounds come from the element's own layout, not from a measurement here, so wrapping
        // and alignment are those it draws with.
        element->GetTextBounds(drawn);
        // Joins the element's transform with the page's zoom. ToWindow adds the play area's offset
        // after that.
        const Drawing::Matrix toWidget = Drawing::GetTransformToWindow(element) * zoom;
        texts.push_back({ElementName(*element),
                         text,
                         ToWindow(toWidget, box, origin),
                         ToWindow(toWidget, drawn, origin),
                         true,
                         {},
                         {},
                         {},
                         false});
    }
    if (auto* list = dynamic_cast<Drawing::ListView*>(element)) {
        const Drawing::Matrix toWidget = Drawing::GetTransformToWindow(element) * zoom;
        // Headers and cells follow different rules. A header hands over its whole text, so a short
        // caption that was cut gets a finding; a cell leaves it empty and relies on mustShowWhole.
        // The date test looks at the whole text, because a shortened "16 12 20..." would no longer
        // match as a date.
        for (const Drawing::ListView::ShownText& cell : list->GetShownTexts()) {
            const QString cellText = platform::ToQString(cell.text.View());
            if (!cellText.trimmed().isEmpty())
                texts.push_back(
                    {QStringLiteral("ListView"),
                     cellText,
                     ToWindow(toWidget, cell.box, origin),
                     ToWindow(toWidget, cell.drawn, origin),
                     true,
                     {},
                     {},
                     // A header or title is a caption; a cell's whole text names nothing.
                     cell.header ? platform::ToQString(cell.whole.View()) : QString(),
                     !cell.header
                         && (ReadsRow(*list, cell.column) || IsDateOrTime(platform::ToQString(cell.whole.View())))});
        }
    }
    if (auto* source = dynamic_cast<Drawing::IDrawnTextSource*>(element)) {
        const Drawing::Matrix toWidget = Drawing::GetTransformToWindow(element) * zoom;
        // A chart's texts lie inside its border: one that reaches the
        // border's line (an axis label at the chart's edge) is cut by it.
        QRect inside;
        // For an element that is not rectangular, or one too small to leave anything inside its
        // border, this stays invalid and the text's own box is used alone.
        if (auto* rectangular = dynamic_cast<Drawing::RectangularElement*>(element))
            inside = ToWindow(toWidget, rectangular->GetRect(), origin)
                         .adjusted(kChartBorderPx, kChartBorderPx, -kChartBorderPx, -kChartBorderPx);
        for (const Drawing::DrawnTextRecord::Text& drawn : source->GetDrawnTextRecord().GetTexts()) {
            const QString drawnText = platform::ToQString(drawn.text.View());
            if (drawnText.trimmed().isEmpty())
                continue;
            const QRect room = ToWindow(toWidget, drawn.box, origin);
            // The colours the drawer used go along, so CheckTexts compares those two and does not
            // sample the picture for these texts.
            texts.push_back({ElementName(*element) + QStringLiteral(" drawn"),
                             drawnText,
                             inside.isValid() ? room.intersected(inside) : room,
                             ToWindow(toWidget, drawn.drawn, origin),
                             true,
                             QColor::fromRgb(drawn.textArgb | 0xFF000000u),
                             QColor::fromRgb(drawn.backgroundArgb | 0xFF000000u),
                             {},
                             false});
        }
    }
    // Children get the same zoom and origin, because GetTransformToWindow is asked anew for each
    // element and nothing is added up on the way down.
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectPage(child.Get(), zoom, origin, texts);
    }
}

void CollectCovers(Drawing::Element* element, const Drawing::Matrix& zoom, const QPoint& origin,
                   std::vector<ShownCover>& covers)
{
    if (element == nullptr || !element->GetVisible())
        return;
    if (auto* source = dynamic_cast<Drawing::IDrawnTextSource*>(element)) {
        const Drawing::Matrix toWidget = Drawing::GetTransformToWindow(element) * zoom;
        // Box and content pass through the same matrix, so the share that CheckCovers works out
        // does not depend on the zoom, apart from rounding to pixels.
        for (const Drawing::DrawnTextRecord::Cover& cover : source->GetDrawnTextRecord().GetCovers())
            covers.push_back({ElementName(*element) + QLatin1Char(' ') + platform::ToQString(cover.name.View()),
                              ToWindow(toWidget, cover.box, origin), ToWindow(toWidget, cover.content, origin)});
    }
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectCovers(child.Get(), zoom, origin, covers);
    }
}

// A colour of element's page as the selected scheme draws it, its alpha
// kept; none where the page has no table.
std::optional<uint32_t> PageArgb(const Drawing::Element& element, Drawing::Color color)
{
    Drawing::ColorTable* table = nullptr;
    // The page's own project table comes first; the application's table below stands in where the
    // page has none.
    if (Drawing::IProjectOrFrame* owner = element.TryGetProjectOrFrame(); owner != nullptr && owner->AsProject())
        table = owner->AsProject()->GetColorTable();
    if (table == nullptr && Drawing::Application != nullptr)
        table = Drawing::Application->GetColorTable();
    // The selected theme comes from the application, so without one there is no answer even when
    // the page brought its own table.
    if (table == nullptr || Drawing::Application == nullptr)
        return std::nullopt;
    return table->GetArgb(color, Drawing::Application->GetSelectedTheme());
}

// Makes the colour opaque. Where the page has no table the result is an invalid colour, which
// CheckGraphics takes as a request to read it from the picture.
QColor PageColour(const Drawing::Element& element, Drawing::Color color)
{
    const std::optional<uint32_t> argb = PageArgb(element, color);
    return argb ? QColor::fromRgb(*argb | 0xFF000000u) : QColor();
}

// The colour a bar's fill shows past one of its limits; none while its value
// lies between them.
std::optional<Drawing::Color> BarAlarmColour(const Drawing::FillBar& bar)
{
    const float value = bar.GetValue();
    // No alarm for a missing value or an empty range. Written with a negation, the test also
    // catches a range whose ends are not numbers, as comparisons with those are false.
    if (std::isnan(value) || !(bar.GetRangeEnd() > bar.GetRangeBegin()))
        return std::nullopt;
    const float first = bar.GetFirstLimit();
    const float second = bar.GetSecondLimit();
    switch (bar.GetLimitType()) {
    // Both limits lie at the low end. With limits 10 and 20, a value of 5 gives the low colour, 15
    // the high colour and 20 none, since a value on its limit is not past it.
    case Drawing::LimitType::VeryLowAndLow:
        if (value < second)
            return value < first ? bar.GetLimitLowColor() : bar.GetLimitHighColor();
        break;
    case Drawing::LimitType::LowAndHigh:
        if (value < first)
            return bar.GetLimitLowColor();
        if (value > second)
            return bar.GetLimitHighColor();
        break;
    // Here the low colour marks the first step and the high colour the second: with limits 80 and
    // 90, a value of 85 gives the low colour and 95 the high one.
    case Drawing::LimitType::HighAndVeryHigh:
        if (value > first)
            return value > second ? bar.GetLimitHighColor() : bar.GetLimitLowColor();
        break;
    case Drawing::LimitType::OnlyLow:
        if (value < first)
            return bar.GetLimitLowColor();
        break;
    // A single high limit is read from the second field, while a single low limit is read from the
    // first.
    case Drawing::LimitType::OnlyHigh:
        if (value > second)
            return bar.GetLimitHighColor();
        break;
    case Drawing::LimitType::None:
        break;
    }
    return std::nullopt;
}

// A lamp or a bar in its alarm state, read against what it lies on: a bar's
// own empty part where that is drawn, else the page round it, read from the
// picture past its border.
void CollectAlarmFills(Drawing::Element* element, const Drawing::Matrix& toWidget, const QPoint& origin,
                       std::vector<ShownGraphic>& graphics)
{
    if (auto* bar = dynamic_cast<Drawing::FillBar*>(element)) {
        const std::optional<Drawing::Color> alarm = BarAlarmColour(*bar);
        if (!alarm)
            return;
        // The box is widened by the border and one pixel more. CheckGraphics samples a ring just
        // outside the box, which must fall on the page and not on the bar's own border.
        const float past = bar->GetBorderWidth() + 1.0f;
        Drawing::Rect box = bar->GetRect();
        box = Drawing::Rect(box.x - past, box.y - past, box.width + 2 * past, box.height + 2 * past);
        const std::optional<uint32_t> empty = PageArgb(*bar, bar->GetFillColor());
        // A translucent empty part lets the page shine through, so its table colour is not what
        // shows. Only an opaque one is passed on; otherwise the colour behind stays unknown and is
        // read from the picture.
        const bool emptyDrawn = empty && (*empty >> 24) == 0xFFu;
        graphics.push_back({ElementName(*element) + QStringLiteral(" alarm fill"), ToWindow(toWidget, box, origin),
                            PageColour(*bar, *alarm), emptyDrawn ? QColor::fromRgb(*empty) : QColor()});
        // A bar is finished here and is not looked at again as a lamp.
        return;
    }
    // A lamp is known by its alarm fill alone. Rectangles that record their own drawing are left
    // out, as CollectGraphics takes what they report.
    if (auto* lamp = dynamic_cast<Drawing::Rectangle*>(element); lamp != nullptr
        && dynamic_cast<Drawing::IDrawnTextSource*>(element) == nullptr
        && lamp->GetFillColor() == Drawing::Color::AlarmRed) {
        // Half the border lies outside the rectangle, so with a border of 2 the box reaches 2
        // pixels past it: one for the border and one for its smoothed edge.
        const float past = lamp->GetBorderWidth() / 2.0f + 1.0f;
        const Drawing::Rect rect = lamp->GetRect();
        const Drawing::Rect box(rect.x - past, rect.y - past, rect.width + 2 * past, rect.height + 2 * past);
        // By day the page's own table sets red against green; a dimmed
        // scheme's may not let the alarm sink to the normal colour.
        const bool dimmed = Drawing::Application != nullptr
            && Drawing::Application->GetSelectedTheme() >= Drawing::ColorTable::kThemeDusk;
        // The colour behind is left out, so it is read from the ring round the lamp. The last
        // field sets the comparison with the normal colour in CheckGraphics; while it is invalid
        // that second rule does not apply.
        graphics.push_back({ElementName(*element) + QStringLiteral(" alarm fill"),
                            ToWindow(toWidget, box, origin),
                            PageColour(*lamp, lamp->GetFillColor()),
                            {},
                            dimmed ? PageColour(*lamp, Drawing::Color::NoAlarmGreen) : QColor()});
    }
}

void CollectGraphics(Drawing::Element* element, const Drawing::Matrix& zoom, const QPoint& origin,
                     std::vector<ShownGraphic>& graphics)
{
    if (element == nullptr || !element->GetVisible())
        return;
    // Alarm fills are derived from the element's state; the graphics below are those the element
    // recorded as it drew.
    CollectAlarmFills(element, Drawing::GetTransformToWindow(element) * zoom, origin, graphics);
    if (auto* source = dynamic_cast<Drawing::IDrawnTextSource*>(element)) {
        const Drawing::Matrix toWidget = Drawing::GetTransformToWindow(element) * zoom;
        for (const Drawing::DrawnTextRecord::Graphic& graphic : source->GetDrawnTextRecord().GetGraphics())
            graphics.push_back({ElementName(*element) + QLatin1Char(' ') + platform::ToQString(graphic.name.View()),
                                ToWindow(toWidget, graphic.box, origin), QColor::fromRgb(graphic.argb | 0xFF000000u),
                                QColor::fromRgb(graphic.backgroundArgb | 0xFF000000u)});
    }
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectGraphics(child.Get(), zoom, origin, graphics);
    }
}

// Each channel may differ by up to 23. The relation does not carry on from one colour to the next:
// greys 0 and 20 match, 20 and 40 match, but 0 and 40 do not.
bool SameColour(QRgb first, QRgb second)
{
    return std::abs(qRed(first) - qRed(second)) < kSameColourSpread
        && std::abs(qGreen(first) - qGreen(second)) < kSameColourSpread
        && std::abs(qBlue(first) - qBlue(second)) < kSameColourSpread;
}

// The colours of an area by how many pixels show each, most first.
std::vector<std::pair<QRgb, int>> ColourCounts(const QImage& image, const QRect& area)
{
    std::unordered_map<QRgb, int> counts;
    // Clipping keeps the pixel reads inside the picture. An area wholly outside it gives an empty
    // list, which callers have to expect.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    std::vector<std::pair<QRgb, int>> sorted(counts.begin(), counts.end());
    // Colours with equal counts come in no fixed order, since they come from a hash map.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

// Colours gathered into groups of one colour drawn smoothed: each group is
// named by its most common colour and counts all of its pixels; largest
// first.
std::vector<std::pair<QRgb, int>> ColourGroups(const std::vector<std::pair<QRgb, int>>& counts)
{
    // Relies on the input being sorted with the most common colour first, as ColourCounts returns
    // it, because a group is named by the first colour that opens it. Later colours are compared
    // with that name, not with other members. With grey 200 on 100 pixels, grey 185 on 10 and grey
    // 175 on 5, the second joins the first, while the third differs by 25 and opens its own group.
    std::vector<std::pair<QRgb, int>> groups;
    for (const auto& [colour, count] : counts) {
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [colour = colour](const auto& g) { return SameColour(g.first, colour); });
        if (group == groups.end())
            groups.emplace_back(colour, count);
        else
            group->second += count;
    }
    // Merging can change the order, so it is sorted again: counts of 50 for one colour and 40 and
    // 30 for two shades of another end as 70 before 50.
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return groups;
}

// Whether one of two parts of an icon lies on the other (an arrow on its
// disc): hardly any of its pixels comes near the face around the glyph. Two
// parts that both reach the face (the shading of a glossy disc, two
// symbols side by side) are not read one against the other.
bool OneLiesOnTheOther(const QImage& picture, const QRect& glyph, QRgb face, QRgb first, QRgb second)
{
    // Counts the pixels of one part and how many of them come near the face. The glyph must lie
    // inside the picture, which CheckIcons sees to by clipping it first.
    const auto lies = [&](QRgb part) {
        int pixels = 0;
        int touching = 0;
        for (int y = glyph.top(); y <= glyph.bottom(); ++y) {
            for (int x = glyph.left(); x <= glyph.right(); ++x) {
                if (!SameColour(picture.pixel(x, y) | 0xff000000u, part))
                    continue;
                ++pixels;
                // Two pixels out, past the smoothed edge between colours.
                bool touches = false;
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1), QPoint(2, 0),
                                          QPoint(-2, 0), QPoint(0, 2), QPoint(0, -2)}) {
                    const QPoint next = QPoint(x, y) + step;
                    // A step that leaves the glyph counts as reaching the face. That test stands
                    // before the pixel read, so nothing outside the glyph is read here.
                    touches = touches || !glyph.contains(next) || SameColour(picture.pixel(next) | 0xff000000u, face);
                }
                touching += touches ? 1 : 0;
            }
        }
        // Up to a tenth may touch: of a part with 200 pixels, 20. A part without pixels does not
        // count as lying on anything.
        return pixels > 0 && touching <= kLeastIconPartShare * pixels;
    };
    // Either order will do, since the caller knows the parts by size and not by which one lies on
    // top.
    return lies(first) || lies(second);
}

// Whether two colours are told apart by their colour (an arrow on a disc):
// hues apart, or one grey and the other coloured. Two lightnesses of one
// colour are the shading of one shape.
bool ApartInColour(QRgb first, QRgb second)
{
    const QColor a(first);
    const QColor b(second);
    const double saturationA = a.hslSaturationF();
    const double saturationB = b.hslSaturationF();
    // Tells a grey or white symbol from a coloured disc: saturations of 0.05 and 0.6 are enough,
    // whatever the hues.
    if (std::abs(saturationA - saturationB) >= kColourfulnessApart)
        return true;
    // At this point the saturations are close, so if one is greyish the other is hardly coloured.
    // Hue then means little, and Qt gives -1 for a pure grey.
    if (saturationA < kGreyish || saturationB < kGreyish)
        return false;
    const int hues = std::abs(a.hslHue() - b.hslHue());
    // Hue runs in a circle, so the shorter way round counts: 350 and 10 differ by 340 as numbers
    // but lie 20 degrees apart, which is too near to tell them apart.
    return std::min(hues, 360 - hues) > kHuesApart;
}

} // namespace

// Rests on the two luminances alone, so hue has no part in the result. Curves, which have to be
// told apart by colour, are compared with ColorDifference instead.
double ContrastRatio(QColor first, QColor second)
{
    return Drawing::TextContrast::Ratio(Luminance(first), Luminance(second));
}

// Estimates a text's contrast from pixels alone: the most common colour is taken as the
// background, and the ratio reached by the given number of strongest pixels is the result.
double AreaContrast(const QImage& image, const QRect& area, int textPixels)
{
    // Kept from 1 to kMinimumTextPixels, so that the index into the sorted ratios below cannot
    // become negative.
    textPixels = std::clamp(textPixels, 1, kMinimumTextPixels);
    const QRect inside = area.intersected(image.rect());
    // Nothing of the text lies in the picture, so there is nothing to judge. The highest ratio
    // lets it pass the limits.
    if (inside.isEmpty())
        return 21.0;
    std::unordered_map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    const QColor background(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first);
    // The glyphs' cores carry the text's colour; their anti-aliased edges
    // lie between it and the background, so the few strongest pixels count.
    std::vector<double> ratios;
    // A colour is entered at most as often as pixels are asked for. More copies could not change
    // which ratio comes in that place, and the list stays short even for a large area.
    for (const auto& [colour, count] : counts) {
        const double ratio = ContrastRatio(background, QColor(colour));
        ratios.insert(ratios.end(), static_cast<std::size_t>(std::min(count, textPixels)), ratio);
    }
    // An area with fewer pixels than asked for has no readable text and gets the lowest ratio.
    if (ratios.size() < static_cast<std::size_t>(textPixels))
        return 1.0;
    // Puts the ratio in the wanted place counted from the strongest without a full sort. For
    // ratios 12, 9, 9, 7 and 1, four pixels give 7 and one pixel gives 12.
    std::nth_element(ratios.begin(), ratios.begin() + (textPixels - 1), ratios.end(), std::greater<>());
    return ratios[textPixels - 1];
}

// Looks at widgets that report their drawing through the drawnTexts property and picks out the
// cells whose background differs from the rest of their line. Both colours are known, so
// CheckGraphics needs no picture for them.
std::vector<ShownGraphic> WidgetBlocks(QWidget& window)
{
    std::vector<ShownGraphic> blocks;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        if ((widget != &window && widget->window() != &window)
            || (widget != &window && !ShownOnWindow(*widget, window)))
            continue;
        const QVariant drawn = widget->property("drawnTexts");
        if (!drawn.isValid())
            continue;
        // The cells of each line, by their top, with the colours drawn.
        std::map<int, std::vector<std::pair<QRect, QColor>>> lines;
        for (const QVariant& item : drawn.toList()) {
            const QVariantMap entry = item.toMap();
            const QColor background = entry.value(QStringLiteral("background")).value<QColor>();
            const QRect box = InWindow(*widget, window, entry.value(QStringLiteral("box")).toRect());
            // Cells belong to one line when their tops are exactly equal. A cell that names no
            // background is not counted, so it neither helps a line reach the least number nor
            // becomes a block.
            if (background.isValid() && !box.isEmpty())
                lines[box.top()].emplace_back(box, background);
        }
        for (const auto& [top, cells] : lines) {
            if (cells.size() < kLeastLineCells)
                continue;
            std::map<QRgb, int> counts;
            for (const auto& cell : cells)
                ++counts[cell.second.rgb()];
            // The most common background is taken as the line's own. In a line of six cells with
            // five dark and one red, the red one becomes a block read against the dark. On a tie
            // the first colour in the map's order wins.
            const auto most = std::max_element(counts.begin(), counts.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
            for (const auto& [box, background] : cells) {
                if (background.rgb() != most->first)
                    blocks.push_back(
                        {QStringLiteral("%1 block").arg(OwnerName(*widget)), box, background, QColor(most->first)});
            }
        }
    }
    return blocks;
}

std::vector<ShownText> WidgetTexts(QWidget& window)
{
    std::vector<ShownText> texts;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // findChildren leaves out the window itself, which may draw texts of its own.
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        // A child window, and all it holds, is a screen of its own.
        if (widget != &window && widget->window() != &window)
            continue;
        if (widget != &window && !ShownOnWindow(*widget, window))
            continue;
        // A widget's own account comes before its class: a label or button that reports what it
        // drew is not measured again below.
        if (AddDrawnTexts(*widget, window, texts))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            AddLabel(*label, window, texts);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            AddButton(*button, window, texts);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            AddGroupBox(*group, window, texts);
        else if (auto* bar = qobject_cast<QTabBar*>(widget))
            AddTabs(*bar, window, texts);
    }
    return texts;
}

// Collects the texts of a page of Drawing elements. The play area must lie within the window, as
// its origin there is the offset for all the positions.
std::vector<ShownText> PageTexts(Drawing::Element* root, const Drawing::Matrix& zoom, const QWidget& playArea,
                                 const QWidget& window)
{
    std::vector<ShownText> texts;
    CollectPage(root, zoom, playArea.mapTo(&window, QPoint(0, 0)), texts);
    // A smaller screen may shorten any column; a window of that size, as
    // the fixtures make, counts as such a screen.
    const QSize screen = window.screen() != nullptr ? window.screen()->size() : QSize();
    const bool large
        = (screen.width() >= 1280 && screen.height() >= 1024) || (window.width() >= 1280 && window.height() >= 1024);
    // The demand can be dropped here but not added. With both screen and window at 1024 by 768, a
    // shortened channel cell is accepted; being cut without dots still counts.
    for (ShownText& text : texts)
        text.mustShowWhole = text.mustShowWhole && large;
    return texts;
}

std::vector<ShownCover> PageCovers(Drawing::Element* root, const Drawing::Matrix& zoom, const QWidget& playArea,
                                   const QWidget& window)
{
    std::vector<ShownCover> covers;
    CollectCovers(root, zoom, playArea.mapTo(&window, QPoint(0, 0)), covers);
    return covers;
}

namespace {

void CollectBoxes(Drawing::Element* element, const Drawing::Matrix& zoom, const QPoint& origin,
                  std::vector<ShownBox>& boxes)
{
    if (element == nullptr || !element->GetVisible())
        return;
    // Only elements with a rectangle add a box, but others are still searched for children.
    if (auto* rectangular = dynamic_cast<Drawing::RectangularElement*>(element)) {
        const Drawing::Matrix toWidget = Drawing::GetTransformToWindow(element) * zoom;
        boxes.push_back({ElementName(*element), ToWindow(toWidget, rectangular->GetRect(), origin)});
    }
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectBoxes(child.Get(), zoom, origin, boxes);
    }
}

} // namespace

// Gives global coordinates, not window ones, because CheckBoxesClear compares the boxes with bars
// that may belong to another window.
std::vector<ShownBox> PageBoxes(Drawing::Element* root, const Drawing::Matrix& zoom, const QWidget& playArea)
{
    std::vector<ShownBox> boxes;
    // Starts from the root's children. The root's own rectangle is left out, so that the page as a
    // whole is not reported as lying over a bar.
    if (auto* container = dynamic_cast<Drawing::IContainer*>(root)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectBoxes(child.Get(), zoom, playArea.mapToGlobal(QPoint(0, 0)), boxes);
    }
    return boxes;
}

std::vector<ShownBox> OlderPageBoxes(const LxGraph& graph, const QWidget& view)
{
    std::vector<ShownBox> boxes;
    const double zoom = graph.zoom();
    // A page without a positive zoom has no size on the display, so it yields nothing.
    if (zoom <= 0)
        return boxes;
    const QPointF origin = view.mapToGlobal(QPoint(0, 0));
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        // The first element speaks for the whole object: if it is hidden the object is skipped,
        // and its name is used before the primitive's own.
        const LxElement* first = primitive->firstElement();
        if (first == nullptr || first->show() == 0)
            continue;
        // Bounds are in page units. At zoom 1.5 with the view at 20, a left edge of 100 lands at
        // 170.
        const LxBox bounds = primitive->bounds();
        const QString name = QString::fromUtf8(first->name());
        boxes.push_back({QStringLiteral("Lx %1").arg(name.isEmpty() ? QString::fromUtf8(primitive->name()) : name),
                         QRectF(origin + QPointF(bounds.x, bounds.y) * zoom, QSizeF(bounds.width, bounds.height) * zoom)
                             .toAlignedRect()});
    }
    return boxes;
}

namespace {

void CollectUnscaled(const QString& screen, Drawing::Element* element, std::vector<Finding>& findings)
{
    if (element == nullptr || !element->GetVisible())
        return;
    if (auto* source = dynamic_cast<Drawing::IDrawnTextSource*>(element)) {
        const QString trace = QStringLiteral("trace ");
        const QString axis = QStringLiteral("axis ");
        // Curves and scales are paired by the title that follows the prefix, so a curve and its
        // axis must be recorded under the same title. As sets, they give one finding per title
        // however many pieces a curve was recorded in. They start empty for each element, so one
        // chart's axis does not serve another's curve.
        std::set<QString> traces;
        std::set<QString> axes;
        for (const Drawing::DrawnTextRecord::Graphic& graphic : source->GetDrawnTextRecord().GetGraphics()) {
            const QString name = platform::ToQString(graphic.name.View());
            if (name.startsWith(trace))
                traces.insert(name.mid(trace.size()));
            else if (name.startsWith(axis))
                axes.insert(name.mid(axis.size()));
        }
        for (const QString& title : traces) {
            if (axes.count(title) == 0)
                findings.push_back(
                    {screen, ElementName(*element), title, QStringLiteral("curve without a visible scale")});
        }
    }
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectUnscaled(screen, child.Get(), findings);
    }
}

void CollectCurvesTogether(const QString& screen, Drawing::Element* element, std::vector<Finding>& findings)
{
    if (element == nullptr || !element->GetVisible())
        return;
    if (auto* source = dynamic_cast<Drawing::IDrawnTextSource*>(element)) {
        // Filled side by side with the traces, so one index means the same curve in both lists.
        std::vector<std::pair<QString, uint32_t>> curves;
        std::vector<const Drawing::DrawnTextRecord::Graphic*> traces;
        for (const Drawing::DrawnTextRecord::Graphic& graphic : source->GetDrawnTextRecord().GetGraphics()) {
            const QString name = platform::ToQString(graphic.name.View());
            if (name.startsWith(QStringLiteral("trace "))) {
                // Drops the six characters of the prefix and keeps the curve's title.
                curves.emplace_back(name.mid(6), graphic.argb);
                traces.push_back(&graphic);
            }
        }
        // On a dark plot thin lines are told apart by their hue, or by a
        // dash where they share it, not by their lightness.
        for (std::size_t i = 0; i < traces.size(); ++i) {
            // Each curve brings the background it was drawn on. On a light ground this rule is
            // skipped, and the colour difference further down decides alone.
            if (Drawing::TextContrast::LuminanceOfArgb(traces[i]->backgroundArgb)
                >= Drawing::ColorDifference::kDarkGroundLuminance)
                continue;
            for (std::size_t j = i + 1; j < traces.size(); ++j) {
                // Both the hue family and the dash must agree for a finding: two greens pass when
                // one of them is dashed.
                const int family = Drawing::ColorDifference::HueFamily(traces[i]->argb);
                if (family == Drawing::ColorDifference::HueFamily(traces[j]->argb)
                    && traces[i]->dashed == traces[j]->dashed)
                    findings.push_back(
                        {screen, ElementName(*element), curves[i].first + QStringLiteral(" / ") + curves[j].first,
                         QStringLiteral("curves of one hue family (%1, %2) drawn alike on a dark plot")
                             .arg(QColor::fromRgb(traces[i]->argb).name(), QColor::fromRgb(traces[j]->argb).name())});
            }
        }
        // A legend keeps off the span its chart's curves are drawn in.
        for (const Drawing::DrawnTextRecord::Cover& cover : source->GetDrawnTextRecord().GetCovers()) {
            for (const Drawing::DrawnTextRecord::Graphic& graphic : source->GetDrawnTextRecord().GetGraphics()) {
                const QString name = platform::ToQString(graphic.name.View());
                const Drawing::Rect& a = cover.box;
                const Drawing::Rect& b = graphic.box;
                // The overlap is the smaller right edge less the larger left one, negative when
                // the two lie apart. A legend from 80 to 120 and a curve's span from 0 to 100
                // share 20. Both boxes are in the element's own coordinates, so no transform is
                // needed.
                const float across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
                const float up = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
                if (name.startsWith(QStringLiteral("trace ")) && across > kOverlapSlackPx && up > kOverlapSlackPx)
                    findings.push_back({screen, ElementName(*element), name.mid(6),
                                        QStringLiteral("%1 over the span its curve is drawn in")
                                            .arg(platform::ToQString(cover.name.View()))});
            }
        }
        // Applies on any ground and pays no heed to dashes, so a pair alike on a dark plot can get
        // a finding from here and from the hue rule as well.
        for (std::size_t i = 0; i < curves.size(); ++i) {
            for (std::size_t j = i + 1; j < curves.size(); ++j) {
                const double apart = Drawing::ColorDifference::DeltaE(curves[i].second, curves[j].second);
                if (apart < Drawing::ColorDifference::kMinCurveDifference)
                    findings.push_back({screen, ElementName(*element),
                                        curves[i].first + QStringLiteral(" / ") + curves[j].first,
                                        QStringLiteral("curves told apart by a colour difference of %1 below %2")
                                            .arg(apart, 0, 'f', 1)
                                            .arg(Drawing::ColorDifference::kMinCurveDifference, 0, 'f', 0)});
            }
        }
    }
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectCurvesTogether(screen, child.Get(), findings);
    }
}

} // namespace

// Reports curves that a chart drew without a visible scale of the same title. It works on what the
// elements recorded while drawing, so the page must have been drawn first.
std::vector<Finding> CheckScales(const QString& screen, Drawing::Element* root)
{
    std::vector<Finding> findings;
    CollectUnscaled(screen, root, findings);
    return findings;
}

std::vector<Finding> CheckOlderCurvesApart(const QString& screen, const LxGraph& graph)
{
    std::vector<Finding> findings;
    // Turns a colour with red in its lowest byte into one with red above green and blue, and makes
    // it opaque: 0x000080FF, an orange, becomes 0xFFFF8000.
    const auto argbOf = [](uint32_t colorRef) {
        return 0xFF000000u | ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
    };
    std::vector<const LxGraph::DrawnGraphic*> curves;
    for (const LxGraph::DrawnGraphic& drawn : graph.drawnGraphics()) {
        if (drawn.name.starts_with("curve "))
            curves.push_back(&drawn);
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        for (std::size_t j = i + 1; j < curves.size(); ++j) {
            const LxGraph::DrawnGraphic& a = *curves[i];
            const LxGraph::DrawnGraphic& b = *curves[j];
            // Curves of one plot only.
            if (a.box.x != b.box.x || a.box.y != b.box.y || a.box.width != b.box.width || a.dashed != b.dashed)
                continue;
            const uint32_t first = argbOf(a.foreground);
            const uint32_t second = argbOf(b.foreground);
            const bool dark = Drawing::TextContrast::LuminanceOfArgb(argbOf(a.background))
                < Drawing::ColorDifference::kDarkGroundLuminance;
            const double apart = Drawing::ColorDifference::DeltaE(first, second);
            // Too small a colour difference is enough on any ground; a shared hue family counts on
            // a dark one alone.
            if (apart < Drawing::ColorDifference::kMinCurveDifference
                || (dark && Drawing::ColorDifference::HueFamily(first) == Drawing::ColorDifference::HueFamily(second)))
                findings.push_back({screen, QStringLiteral("LxChart"), QString::fromStdString(a.name + " / " + b.name),
                                    QStringLiteral("older pens alike (%1, %2)")
                                        .arg(QColor::fromRgb(first).name(), QColor::fromRgb(second).name())});
        }
    }
    return findings;
}

std::vector<Finding> CheckOlderTrendScales(const QString& screen, CMimic& page)
{
    std::vector<Finding> findings;
    // The walk's position is kept by the page, as GetNextObject takes no argument. Another walk
    // over the same page started inside this loop would disturb it.
    for (CMimicObject* object = page.GetFirstObject(); object != nullptr; object = page.GetNextObject()) {
        const auto* area = dynamic_cast<const CMOTrendArea*>(object);
        if (area == nullptr)
            continue;
        const QString owner = QString::fromUtf16(area->GetName().c_str());
        const CMOTrendArea::ScalesShown shown = area->Scales();
        if (shown.misreadingAxis)
            findings.push_back(
                {screen, owner, QStringLiteral("value axis"), QStringLiteral("axis of no range a curve is drawn to")});
        // Pens are counted from zero, and the text counts from one. StableKey turns the number
        // into a mark, so the pens of one area share a key.
        for (const int32_t pen : shown.unread)
            findings.push_back({screen, owner, QStringLiteral("pen %1").arg(pen + 1),
                                QStringLiteral("curve without a visible scale")});
    }
    return findings;
}

std::vector<Finding> CheckCurvesApart(const QString& screen, Drawing::Element* root)
{
    std::vector<Finding> findings;
    CollectCurvesTogether(screen, root, findings);
    return findings;
}

// Boxes and bars must be in the same coordinates. PageBoxes and OlderPageBoxes give global ones,
// so the bars have to be global too.
std::vector<Finding> CheckBoxesClear(const QString& screen, const std::vector<ShownBox>& boxes,
                                     const std::vector<QRect>& keepClear)
{
    std::vector<Finding> findings;
    for (const ShownBox& shown : boxes) {
        for (const QRect& clear : keepClear) {
            // A box's edge may touch the bar it ends at.
            const QRect over = shown.box.intersected(clear);
            // Both directions must overlap by more than the slack. A box that runs the full width
            // of a bar but enters it by 2 pixels is accepted.
            if (over.width() > kOverlapSlackPx && over.height() > kOverlapSlackPx) {
                findings.push_back({screen,
                                    shown.owner,
                                    {},
                                    QStringLiteral("element over the alarm line or the bottom bar (%1,%2 %3x%4)")
                                        .arg(shown.box.x())
                                        .arg(shown.box.y())
                                        .arg(shown.box.width())
                                        .arg(shown.box.height())});
                // One finding per box is enough, even when it lies over several bars.
                break;
            }
        }
    }
    return findings;
}

std::vector<ShownGraphic> PageGraphics(Drawing::Element* root, const Drawing::Matrix& zoom, const QWidget& playArea,
                                       const QWidget& window)
{
    std::vector<ShownGraphic> graphics;
    CollectGraphics(root, zoom, playArea.mapTo(&window, QPoint(0, 0)), graphics);
    return graphics;
}

std::vector<ShownIcon> WidgetIcons(QWidget& window)
{
    std::vector<ShownIcon> icons;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Only buttons without a text count here; those with one are judged by it through
        // AddButton.
        if (button->window() != &window || !ShownOnWindow(*button, window) || button->icon().isNull()
            || !button->text().trimmed().isEmpty())
            continue;
        // Its resting face is read: the raised face under the pointer shows
        // only while the operator points at it, and the pointer of a test's
        // own display may rest where an earlier click left it.
        if (button->underMouse())
            continue;
        // An inactive button's glyph is greyed, as its text would be: it
        // is exempt as the text is.
        if (!button->isEnabled())
            continue;
        // An icon-only button centres its glyph on its face.
        const QSize size = button->icon().actualSize(button->iconSize());
        // An icon that has no picture to give for this size draws nothing, so there is no glyph to
        // judge.
        if (size.isEmpty())
            continue;
        const QRect face = InWindow(*button, window, button->rect());
        // The actual size may be smaller than the button's icon size. Clipping to the face keeps
        // the glyph within the button when the icon is larger than it.
        icons.push_back({OwnerName(*button), face,
                         QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, face).intersected(face)});
    }
    return icons;
}

// Gathers from three places: the text elements of the page's primitives, the cells of item views
// lying on the page, and the texts the graph recorded as it drew.
std::vector<ShownText> OlderPageTexts(const LxGraph& graph, const QWidget& view, const QWidget& window)
{
    std::vector<ShownText> texts;
    const double zoom = graph.zoom();
    if (zoom <= 0)
        return texts;
    const QPointF origin = view.mapTo(&window, QPoint(0, 0));
    // Scales page units by the zoom first and adds the view's place in the window after that; in
    // the other order the offset would be zoomed as well.
    const auto toWindow = [&](const QRectF& page) {
        return QRectF(origin + page.topLeft() * zoom, page.size() * zoom).toAlignedRect();
    };
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            const bool paragraph = element->graphicClass() == LxElement::kParagraph;
            if ((element->graphicClass() != LxElement::kText && !paragraph) || element->show() == 0
                || element->rotation() != 0)
                continue;
            const QString text = QString::fromUtf8(element->string());
            if (text.trimmed().isEmpty())
                continue;
            // As the page draws it: from the box's top left, clipped to the
            // box (a text's width to its most, where it has one).
            QRectF box(primitive->x() + element->rx(), primitive->y() + element->ry(), element->rwidth(),
                       element->rheight());
            // The most width is given in screen pixels and the box in page units, hence the
            // division: 120 pixels at zoom 1.5 are 80 units.
            if (!paragraph && element->maxWidth() > 0)
                box.setWidth(std::min(box.width(), element->maxWidth() / zoom));
            // Measures the unzoomed font, which keeps the needed size in page units like the box.
            // Both are zoomed together when they are turned into window pixels.
            const QFontMetricsF metrics(LxMakeFont(element->font()));
            QSizeF needed;
            // Wrapped text keeps the box's width and may need more height. Other text is measured
            // line by line, so there the width can be exceeded too.
            if (paragraph || element->wrapWords() != 0) {
                needed = metrics
                             .boundingRect(QRectF(0, 0, box.width(), 1e6),
                                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
                             .size();
            } else {
                for (const QString& line : text.split(QLatin1Char('\n')))
                    needed = QSizeF(std::max(needed.width(), metrics.horizontalAdvance(line)),
                                    needed.height() + metrics.height());
            }
            texts.push_back({QStringLiteral("LxText %1").arg(QString::fromUtf8(primitive->name())),
                             text,
                             toWindow(box),
                             toWindow(QRectF(box.topLeft(), needed)),
                             true,
                             {},
                             {},
                             {},
                             false});
        }
    }
    // An older object shown as a grid (the tank table): its visible cells.
    for (const QAbstractItemView* grid : view.findChildren<const QAbstractItemView*>()) {
        const QAbstractItemModel* model = grid->model();
        // A view without a model has no cells, and one that is hidden or covered shows none.
        if (model == nullptr || !ShownOnWindow(*grid, window))
            continue;
        const QWidget& viewport = *grid->viewport();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                // Given in the viewport's coordinates, and it can lie outside the viewport for a
                // cell scrolled away. The test below goes by the cell's centre, so a cell cut at
                // the edge is judged while its middle still shows.
                const QRect cell = grid->visualRect(index);
                // A cell under another widget (a bar over the page) shows nothing.
                if (cell.isEmpty() || !viewport.visibleRegion().contains(cell.center()))
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty())
                    continue;
                // The model may set a font and an alignment for a cell; without them the grid's
                // font and left alignment, centred upwards, are used.
                const QVariant font = index.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : grid->font());
                const QVariant align = index.data(Qt::TextAlignmentRole);
                const Qt::Alignment alignment
                    = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
                // The cell's text keeps a little room from the grid lines;
                // what runs under a scroll bar does not show.
                const QRect room = InWindow(viewport, window, cell.adjusted(1, 0, -1, 0));
                texts.push_back(
                    Laid(QStringLiteral("LxGrid %1").arg(OwnerName(*grid)), text, metrics, room, alignment, false));
                // The text was laid out in the cell's full room. Only now is the box cut to the
                // viewport, so a text that runs under a scroll bar is found cut.
                texts.back().box = room.intersected(InWindow(viewport, window, viewport.rect()));
            }
        }
    }
    // The lowest byte is red, the next green and the third blue; the highest is ignored.
    const auto colourOf = [](uint32_t colorRef) {
        return QColor(static_cast<int>(colorRef & 0xFFu), static_cast<int>((colorRef >> 8) & 0xFFu),
                      static_cast<int>((colorRef >> 16) & 0xFFu));
    };
    for (const LxGraph::DrawnText& drawn : graph.drawnTexts()) {
        const QString text = QString::fromStdString(drawn.text);
        if (text.trimmed().isEmpty())
            continue;
        const QRect box = toWindow(QRectF(drawn.box.x, drawn.box.y, drawn.box.width, drawn.box.height));
        // The recorded box serves as both the room and the drawn text, so these cannot be found
        // cut. They are checked for contrast, by their recorded colours, and for overlap.
        texts.push_back({QStringLiteral("LxAxis"),
                         text,
                         box,
                         box,
                         true,
                         colourOf(drawn.foreground),
                         colourOf(drawn.background),
                         {},
                         false});
    }
    return texts;
}

namespace {

// An arc round the point a gauge's needle turns about: the gauge's dial,
// whose rim marks its scale.
bool IsGaugeRim(const std::vector<QPointF>& gaugeCentres, double x, double y, double width, double height,
                const LxElement& element)
{
    if (element.graphicClass() != LxElement::kArc)
        return false;
    const QPointF middle(x + width / 2, y + height / 2);
    // The centres may differ by a fortieth of the arc's shorter side, but by 2 units at least: 5
    // for an arc 200 across, 2 for one of 40.
    const double slack = std::max(2.0, std::min(width, height) / 40);
    return std::any_of(gaugeCentres.begin(), gaugeCentres.end(), [&](const QPointF& centre) {
        return std::abs(centre.x() - middle.x()) <= slack && std::abs(centre.y() - middle.y()) <= slack;
    });
}

// The two letters of an older object's code ("DA" of "MO:DA:0001"), empty
// for a primitive that is no object.
std::string_view ObjectCode(const LxPrimitive& primitive)
{
    const LxElement* first = primitive.firstElement();
    const std::string_view name = first != nullptr ? std::string_view(first->name()) : std::string_view();
    // The length is tested first, so that the index behind it is valid. The result is a view and
    // not a copy: it holds as long as the element's name does.
    return name.size() >= 6 && name.starts_with("MO:") && name[5] == ':' ? name.substr(3, 2) : std::string_view();
}

bool Fills(const LxElement& element)
{
    // A line never counts as filled, whatever style it carries, so its foreground is the colour
    // that shows.
    return (element.fillStyle() == 1 || element.fillStyle() == 2) && element.graphicClass() != LxElement::kLine;
}

} // namespace

// Turns the page's value-carrying shapes into records. The chain of branches in the second walk
// gives an element to the first rule that fits, so their order matters: a needle would otherwise
// be taken as an ordinary value and measured by a box that moves with it.
std::vector<ShownGraphic> OlderPageGraphics(const LxGraph& graph, const QWidget& view, const QWidget& window)
{
    std::vector<ShownGraphic> graphics;
    const double zoom = graph.zoom();
    if (zoom <= 0)
        return graphics;
    const QPointF origin = view.mapTo(&window, QPoint(0, 0));
    const auto toWindow = [&](const QRectF& page) {
        return QRectF(origin + page.topLeft() * zoom, page.size() * zoom).toAlignedRect();
    };
    const auto colourOf = [](uint32_t colorRef) {
        return QColor(static_cast<int>(colorRef & 0xFFu), static_cast<int>((colorRef >> 8) & 0xFFu),
                      static_cast<int>((colorRef >> 16) & 0xFFu));
    };
    // Where the gauges' needles turn: the middle of each gauge.
    std::vector<QPointF> gaugeCentres;
    // A walk of its own before the main one, because a rim can belong to another primitive than
    // its gauge and may come earlier on the page.
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        const LxElement* first = primitive->firstElement();
        if (first != nullptr && std::string_view(first->name()).starts_with("MO:RS:")) {
            const LxBox bounds = primitive->bounds();
            gaugeCentres.emplace_back(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
        }
    }
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        const LxElement* first = primitive->firstElement();
        const std::string_view code = ObjectCode(*primitive);
        const bool gauge = code == "RS";
        const bool border = code == "SB";
        // A dial's or knob's needle turns over its face, the first element.
        const bool dial = code == "DA" || code == "KN";
        // Only a filled first element gives a known colour behind the needle. For the others it
        // stays unknown and is read from the picture.
        const bool faced = dial && first != nullptr && Fills(*first);
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            if (element->show() == 0)
                continue;
            double x = 0;
            double y = 0;
            double width = 0;
            double height = 0;
            // Position and size come back in page units, with the primitive's own place already
            // included, unlike rx and ry.
            element->absolutePosition(&x, &y, &width, &height);
            const QString name = QString::fromUtf8(primitive->name());
            const QString own = QString::fromUtf8(element->name());
            const int kind = element->graphicClass();
            const bool filled = Fills(*element);
            // A filled shape shows its background colour and an unfilled one its line colour.
            const QColor drawn = colourOf(filled ? element->background() : element->foreground());
            // The graphics that carry the value itself: whatever the page's
            // objects change or make as they show their readings.
            const bool value = MimicTextLegibility::IsValueGraphic(*element) && !(border && kind == LxElement::kRect);
            // The first element is the face and not a needle, save that a gauge's line counts even
            // when it comes first.
            if (((gauge || dial) && element != first && (kind == LxElement::kLine || kind == LxElement::kPolygon))
                || (gauge && kind == LxElement::kLine)) {
                // A needle turns about its pivot: it lies within the square
                // its far end sweeps.
                double pivotX = 0;
                double pivotY = 0;
                element->pivot(&pivotX, &pivotY);
                // The pivot is relative to the primitive, and x less rx is the primitive's place
                // on the page. With rx 30 and an absolute x of 130 that is 100, so a pivot at 50
                // lies at 150.
                pivotX += x - element->rx();
                pivotY += y - element->ry();
                // The distance to the farthest corner of the needle's box: a corner 3 across and 4
                // up gives 5, and so a square with sides of 10. The square stays in place as the
                // needle turns.
                const double reach = std::max(
                    {std::hypot(x - pivotX, y - pivotY), std::hypot(x + width - pivotX, y + height - pivotY),
                     std::hypot(x - pivotX, y + height - pivotY), std::hypot(x + width - pivotX, y - pivotY)});
                graphics.push_back({QStringLiteral("LxGauge %1 needle").arg(name),
                                    toWindow(QRectF(pivotX - reach, pivotY - reach, 2 * reach, 2 * reach)),
                                    colourOf(element->foreground()), faced ? colourOf(first->background()) : QColor()});
            } else if (own.startsWith(QLatin1String("STATUSRECT:")) && filled) {
                // An alarm area's status block, read against its row.
                const QString row = QStringLiteral("TAGRECT:") + own.mid(11);
                // The first eleven characters are the prefix, so the block STATUSRECT:7 is matched
                // with TAGRECT:7 in the same primitive.
                const LxElement* tag = primitive->elementNamed(row.toUtf8().constData());
                // With the row's own colour the block tells no alarm, so there is nothing to read.
                // Such an element has still taken this branch and is not recorded as a value
                // below.
                if (tag != nullptr && (tag->background() & 0xFFFFFFu) != (element->background() & 0xFFFFFFu))
                    graphics.push_back({QStringLiteral("LxAlarmBlock %1").arg(own),
                                        toWindow(QRectF(x, y, width, height)), drawn, colourOf(tag->background())});
            } else if (value && (width > 0 || height > 0)) {
                // Read against what the page paints behind it that does not
                // move with a value, a bar's fill against the bar's empty
                // part.
                const bool fill = MimicTextLegibility::IsValueFill(*element);
                // Without a line around it and without being a value's fill, the shape has no edge
                // to judge.
                if (filled && !fill && element->lineWidth() == 0)
                    continue;
                // A fill is its box exactly. A line lies half outside its box, so the box grows by
                // half the line's width and one unit more.
                const double half = fill ? 0.0 : element->lineWidth() / 2.0 + 1.0;
                graphics.push_back({QStringLiteral("LxValue %1 %2").arg(name, own),
                                    toWindow(QRectF(x - half, y - half, width + 2 * half, height + 2 * half)),
                                    colourOf(fill ? element->background() : element->foreground()),
                                    colourOf(MimicTextLegibility::ValueBehindColor(graph, *element))});
            } else if ((border && element->graphicClass() == LxElement::kRect)
                       || (!gauge && IsGaugeRim(gaugeCentres, x, y, width, height, *element))) {
                // A frame that carries a state is read against what lies
                // round it, its line all inside the box.
                const double half = element->lineWidth() / 2.0 + 1.0;
                // The colour behind is left open, so CheckGraphics reads it from the ring outside
                // this widened box, where the frame's own line no longer reaches.
                graphics.push_back({border ? QStringLiteral("LxSystemBorder %1 frame").arg(name)
                                           : QStringLiteral("LxGauge %1 rim").arg(name),
                                    toWindow(QRectF(x - half, y - half, width + 2 * half, height + 2 * half)),
                                    colourOf(element->foreground()),
                                    {}});
            } else if (element->graphicClass() == LxElement::kPixmap && width > 0 && height > 0) {
                // A picture has no single colour to name, so both are left open. CheckGraphics
                // takes what surrounds it and the largest group of colours inside that differs
                // from that.
                graphics.push_back({QStringLiteral("LxImage %1").arg(QString::fromUtf8(element->name())),
                                    toWindow(QRectF(x, y, width, height)),
                                    {},
                                    {}});
            }
        }
    }
    // The frames that show the span a value moves in.
    for (const LxElement* frame : MimicTextLegibility::ValueFrames(graph)) {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        frame->absolutePosition(&x, &y, &width, &height);
        const double half = frame->lineWidth() / 2.0 + 1.0;
        graphics.push_back({QStringLiteral("LxValueFrame %1").arg(QString::fromUtf8(frame->name())),
                            toWindow(QRectF(x - half, y - half, width + 2 * half, height + 2 * half)),
                            colourOf(frame->foreground()),
                            colourOf(MimicTextLegibility::StaticBehindColor(graph, *frame))});
    }
    // A grid's mark of the reading's row against its other cells.
    for (const CGridTT* grid : view.findChildren<const CGridTT*>()) {
        if (!ShownOnWindow(*grid, window))
            continue;
        // The grid states both colours itself, so they are checked even while the marked row is
        // scrolled out of sight.
        graphics.push_back({QStringLiteral("LxGrid %1 mark").arg(OwnerName(*grid)),
                            QRect(grid->mapTo(&window, QPoint(0, 0)), grid->size()),
                            grid->Color(CGridTT::kHighlightBackground), grid->Color(CGridTT::kCellBackground)});
    }
    // What the charts recorded as they drew. These owners, when a name begins with "curve", are
    // what TracePlots looks for.
    for (const LxGraph::DrawnGraphic& drawn : graph.drawnGraphics())
        graphics.push_back({QStringLiteral("LxChart %1").arg(QString::fromStdString(drawn.name)),
                            toWindow(QRectF(drawn.box.x, drawn.box.y, drawn.box.width, drawn.box.height)),
                            colourOf(drawn.foreground), colourOf(drawn.background)});
    return graphics;
}

std::vector<ShownPlot> OlderPagePlots(const LxGraph& graph, const QWidget& view, const QWidget& window)
{
    std::vector<ShownPlot> plots;
    const double zoom = graph.zoom();
    if (zoom <= 0)
        return plots;
    const QPointF origin = view.mapTo(&window, QPoint(0, 0));
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        const LxElement* first = primitive->firstElement();
        if (first == nullptr || !std::string_view(first->name()).starts_with("MO:XY:"))
            continue;
        const LxBox bounds = primitive->bounds();
        const QRectF box(bounds.x, bounds.y, bounds.width, bounds.height);
        // The trail: the shown lines the plot laid inside its box.
        QColor colour;
        // Searches the whole page, since the lines are primitives of their own. Each step passes
        // the current primitive, so this walk does not disturb the outer one. It stops at the
        // first line found, whose colour stands for the trail.
        for (LxPrimitive* line = graph.nextPrimitive(nullptr); line != nullptr && !colour.isValid();
             line = graph.nextPrimitive(line)) {
            const LxElement* element = line->firstElement();
            if (element == nullptr || element->graphicClass() != LxElement::kLine || element->show() == 0
                || std::string_view(element->name()) != "LINE")
                continue;
            const LxBox at = line->bounds();
            // One unit of leeway on each side keeps a line that runs along the plot's edge.
            if (box.adjusted(-1, -1, 1, 1).contains(QRectF(at.x, at.y, at.width, at.height))) {
                const uint32_t colorRef = element->foreground();
                colour = QColor(static_cast<int>(colorRef & 0xFFu), static_cast<int>((colorRef >> 8) & 0xFFu),
                                static_cast<int>((colorRef >> 16) & 0xFFu));
            }
        }
        // A plot without a line inside keeps an invalid colour. CheckPlots then counts nothing as
        // drawn and reports it.
        plots.push_back({QStringLiteral("LxXYPlot %1").arg(QString::fromUtf8(first->name())),
                         QRectF(origin + box.topLeft() * zoom, box.size() * zoom).toAlignedRect(), colour});
    }
    return plots;
}

// Picks curves by the wording of their owner: " trace " as CollectGraphics puts it together from
// an element's name and its graphic's, "LxChart curve" as OlderPageGraphics does. Changing either
// text would empty this list without any error.
std::vector<ShownPlot> TracePlots(const std::vector<ShownGraphic>& graphics)
{
    std::vector<ShownPlot> plots;
    for (const ShownGraphic& graphic : graphics) {
        if (graphic.owner.contains(QStringLiteral(" trace "))
            || graphic.owner.startsWith(QStringLiteral("LxChart curve")))
            plots.push_back({graphic.owner, graphic.box, graphic.colour});
    }
    return plots;
}

std::vector<Finding> CheckPlots(const QString& screen, const std::vector<ShownPlot>& plots, const QImage& picture,
                                int64_t shownMs)
{
    std::vector<Finding> findings;
    // Until the page has been shown for a minute, an empty plot is no fault, so the check returns
    // without findings.
    if (shownMs < kPlotSettleMs || picture.isNull())
        return findings;
    for (const ShownPlot& plot : plots) {
        const QRect inside = plot.box.intersected(picture.rect());
        if (inside.isEmpty())
            continue;
        // Grows to the rectangle round all pixels of the plot's colour. It measures how far they
        // spread and not how many they are, so a thin curve is not at a disadvantage.
        QRect drawn;
        if (plot.colour.isValid()) {
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    if (SameColour(picture.pixel(x, y), plot.colour.rgb()))
                        drawn = drawn.united(QRect(x, y, 1, 1));
                }
            }
        }
        // For a plot of 400 by 100 the limits are 100 across and 25 up. Either is enough, so a
        // steady value drawn as a flat line still reads.
        const int across = std::max(kPlotReadablePixels, plot.box.width() / kPlotReadableShare);
        const int up = std::max(kPlotReadablePixels, plot.box.height() / kPlotReadableShare);
        if (drawn.width() >= across || drawn.height() >= up)
            continue;
        findings.push_back({screen, plot.owner,
                            QStringLiteral("drawn %1x%2 of %3x%4")
                                .arg(drawn.width())
                                .arg(drawn.height())
                                .arg(plot.box.width())
                                .arg(plot.box.height()),
                            QStringLiteral("plot draws nothing readable after its first minute")});
    }
    return findings;
}

std::vector<Finding> CheckTexts(const QString& screen, const std::vector<ShownText>& texts, const QImage& picture)
{
    std::vector<Finding> findings;
    for (const ShownText& shown : texts) {
        // Whole inside its box: a text running under a scroll bar or past a
        // cell's edge is cut as surely as one too long for its box.
        const bool fits = shown.drawn.width() <= shown.box.width() + kFitSlackPx
            && shown.drawn.height() <= shown.box.height() + kFitSlackPx
            && shown.drawn.left() >= shown.box.left() - kFitSlackPx
            && shown.drawn.right() <= shown.box.right() + kFitSlackPx;
        // Dots at the end tell the reader that something is missing, so such a text is not
        // reported as cut. Whether it may be shortened at all is decided next.
        if (!fits && !Shortened(shown.text))
            findings.push_back({screen, shown.owner, shown.text,
                                QStringLiteral("cut by its box without a sign (needs %1x%2, has %3x%4)")
                                    .arg(shown.drawn.width())
                                    .arg(shown.drawn.height())
                                    .arg(shown.box.width())
                                    .arg(shown.box.height())});
        const bool elided = Shortened(shown.text) && !shown.whole.isEmpty() && shown.text != shown.whole;
        // "Press..." for "Pressure" is reported, as the whole has 8 characters, fewer than 12.
        // "Cooling water tem..." for "Cooling water temperature" with its 25 is accepted, unless
        // the record asks for the whole text.
        if ((Shortened(shown.text) && shown.mustShowWhole) || (elided && shown.whole.size() < kShortCaption))
            findings.push_back(
                {screen, shown.owner, shown.text, QStringLiteral("shortened, which hides what it is for")});
        if (shown.contrast && !picture.isNull()) {
            // A drawer's own colours are exact; a picture shows whatever
            // lies behind the text too.
            const bool told = shown.foreground.isValid() && shown.background.isValid();
            // A text of a few small glyphs ("-", "...") may have no pixel
            // at full strength but its strongest.
            const auto glyphs
                = std::count_if(shown.text.begin(), shown.text.end(), [](QChar c) { return !c.isSpace(); });
            // The picture is sampled where the text is both drawn and inside its box, so that a
            // neighbour's pixels beyond the box do not count.
            const double ratio = told ? ContrastRatio(shown.foreground, shown.background)
                                      : AreaContrast(picture, shown.drawn.intersected(shown.box),
                                                     glyphs <= kFewGlyphs ? 1 : kMinimumTextPixels);
            // A disabled text is held to the lower limit and leaves the stricter test below alone,
            // so one text gets at most one contrast finding.
            if (shown.disabled && ratio < kMinimumDisabledContrast)
                findings.push_back({screen, shown.owner, shown.text,
                                    QStringLiteral("disabled text contrast %1:1 below 3:1").arg(ratio, 0, 'f', 2)});
            if (!shown.disabled && ratio < kMinimumContrast)
                findings.push_back({screen, shown.owner, shown.text,
                                    QStringLiteral("contrast %1:1 below 4.5:1").arg(ratio, 0, 'f', 2)});
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Only the part inside the box takes part. What the box cuts off is not drawn and cannot
        // cover a neighbour.
        const QRect first = texts[i].drawn.intersected(texts[i].box);
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const QRect overlap = first.intersected(texts[j].drawn.intersected(texts[j].box));
            // The overlap must exceed 2 pixels in both directions, so lines set close together,
            // which share a pixel row or two, pass.
            if (overlap.width() > kOverlapSlackPx && overlap.height() > kOverlapSlackPx)
                findings.push_back({screen, texts[i].owner + QStringLiteral(" / ") + texts[j].owner,
                                    texts[i].text + QStringLiteral(" / ") + texts[j].text,
                                    QStringLiteral("texts overlap")});
        }
    }
    return findings;
}

std::vector<Finding> CheckCovers(const QString& screen, const std::vector<ShownCover>& covers)
{
    std::vector<Finding> findings;
    for (const ShownCover& cover : covers) {
        const QRect over = cover.box.intersected(cover.content);
        // Worked out in floating point, so the product of two large sides cannot overflow an int.
        // Content without an area is skipped below, as it would be a division by zero.
        const double content = static_cast<double>(cover.content.width()) * cover.content.height();
        if (content <= 0.0 || over.isEmpty())
            continue;
        // A cover over 100 by 200 pixels of a content area of 400 by 200 takes 20000 of 80000, a
        // share of 0.25, and is reported with 25 percent. Exactly a fifth still passes.
        const double share = static_cast<double>(over.width()) * over.height() / content;
        if (share > kMostCovered)
            findings.push_back({screen,
                                cover.owner,
                                {},
                                QStringLiteral("covers %1% of its content area, more than a fifth")
                                    .arg(static_cast<int>(std::lround(share * 100)))});
    }
    return findings;
}

std::vector<Finding> CheckIcons(const QString& screen, const std::vector<ShownIcon>& icons, const QImage& picture)
{
    std::vector<Finding> findings;
    for (const ShownIcon& icon : icons) {
        // Face and glyph are both clipped to the picture here, and the pixel reads below, those in
        // OneLiesOnTheOther too, rely on that.
        const QRect face = icon.face.intersected(picture.rect());
        const QRect glyph = icon.glyph.intersected(face);
        if (glyph.isEmpty())
            continue;
        // The face: the most common colour of the button outside its glyph.
        std::unordered_map<QRgb, int> counts;
        for (int y = face.top(); y <= face.bottom(); ++y) {
            for (int x = face.left(); x <= face.right(); ++x) {
                if (!glyph.contains(x, y))
                    ++counts[picture.pixel(x, y) | 0xff000000u];
            }
        }
        // A glyph that fills the whole button leaves no face to compare it with.
        if (counts.empty())
            continue;
        const QColor faceColour(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                    return a.second < b.second;
                                })->first);
        // The glyph's strongest few pixels: its edges blend into the face.
        std::vector<double> ratios;
        for (int y = glyph.top(); y <= glyph.bottom(); ++y) {
            for (int x = glyph.left(); x <= glyph.right(); ++x)
                ratios.push_back(ContrastRatio(faceColour, QColor(picture.pixel(x, y))));
        }
        // At least 1, because the glyph is not empty. A glyph with fewer than four pixels is
        // judged by its weakest one.
        const auto strongest = static_cast<std::ptrdiff_t>(std::min<std::size_t>(ratios.size(), kMinimumTextPixels));
        std::nth_element(ratios.begin(), ratios.begin() + (strongest - 1), ratios.end(), std::greater<>());
        const double ratio = ratios[static_cast<std::size_t>(strongest - 1)];
        if (ratio < kMinimumContrast)
            findings.push_back({screen, icon.owner, QStringLiteral("(icon)"),
                                QStringLiteral("icon contrast %1:1 below 4.5:1").arg(ratio, 0, 'f', 2)});
        // Its parts: the groups of colours drawn on the face, the two largest
        // (an arrow and the disc it lies on) apart from each other.
        std::vector<std::pair<QRgb, int>> ink;
        int inkPixels = 0;
        // Colours near the face's are left out, since they are the gaps in the glyph and its
        // faintest edges. The filter keeps the order, most common first, on which ColourGroups
        // relies.
        for (const auto& [rgb, count] : ColourCounts(picture, glyph)) {
            if (!SameColour(rgb, faceColour.rgb())) {
                ink.emplace_back(rgb, count);
                inkPixels += count;
            }
        }
        const std::vector<std::pair<QRgb, int>> parts = ColourGroups(ink);
        // With 300 pixels of ink the second part needs 30. The tests that go by colour and count
        // come first, as the last one walks over the glyph's pixels again.
        if (parts.size() >= 2 && parts[1].second >= kLeastIconPartShare * inkPixels
            && ApartInColour(parts[0].first, parts[1].first)
            && OneLiesOnTheOther(picture, glyph, faceColour.rgb(), parts[0].first, parts[1].first)) {
            // A glyph may stand out from its face and still be unreadable, as with a dark arrow on
            // a dark disc. Parts are graphics, so the limit is 3 and not the 4.5 asked of the
            // whole icon.
            const double apart = ContrastRatio(QColor(parts[0].first), QColor(parts[1].first));
            if (apart < kMinimumGraphicContrast)
                findings.push_back({screen, icon.owner, QStringLiteral("(icon)"),
                                    QStringLiteral("icon parts contrast %1:1 below 3:1 (%2 on %3)")
                                        .arg(apart, 0, 'f', 2)
                                        .arg(QColor(parts[0].first).name(), QColor(parts[1].first).name())});
        }
    }
    return findings;
}

// Compares each graphic's colour with what lies behind it and fills in from the picture whichever
// of the two the record leaves open. A record with both colours is checked even without a picture.
std::vector<Finding> CheckGraphics(const QString& screen, const std::vector<ShownGraphic>& graphics,
                                   const QImage& picture)
{
    std::vector<Finding> findings;
    for (const ShownGraphic& graphic : graphics) {
        QColor behind = graphic.behind;
        QColor colour = graphic.colour;
        if (!behind.isValid() || !colour.isValid()) {
            if (picture.isNull() || !graphic.box.intersects(picture.rect()))
                continue;
            if (!behind.isValid()) {
                // What the graphic lies on: the ring just around it.
                const QRect ring = graphic.box.adjusted(-2, -2, 2, 2);
                std::unordered_map<QRgb, int> counts;
                for (const auto& [rgb, count] : ColourCounts(picture, ring))
                    counts[rgb] += count;
                // Taking the box's counts from those of the wider area leaves the ring alone: a
                // colour on 500 pixels of the whole and 460 of the box has 40 in the ring.
                for (const auto& [rgb, count] : ColourCounts(picture, graphic.box))
                    counts[rgb] -= count;
                const auto most = std::max_element(counts.begin(), counts.end(),
                                                   [](const auto& a, const auto& b) { return a.second < b.second; });
                // No count is left when the ring lies wholly outside the picture, as with a
                // graphic that fills it. There is then nothing to compare with.
                if (most == counts.end() || most->second <= 0)
                    continue;
                behind = QColor(most->first);
            }
            if (!colour.isValid()) {
                // Its own: the largest group of colours inside that is not
                // what lies behind.
                for (const auto& [rgb, count] : ColourGroups(ColourCounts(picture, graphic.box))) {
                    // The groups come largest first, so the first one unlike the ground is the
                    // graphic's main colour.
                    if (!SameColour(rgb, behind.rgb())) {
                        colour = QColor(rgb);
                        break;
                    }
                }
                // Nothing inside differs from the ground, so the graphic cannot be seen. Setting
                // both colours equal makes the ratio 1 and leads to a finding below.
                if (!colour.isValid())
                    colour = behind;
            }
        }
        const double ratio = ContrastRatio(colour, behind);
        if (ratio < kMinimumGraphicContrast)
            findings.push_back({screen,
                                graphic.owner,
                                {},
                                QStringLiteral("graphic contrast %1:1 below 3:1 (%2 on %3)")
                                    .arg(ratio, 0, 'f', 2)
                                    .arg(colour.name(), behind.name())});
        if (graphic.normal.isValid()) {
            const double normal = ContrastRatio(graphic.normal, behind);
            // Both are measured against the same ground. Where the normal colour reaches 4:1 the
            // alarm must reach 5:1, even though it has passed the limit of 3 above.
            if (ratio < kAlarmOverNormal * normal)
                findings.push_back({screen,
                                    graphic.owner,
                                    {},
                                    QStringLiteral("alarm contrast %1:1 under 1.25 times the normal colour's %2:1 "
                                                   "(%3 and %4 on %5)")
                                        .arg(ratio, 0, 'f', 2)
                                        .arg(normal, 0, 'f', 2)
                                        .arg(colour.name(), graphic.normal.name(), behind.name())});
        }
    }
    return findings;
}

// Judges a window by its most common colour, taken as its face, so light texts and symbols on a
// dark window do not count against it. An empty picture gives no finding.
std::vector<Finding> CheckNightWindow(const QString& screen, const QString& owner, const QImage& picture)
{
    const std::vector<std::pair<QRgb, int>> counts = ColourCounts(picture, picture.rect());
    if (counts.empty())
        return {};
    const QColor face(counts.front().first);
    if (Drawing::TextContrast::LuminanceOfArgb(face.rgb()) < Drawing::ColorDifference::kDarkGroundLuminance)
        return {};
    return {{screen, owner, {}, QStringLiteral("a light window at night (its face %1)").arg(face.name())}};
}

std::vector<ShownPage> WebPages(QWidget& window)
{
    std::vector<ShownPage> pages;
    for (QWidget* view : window.findChildren<QWidget*>()) {
        // The suite does not link the browser engine: its view by class.
        // The view's page is drawn by a child that covers the whole view.
        if (view->window() != &window || !view->inherits("QWebEngineView") || !view->isVisibleTo(&window)
            || view->width() <= 0 || view->height() <= 0
            || !window.rect().intersects(InWindow(*view, window, view->rect())))
            continue;
        // The view is drawn into a picture of its own, so the page is judged without the widgets
        // round it and no window coordinates are needed.
        pages.push_back({OwnerName(*view), view->grab().toImage()});
    }
    return pages;
}

// Uses the mean over the page and not its most common colour, so a mainly dark page with large
// light parts is found as well. White on 30 percent of a black page gives 0.3, which is over the
// limit.
std::vector<Finding> CheckNightWebPages(const QString& screen, const std::vector<ShownPage>& pages)
{
    std::vector<Finding> findings;
    for (const ShownPage& page : pages) {
        const QImage& picture = page.picture;
        if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
            continue;
        double sum = 0.0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                sum += QColor(picture.pixel(x, y)).lightnessF();
        }
        // The number of pixels is worked out in floating point, so a very large picture cannot
        // overflow an int. Its sides were tested above, so it is not zero.
        const double mean = sum / (static_cast<double>(picture.width()) * picture.height());
        if (mean >= kNightPageLightness)
            findings.push_back({screen,
                                page.owner,
                                {},
                                QStringLiteral("a light web page at night (mean lightness %1 %)")
                                    .arg(static_cast<int>(mean * 100.0 + 0.5))});
    }
    return findings;
}

std::vector<Finding> CheckWindow(const QString& screen, const QWidget& window)
{
    std::vector<Finding> findings;
    const QString title = window.windowTitle();
    const QString program = QCoreApplication::applicationName();
    // Besides an empty title, one that is just the application's name in small letters counts as
    // not set. Where the name itself is all in small letters, an equal title is accepted by this
    // test.
    if (title.trimmed().isEmpty() || title == QStringLiteral("Qt")
        || (!program.isEmpty() && title == program.toLower() && title != program))
        findings.push_back({screen, OwnerName(window), title, QStringLiteral("window title not set by the program")});
    else if (title == QStringLiteral("zentavial"))
        findings.push_back(
            {screen, OwnerName(window), title, QStringLiteral("window titled with the program file name")});
    // A window without a screen of its own is measured against the primary one. With no screen at
    // all, the place is not checked.
    const QScreen* shownOn = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (shownOn != nullptr) {
        // The available area leaves out what the desktop keeps for itself, such as a task bar. The
        // frame includes the title bar, so a window whose title bar is pushed off the top is
        // reported even if its contents show.
        const QRect available = shownOn->availableGeometry();
        const QRect frame = window.frameGeometry();
        if (!available.contains(frame))
            findings.push_back({screen, OwnerName(window), title,
                                QStringLiteral("window at %1,%2 %3x%4 outside the screen %5x%6")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())
                                    .arg(available.width())
                                    .arg(available.height())});
    }
    return findings;
}

std::vector<Finding> CheckWindowPlace(const QString& screen, const QWidget& window, const std::vector<QRect>& keepClear)
{
    std::vector<Finding> findings;
    const QString title = window.windowTitle();
    // Goes up the whole chain of parents and reports the nearest one that is hidden; the others
    // would say the same again.
    for (const QWidget* owner = window.parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
        if (!owner->isVisible()) {
            findings.push_back(
                {screen, OwnerName(window), title,
                 QStringLiteral("window still shown for %1, which is no longer shown").arg(OwnerName(*owner))});
            break;
        }
    }
    const QRect frame = window.frameGeometry();
    for (const QRect& clear : keepClear) {
        // Unlike CheckBoxesClear, this allows no slack: one shared pixel counts. Frames are in
        // global coordinates, so the areas to keep clear must be too.
        if (frame.intersects(clear)) {
            findings.push_back({screen, OwnerName(window), title,
                                QStringLiteral("window over the alarm line or the bottom bar's buttons (%1,%2 %3x%4)")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())});
            break;
        }
    }
    return findings;
}

std::vector<Finding> CheckColumns(const QString& screen, QWidget& window)
{
    std::vector<Finding> findings;
    const QScreen* shownOn = window.screen();
    // Without a screen the room is 0. No column can then be widened within it, so nothing is
    // reported.
    const int room = shownOn != nullptr ? shownOn->availableGeometry().width() : 0;
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        QHeaderView* header = nullptr;
        // A tree with a hidden header is no table either, so its header stays null and the view is
        // skipped.
        if (auto* tree = qobject_cast<QTreeView*>(view); tree != nullptr && !tree->isHeaderHidden())
            header = tree->header();
        else if (auto* table = qobject_cast<QTableView*>(view))
            header = table->horizontalHeader();
        if (header == nullptr || !view->isVisible() || !header->isVisible() || view->model() == nullptr)
            continue;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column) || header->sectionSize(column) <= 0)
                continue;
            // The wider of the heading and the contents decides. A column needing 120 and having
            // 90 lacks 30: in a window 1000 wide on a screen with room for 1280 that is reported,
            // in one 1260 wide it is not, as the window has nowhere to grow.
            const int needed = std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column));
            const int missing = needed - header->sectionSize(column);
            if (missing <= kFitSlackPx)
                continue;
            // Cut where the window could still grow by what the column lacks.
            if (window.frameGeometry().width() + missing > room)
                continue;
            findings.push_back({screen, OwnerName(*view),
                                view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                                QStringLiteral("column cut in a window that could widen it (needs %1, has %2)")
                                    .arg(needed)
                                    .arg(header->sectionSize(column))});
        }
    }
    return findings;
}

QString Describe(const std::vector<Finding>& findings)
{
    QString text;
    for (const Finding& finding : findings)
        text += QStringLiteral("%1: %2 \"%3\": %4\n").arg(finding.screen, finding.owner, finding.text, finding.rule);
    return text;
}

// Gives a finding a key that stays the same from run to run while live values, sizes and ratios
// change. Screen and owner go in unchanged, digits included.
QString StableKey(const Finding& finding)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    static const QRegularExpression ruleEnd(QStringLiteral("[0-9(]"));
    // A live value comes padded to its field's width: the padding is not its text.
    QString text = finding.text.trimmed();
    // Each run of digits becomes one mark, so "Tank 12: 3.5" and "Tank 12: 47.25" both give "Tank
    // #: #.#".
    text.replace(digits, QStringLiteral("#"));
    // The rule is cut at its first digit or bracket, where the measured part starts. "contrast
    // 3.20:1 below 4.5:1" leaves "contrast", and a cut text's rule ends before "(needs". A new
    // rule should therefore put what tells it from others ahead of its numbers.
    const qsizetype end = finding.rule.indexOf(ruleEnd);
    const QString rule = (end < 0 ? finding.rule : finding.rule.left(end)).trimmed();
    return finding.screen + QStringLiteral(" | ") + finding.owner + QStringLiteral(" | ") + text + QStringLiteral(" | ")
        + rule;
}

} // namespace ScreenChecks
