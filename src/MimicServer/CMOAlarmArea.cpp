/*
 * Builds a table of named text and rectangle elements on a page's graph and keeps it filled from a
 * CMOAlarm window on an alarm list. The constructor reads the layout from the primitive's data
 * source and builds the cells once; from then on, code finds a cell by its name, such as "TAG:03".
 * Refresh fetches, then walks the source's cursor and the table rows in step, because the source's
 * text getters answer for the cursor's row. Scrolling only moves the source's first index, which
 * the next fetch picks up. Mouse positions arrive in pixels and are divided by the zoom before
 * they meet the layout.
 */
#include "MimicServer/CMOAlarmArea.h"

#include "Loox/LxChart.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "Loox/LxQtTextMetrics.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/MimicDataSource.h"
#include "MimicServer/MimicTextLegibility.h"

#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

// Hands presses and drags on the scroll column to the area.
class CMOAlarmAreaInteractor : public LxSimpleInteractor {
public:
    CMOAlarmAreaInteractor(LxGraph* graph, LxSimpleContainer* area, CMOAlarmArea& owner)
        : LxSimpleInteractor(graph, area)
        , _owner(owner)
    {}
    // Only types 0 and 3 are handled, as press and drag. The x position is dropped because the
    // container handed to the base class covers just the scroll column.
    void event(int type, int, double, double y, int) override
    {
        if (type == 0)
            _owner.ScrollClick(y);
        else if (type == 3)
            _owner.ScrollDrag(y);
    }

private:
    CMOAlarmArea& _owner;
};

namespace {

// Relative widths in Column order, 720 in all. Dividing by _widthScale turns them into page units,
// so a scale of 2 makes the 50 of TAG 25 units wide. The arrays of names and captions below must
// keep the same order.
constexpr std::array<double, 11> kBaseWidths = {50, 40, 50, 50, 55, 200, 60, 30, 105, 30, 50};
// The low limit's share of the 105 units of LIMITS; the high limit gets the remaining 53.
constexpr double kLowLimitWidth = 52;
constexpr const char* kColumnNames[]
    = {"TAG", "CHANNR", "DATE", "TIME", "REPORTTYPE", "DESCR", "VALUE", "UNITS", "LIMITS", "DT", "STATUS"};
// Caption item types of the header, column order.
constexpr std::array<int32_t, 11> kCaptions = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// The order is fixed by RowBackground and RowText: header text, then background and text of even
// rows, then background and text of odd rows. The fallback colours and _colors use the same
// indexes.
constexpr const char16_t* kColorItems[]
    = {u"Page.header.textcolor", u"Page.InfoLine.background", u"Page.InfoLine.textcolor",
       u"Page.InfoLineShaded.background", u"Page.InfoLineShaded.textcolor"};
constexpr std::array<uint32_t, 5> kFallbackColors = {0xFFFFFF, 0x303030, 0xFFFFFF, 0x404040, 0xFFFFFF};
constexpr double kMinRowHeight = 14;
constexpr int32_t kMinFontSize = 6;
// 8 points at 96 pixels an inch: smaller, the dimmed schemes' small glyphs
// ("%") no longer read.
constexpr double kLeastTextPixels = 8.0 * 96.0 / 72.0;
constexpr int32_t kDateColumn = 2;
constexpr int32_t kTimeColumn = 3;

// Gives "TAG:03" for TAG and row 3. Cells are both created and looked up through this name, and
// ApplyColorScheme takes the row number back out of it after the colon, so the format must stay
// the same in all three places.
std::string RowName(const char* column, int32_t row)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s:%02d", column, static_cast<int>(row));
    return name;
}

// Which columns carry a rectangle.
bool HasRect(int32_t column) { return column == 0 || column == 1 || column == 6 || column == 9 || column == 10; }

} // namespace

// With no page or primitive nothing is read or built, so _cells stays null and ApplyColorScheme
// and Element do nothing with it.
CMOAlarmArea::CMOAlarmArea()
    : CMimicObject(u"AA")
{}

// The order matters: colour items and data source first, then zoom and bounds, since
// CreateDefaultPrimitive works out columns, font and colours from all of them. That call is made
// during construction and so runs this class's own version.
CMOAlarmArea::CMOAlarmArea(CMimic* page, LxPrimitive* primitive, MimicRefreshContext*)
    : CMimicObject(u"AA", page, primitive)
{
    for (std::size_t i = 0; i < _items.size(); ++i)
        _items[i] = _facade.GetColorItem(kColorItems[i]);
    ReadDataSource();
    // Read once, with 1 standing in for a missing or non-positive zoom, so the later divisions by
    // _zoom are sound.
    _zoom = page != nullptr && page->GetZoom() > 0 ? page->GetZoom() : 1;
    if (primitive != nullptr) {
        const LxBox box = primitive->bounds();
        _left = box.x;
        _top = box.y;
        _right = box.x + box.width;
        _bottom = box.y + box.height;
    }
    CreateDefaultPrimitive();
}

CMOAlarmArea::~CMOAlarmArea()
{
    // The interactor was given a raw pointer to the scroll area and a reference to this object, so
    // it has to go before either of them.
    _interactor.reset();
    _scrollArea.reset();
    for (const void* item : _items)
        _facade.ReleaseColorItem(item);
}

CMimicObject* CMOAlarmArea::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOAlarmArea(page, primitive, context);
}

// The fields are positional: each read takes the next one off the front of the local copy, so a
// read that is dropped or moved shifts the meaning of everything after it.
void CMOAlarmArea::ReadDataSource()
{
    std::u16string source = DataSourceOf(_primitive);
    // At least one row, since RowHeight divides by the row count when there is no header.
    _rows = std::max(ReadNextInt(source), 1);
    _header = ReadNextInt(source) != 0;
    _columns[kTag] = ReadNextInt(source) != 0;
    _columns[kTime] = ReadNextInt(source) != 0;
    _columns[kDescription] = ReadNextInt(source) != 0;
    _columns[kValue] = ReadNextInt(source) != 0;
    _columns[kUnits] = ReadNextInt(source) != 0;
    _columns[kLimits] = ReadNextInt(source) != 0;
    _columns[kDelay] = ReadNextInt(source) != 0;
    _columns[kStatus] = ReadNextInt(source) != 0;
    // Shown unless a longer source says otherwise further down. Date and channel work the other
    // way round and stay hidden unless a longer source turns them on.
    _columns[kReportType] = true;
    _fontName = "-*-Arial-regular-r-normal-*-%d-*-*-*-p-*-iso8859-1";
    // Tests the characters left over, not a number of fields. A short source ends here and keeps
    // the defaults for colours, font, list kind and scrolling.
    if (source.size() > 10) {
        _transparent = ReadNextInt(source) != 0;
        _focusVisible = ReadNextInt(source) != 0;
        _focusArea = ReadNextInt(source) != 0;
        _ownColors = ReadNextInt(source) != 0;
        const int32_t headerColor = ReadNextInt(source);
        // All five are read even when own colours are off, to keep the position in the source.
        // They come as even background, odd background, header text, even text, odd text, which is
        // why the indexes below cross over.
        std::array<int32_t, 5> own{};
        for (int32_t& color : own)
            color = ReadNextInt(source);
        if (_ownColors) {
            _headerColor = _facade.GetSchemeColor(static_cast<uint32_t>(headerColor));
            // Header text, then even and odd rows in the variant in use.
            _colors[0] = _facade.GetSchemeColor(static_cast<uint32_t>(own[2]));
            _colors[1] = _facade.GetSchemeColor(static_cast<uint32_t>(own[0]));
            _colors[3] = _facade.GetSchemeColor(static_cast<uint32_t>(own[1]));
            _colors[2] = _facade.GetSchemeColor(static_cast<uint32_t>(own[3]));
            _colors[4] = _facade.GetSchemeColor(static_cast<uint32_t>(own[4]));
        }
        _group = ReadNextInt(source);
        std::u16string font;
        ReadNextField(font, source);
        if (!font.empty()) {
            std::replace(font.begin(), font.end(), u'$', u'@');
            _fontName = ToLooxText(font);
        }
        // A source that ends after the font leaves the report type column shown.
        if (!source.empty())
            _columns[kReportType] = ReadNextInt(source) != 0;
        _source.SetListKind(ReadNextInt(source));
        _scroll = ReadNextInt(source) != 0;
        _columns[kDate] = ReadNextInt(source) != 0;
        _columns[kChannel] = ReadNextInt(source) != 0;
        _statusColors = ReadNextInt(source) != 0;
        for (uint32_t& color : _statusColor)
            color = _facade.GetSchemeColor(static_cast<uint32_t>(ReadNextInt(source)));
    }
    if (_group > 0)
        _source.SetGroupBit(_group);
    // Made here and again in CreateDefaultPrimitive, because the name may still hold a "%d" that
    // is filled in there. A name without "-regular-" gives a bold name equal to the plain one.
    _boldFontName = _fontName;
    if (const auto at = _boldFontName.find("-regular-"); at != std::string::npos)
        _boldFontName.replace(at, 9, "-bold-");
}

// The header counts as 7/6 of a row, and 5 units stay free at the top. An area 205 high with a
// header and 10 rows gives 200 / 11.17, cut to 17. Cutting to whole units means the rows never run
// past the bottom edge.
double CMOAlarmArea::RowHeight() const
{
    const double rows = _header ? _rows + 7.0 / 6.0 : _rows;
    return std::trunc((_bottom - _top - 5) / rows);
}

// Needs the "%d" still in _fontName, because the replace throws without it. It therefore has to
// run before CreateDefaultPrimitive puts the size in.
int32_t CMOAlarmArea::RowFontSize(double rowHeight) const
{
    // Half the row, made smaller until a whole date and time fit their
    // columns (shortened, they tell the operator nothing), but not below 8
    // points on the screen: a date that would need less is shortened, in the
    // row's own size.
    int32_t size = std::max(kMinFontSize, static_cast<int32_t>(rowHeight / 2));
    // The 8 points are screen size, so the floor in page units falls as the zoom rises: 10.67
    // pixels give 11 at zoom 1 and 6 at zoom 2.
    const int32_t least
        = _zoom > 0 ? std::max(kMinFontSize, static_cast<int32_t>(std::ceil(kLeastTextPixels / _zoom))) : kMinFontSize;
    const std::pair<int32_t, const char*> samples[] = {{kDateColumn, "00-00-0000"}, {kTimeColumn, "00:00:00.0"}};
    for (const auto& [column, sample] : samples) {
        if (!_columns[column])
            continue;
        // The same 2 units that addText leaves free at the right of a cell, so the sample is
        // measured against the width the text will really get.
        const double room = kBaseWidths[column] / _widthScale - 2;
        // Copied in: clang 14 cannot capture a structured binding itself.
        const auto width = [this, text = sample](int32_t fontSize) {
            std::string name = _fontName;
            name.replace(name.find("%d"), 2, std::to_string(fontSize));
            return QFontMetricsF(LxMakeFont(LxParseFontName(name))).horizontalAdvance(QString::fromLatin1(text));
        };
        // The time sample starts from the size the date left, so the result suits both. A row of
        // 30 units at zoom 1 starts at 15 and can shrink to 11; a row of 17 starts at 8, already
        // under the floor, and is not shrunk at all.
        int32_t fitted = size;
        while (fitted > least && width(fitted) > room)
            --fitted;
        if (width(fitted) <= room)
            size = fitted;
    }
    return size;
}

// The header's height is cut to whole units just as the row height is: rows of 17 put the first
// row 5 + 19 = 24 units below the top. Acknowledge uses the same value, so clicks and cells agree.
double CMOAlarmArea::RowTop() const
{
    const double h = RowHeight();
    return _top + 5 + (_header ? std::trunc(7.0 / 6.0 * h) : 0);
}

bool CMOAlarmArea::CreateDefaultPrimitive()
{
    // Nothing is marked as built until a graph is there, so a call that came too early can be
    // repeated. After a successful build each further call returns false and adds no second set of
    // cells.
    if (_built || _primitive == nullptr || Page() == nullptr || Page()->Graph() == nullptr)
        return false;
    _built = true;
    LxGraph* graph = Page()->Graph();
    // Starts at 4 to leave a margin around the columns.
    double used = 4;
    for (int32_t c = 0; c < kColumns; ++c)
        if (_columns[c])
            used += kBaseWidths[c];
    const double width = (_right - _left) - (_scroll ? kScrollWidth : 0);
    // Base units per page unit: 424 used units over a width of 848 give 0.5, and a 50-unit column
    // becomes 100 wide.
    _widthScale = width > 0 ? used / width : 1;
    // Rows are dropped until each is at least 14 high. With 200 usable units and a header, 20
    // requested rows come down to 13, since 200 / 14.17 still gives 14. One row is kept however
    // low the area is.
    while (_rows > 1 && RowHeight() < kMinRowHeight)
        --_rows;
    // The source's record arrays hold kMaxRows entries. The cap comes before SetPageSize and
    // before the height is taken, so fetch, layout and hit test share one row count.
    _rows = std::min(_rows, CMOAlarm::kMaxRows);
    _source.SetPageSize(_rows);
    const double h = RowHeight();
    // The page's own font name is taken as it stands.
    if (const auto at = _fontName.find("%d"); at != std::string::npos)
        _fontName.replace(at, 2, std::to_string(RowFontSize(h)));
    _boldFontName = _fontName;
    if (const auto at = _boldFontName.find("-regular-"); at != std::string::npos)
        _boldFontName.replace(at, 9, "-bold-");

    std::vector<LxPrimitive*> members;
    LxRect* focusArea = LxRect::create(graph, "FocusArea", _left + 1, _top + 1, _right - _left - 2, _bottom - _top - 2);
    focusArea->element()->show(_focusArea ? 1 : 0);
    focusArea->element()->foreground(RowText(0));
    members.push_back(focusArea);

    // maxWidth is given in pixels, hence the zoom; CellWidth divides it out again. The font name
    // must be complete by now, as each cell is created with it.
    auto addText = [&](const std::string& name, double x, double y, double w) {
        LxText* text = LxText::create(graph, name.c_str(), x, y, "", _fontName.c_str());
        text->element()->maxWidth(std::max(0.0, (w - 2) * _zoom));
        text->element()->wrapWords(0);
        text->element()->editMultiLine(0);
        text->element()->allowResize(0);
        members.push_back(text);
        return text->element();
    };
    // Outline and fill share one colour, and ApplyColorScheme has to set both for that reason. A
    // transparent area still gets its rectangles, hidden, because PlaceText aligns texts against
    // them.
    auto addRect = [&](const std::string& name, double x, double y, double w, double hh, uint32_t background) {
        LxRect* rect = LxRect::create(graph, name.c_str(), x, y, std::max(w - 2, 0.1), hh);
        rect->element()->background(background);
        rect->element()->foreground(background);
        rect->element()->fillStyle(_transparent ? 0 : 2);
        rect->element()->lineWidth(6);
        rect->element()->show(_transparent ? 0 : 1);
        members.push_back(rect);
        return rect->element();
    };

    const double rowsTop = RowTop();
    if (_header) {
        double x = _left + 2;
        const double top = _top + 5;
        for (int32_t c = 0; c < kColumns; ++c) {
            if (!_columns[c])
                continue;
            const double w = kBaseWidths[c] / _widthScale;
            // The named items' header is the shaded row's, which their header
            // text is chosen to read on; own colours bring their own pair.
            addRect(std::string(kColumnNames[c]) + "RECT", x, top + 3, w, h,
                    _ownColors ? _headerColor : RowBackground(1));
            LxElement* text = addText(kColumnNames[c], x, top + 2, w);
            text->foreground(RowText(-1));
            x += w;
        }
    }
    for (int32_t row = 0; row < _rows; ++row) {
        const double top = rowsTop + row * h;
        double x = _left + 2;
        for (int32_t c = 0; c < kColumns; ++c) {
            if (!_columns[c])
                continue;
            const double w = kBaseWidths[c] / _widthScale;
            if (c == kLimits) {
                // One header cell stands over two texts in each row. They have names of their own,
                // so the low and the high limit can be written and made bold separately.
                const double lowWidth = kLowLimitWidth / _widthScale;
                addText(RowName("LIMITSLOW", row), x, top + 4, lowWidth)->foreground(RowText(row));
                addText(RowName("LIMITSHIGH", row), x + lowWidth, top + 4, w - lowWidth)->foreground(RowText(row));
            } else {
                if (HasRect(c))
                    addRect(RowName((std::string(kColumnNames[c]) + "RECT").c_str(), row), x, top, w, h,
                            RowBackground(row));
                addText(RowName(kColumnNames[c], row), x, top + 4, w)->foreground(RowText(row));
            }
            x += w;
        }
        // By now x is the right end of the last column, so the frame spans the whole row. These
        // frames all share one name, and ApplyColorScheme tells their rows apart by counting them
        // in building order.
        LxRect* focus = LxRect::create(graph, "FOCUS", _left, top, std::max(x - _left, 0.1), h);
        focus->element()->background(RowBackground(row));
        focus->element()->foreground(RowBackground(row));
        focus->element()->fillStyle(0);
        focus->element()->lineWidth(1);
        focus->element()->show(!_transparent || _focusVisible ? 1 : 0);
        members.push_back(focus);
    }
    if (_scroll) {
        const double sx = _right - kScrollWidth;
        // The same height as RowTop, so the scroll column starts level with the first row.
        _scrollTop = _header ? _top + 5 + std::trunc(7.0 / 6.0 * h) : _top + 5;
        const double bottom = _bottom - 1;
        auto button = [&](const char* name, double y) {
            LxRect* rect = LxRect::create(graph, name, sx, y, kScrollWidth - 1, kScrollWidth - 1);
            rect->element()->background(0xC0C0C0);
            rect->element()->fillStyle(2);
            rect->element()->shadowThickness(1);
            members.push_back(rect);
        };
        button("BUTTONSCROLLUP", _scrollTop);
        LxRect* bar = LxRect::create(graph, "SCROLLBAR", sx, _scrollTop + kScrollWidth, kScrollWidth - 1,
                                     std::max(bottom - _scrollTop - 2 * kScrollWidth, 0.1));
        bar->element()->background(0x808080);
        bar->element()->fillStyle(2);
        members.push_back(bar);
        // Fills the track until UpdateScrollBar knows the totals.
        LxRect* thumb = LxRect::create(graph, "SCROLLBARVAR", sx + 2, _scrollTop + kScrollWidth, kScrollWidth - 5,
                                       bar->element()->rheight());
        thumb->element()->background(0xE0E0E0);
        thumb->element()->fillStyle(2);
        members.push_back(thumb);
        button("BUTTONSCROLLDOWN", bottom - kScrollWidth);
        LxLine* separator = LxLine::create(graph, "LINE", sx - 1, _top + 1, sx - 1, _bottom - 1);
        separator->element()->foreground(RowText(0));
        members.push_back(separator);
    }
    // The page's own rectangle stays the object's primitive: the view may
    // still hold it.
    _cells = LxGroup::create(graph, ToLooxText(GetName()).c_str(), members);
    if (_scroll) {
        _scrollArea = std::make_unique<LxSimpleContainer>(
            graph, LxBox{_right - kScrollWidth, _scrollTop, kScrollWidth, _bottom - _scrollTop}, false);
        _interactor = std::make_unique<CMOAlarmAreaInteractor>(graph, _scrollArea.get(), *this);
        _interactor->activate(1);
    }
    return true;
}

// Touches the status cells only and fetches nothing. It rewinds the cursor first and stops at the
// end of the list, so the empty rows below are left alone.
void CMOAlarmArea::SetFlashState(int32_t state)
{
    _source.SetFlashState(state);
    if (_primitive == nullptr || !_source.ResetCursor())
        return;
    // The status cell drawn as a refresh draws it: the same colours and the
    // same legibility in either phase.
    for (int32_t row = 0; row < _rows; ++row) {
        WriteStatus(row, false, true);
        if (!_source.NextRow())
            break;
    }
}

bool CMOAlarmArea::ApplyColorScheme()
{
    if (_cells == nullptr)
        return true;
    // The elements stand in the order they were built: the focus frame, the
    // header's rectangles and texts, each row's, a focus rectangle after
    // each row, the scroll column; only the scroll column keeps fixed
    // colours, which the view dims once.
    int32_t focusRow = 0;
    for (LxElement* element = _cells->firstElement(); element != nullptr; element = _cells->nextElement(element)) {
        const std::string_view name(element->name());
        const auto colon = name.find(':');
        // "TAGRECT:03" is tested as "TAGRECT", while a header name has no colon and is tested
        // whole. The colon is also what separates the header's STATUS cell, coloured here, from
        // the rows' status cells, which are skipped.
        const bool rect = name.substr(0, colon).ends_with("RECT");
        if (name == "FocusArea" || name == "LINE") {
            element->foreground(RowText(0));
        } else if (name == "FOCUS") {
            element->background(RowBackground(focusRow));
            element->foreground(RowBackground(focusRow));
            ++focusRow;
        } else if (name.starts_with("BUTTONSCROLL") || name.starts_with("SCROLLBAR")
                   || (colon != std::string_view::npos && name.starts_with("STATUS"))) {
            // The status cells are written afresh on every refresh.
            continue;
        } else if (colon == std::string_view::npos) {
            const uint32_t header = _ownColors ? _headerColor : RowBackground(1);
            element->foreground(rect ? header : RowText(-1));
            if (rect)
                element->background(header);
        } else {
            int32_t row = 0;
            std::from_chars(name.data() + colon + 1, name.data() + name.size(), row);
            element->foreground(rect ? RowBackground(row) : RowText(row));
            if (rect)
                element->background(RowBackground(row));
        }
    }
    return true;
}

LxElement* CMOAlarmArea::Element(const std::string& name) const
{
    return _cells != nullptr ? _cells->elementNamed(name.c_str()) : nullptr;
}

// Own colours were resolved when the data source was read, while a named item is asked on each
// call, so a new value of the item shows at the next drawing. Fallbacks serve only when the item
// is null.
uint32_t CMOAlarmArea::RowBackground(int32_t row) const
{
    const std::size_t index = row % 2 == 0 ? 1 : 3;
    if (_ownColors)
        return _colors[index];
    return _items[index] != nullptr ? _facade.GetColorItemValue(_items[index]) : kFallbackColors[index];
}

// A negative row means the header.
uint32_t CMOAlarmArea::RowText(int32_t row) const
{
    const std::size_t index = row < 0 ? 0 : (row % 2 == 0 ? 2 : 4);
    if (_ownColors)
        return _colors[index];
    return _items[index] != nullptr ? _facade.GetColorItemValue(_items[index]) : kFallbackColors[index];
}

// Unless changed is set, only the first compared bytes decide whether the cell is written. With
// 16, "12.5" against "12.7" is written and an equal text is left as it is. A count of 0 would make
// any two texts equal, so it is passed only together with changed.
void CMOAlarmArea::WriteText(const std::string& name, const std::u16string& text, std::size_t compared, bool changed)
{
    LxElement* element = Element(name);
    if (element == nullptr)
        return;
    const std::string narrow = ToLooxText(text);
    if (!changed && std::string(element->string()).compare(0, compared, narrow, 0, compared) == 0)
        return;
    element->string(FitCellText(*element, narrow, CellWidth(*element)).c_str());
}

// Hidden columns have no header element and are passed over. Captions are asked for on each
// refresh, so a changed caption appears without a rebuild.
void CMOAlarmArea::WriteHeader()
{
    for (int32_t c = 0; c < kColumns; ++c) {
        if (LxElement* element = Element(kColumnNames[c]))
            element->string(
                FitCellText(*element, ToLooxText(_facade.GetCaption(kCaptions[c])), CellWidth(*element)).c_str());
    }
}

double CMOAlarmArea::CellWidth(const LxElement& cell)
{
    // As the painter clips it: the most width over the graph's zoom.
    const LxPrimitive* primitive = cell.primitive();
    // A 50-unit cell at zoom 2 was given 96 pixels and comes back as 48 units. Without a graph the
    // answer is 0, which FitCellText takes as no limit.
    const double zoom = primitive != nullptr && primitive->graph() != nullptr ? primitive->graph()->zoom() : 0;
    return zoom > 0 ? cell.maxWidth() / zoom : 0;
}

std::string CMOAlarmArea::FitCellText(const LxElement& cell, const std::string& text, double width)
{
    if (width <= 0)
        return text;
    const QFontMetricsF metrics(LxMakeFont(cell.font()));
    QString shown = QString::fromUtf8(text);
    if (metrics.horizontalAdvance(shown) <= width)
        return text;
    const QString sign = QStringLiteral("...");
    // Drops one character at a time and trims spaces before adding the dots, so a cut at a word's
    // end gives "PUMP..." and not "PUMP ...". When not even one character fits, the dots are
    // returned although they may be too wide.
    while (!shown.isEmpty()) {
        shown.chop(1);
        const QString trimmed = shown.trimmed();
        if (metrics.horizontalAdvance(trimmed + sign) <= width || trimmed.isEmpty())
            return (trimmed + sign).toStdString();
    }
    return sign.toStdString();
}

// Alignment 0 centres the text in its rectangle, other values set it to the right. With a
// rectangle at 100 that is 48 wide and a text 30 wide, diff is -18, giving 109 or 118. The name
// must hold a colon, and the text must be written first because its own width is measured.
void CMOAlarmArea::PlaceText(const std::string& name, int32_t alignment)
{
    const auto colon = name.find(':');
    const std::string column = name.substr(0, colon);
    const std::string rectName = column + "RECT" + name.substr(colon);
    LxElement* text = Element(name);
    LxElement* rect = Element(rectName);
    if (text == nullptr || rect == nullptr)
        return;
    const double diff = text->rwidth() - rect->rwidth();
    text->rx(alignment == 0 ? rect->rx() - diff / 2 : rect->rx() - diff);
}

// The source's cursor must stand on this same row. Rows past the end of the list are rewritten
// even when nothing changed, so that no text of a longer list is left behind; otherwise only
// value, limits and status are looked at again.
void CMOAlarmArea::WriteRow(int32_t row, bool changed)
{
    const bool past = row >= _source.Count();
    const bool rewrite = changed || past;
    if (rewrite) {
        WriteText(RowName("TAG", row), _source.Tag(), 0, true);
        WriteText(RowName("CHANNR", row), _source.Channel(), 0, true);
        WriteText(RowName("DATE", row), _source.Date(), 0, true);
        WriteText(RowName("TIME", row), _source.Time(), 0, true);
        WriteText(RowName("REPORTTYPE", row), _source.ReportType(), 0, true);
        WriteText(RowName("DESCR", row), _source.Description(), 0, true);
        WriteText(RowName("UNITS", row), _source.Units(), 0, true);
        WriteText(RowName("DT", row), _source.DelayTime(), 0, true);
        PlaceText(RowName("TAG", row), 0);
        PlaceText(RowName("CHANNR", row), 1);
        PlaceText(RowName("DT", row), 0);
    }
    WriteText(RowName("VALUE", row), _source.Value(), 16, rewrite);
    PlaceText(RowName("VALUE", row), 1);
    CMOAlarm::LimitText low;
    CMOAlarm::LimitText high;
    _source.Limits(low, high);
    for (auto [name, limit] : {std::pair{"LIMITSLOW", &low}, std::pair{"LIMITSHIGH", &high}}) {
        // The font first: a bold limit is fitted as it is drawn.
        if (LxElement* element = Element(RowName(name, row)))
            element->fontName(limit->bold ? _boldFontName.c_str() : _fontName.c_str());
        WriteText(RowName(name, row), limit->shown ? limit->text : std::u16string(), 11, rewrite);
    }
    WriteStatus(row, past, rewrite);
}

void CMOAlarmArea::WriteStatus(int32_t row, bool past, bool rewrite)
{
    uint32_t background = RowBackground(row);
    uint32_t text = RowText(row);
    // Both colours go in as the row's own and come back as the source sets them, so they must hold
    // valid values before the call.
    const std::u16string status = _source.Status(background, text);
    if (_statusColors && !past) {
        // The clamp keeps the index within the four configured colours. An even code colours the
        // text and an odd one the block: code 2 sets the text to entry 2, code 3 the block to
        // entry 3.
        const int32_t code = std::clamp(_source.StatusCode(), 0, 3);
        if ((code & 1) == 0)
            text = _statusColor[code];
        else
            background = _statusColor[code];
    }
    // A block in a colour of its own (the flash of an alarm not
    // acknowledged) is the reading itself: a dimmed scheme darkens it with
    // its row until neither shows, so it keeps 3:1 from the row, hue kept.
    if (!_transparent && background != RowBackground(row))
        background = MimicTextLegibility::VisibleOn(background, RowBackground(row));
    WriteText(RowName("STATUS", row), status, 11, rewrite);
    PlaceText(RowName("STATUS", row), 0);
    if (LxElement* cell = Element(RowName("STATUS", row))) {
        // A channel that names no colour number gives black: its status
        // still reads on what lies behind it.
        uint32_t shown = _transparent ? background : text;
        const uint32_t behind = _transparent ? RowBackground(row) : background;
        if (MimicTextLegibility::Ratio(shown, behind) < MimicTextLegibility::kMinTextRatio)
            shown = MimicTextLegibility::LegibleOn(shown, behind);
        cell->foreground(shown);
    }
    if (LxElement* rect = Element(RowName("STATUSRECT", row))) {
        if (rect->background() != background)
            rect->background(background);
        if (rect->fillStyle() != 2 && !_transparent)
            rect->fillStyle(2);
        if (rect->lineWidth() != 6)
            rect->lineWidth(6);
    }
}

// The fetch comes first, since the scroll bar and the rows show what it brought in.
bool CMOAlarmArea::Refresh(MimicRefreshContext* context, bool force)
{
    if (_primitive == nullptr)
        return false;
    const uint64_t now = context != nullptr ? context->tickCount : 0;
    const bool changed = _source.Fetch(force, now);
    UpdateScrollBar(force);
    if (_header) {
        WriteHeader();
    }
    // An empty list that has not changed was already blanked. If it has just become empty, changed
    // is set and the loop below clears every row.
    if (!changed && _source.Count() == 0)
        return true;
    _source.ResetCursor();
    // Runs over all table rows and ignores what NextRow returns, unlike the loop in SetFlashState,
    // because the rows beyond the list have to be cleared too.
    for (int32_t row = 0; row < _rows; ++row) {
        WriteRow(row, changed);
        _source.NextRow();
    }
    if (Page() != nullptr && Page()->Graph() != nullptr)
        Page()->Graph()->refresh();
    return true;
}

// Skipped while total and first index are the same. The remembered values start at -1, so the
// first call gets through.
void CMOAlarmArea::UpdateScrollBar(bool force)
{
    if (!_scroll)
        return;
    const int32_t total = _source.Total();
    const int32_t first = _source.FirstIndex();
    if (!force && total == _lastTotal && first == _lastFirst)
        return;
    _lastTotal = total;
    _lastFirst = first;
    LxElement* bar = Element("SCROLLBAR");
    LxElement* thumb = Element("SCROLLBARVAR");
    if (bar == nullptr || thumb == nullptr)
        return;
    const double track = bar->rheight();
    double y = bar->ry();
    // The thumb mirrors the window on the list: with a track of 200, 100 alarms, 20 rows and a
    // first index of 50 it starts 100 units down and is 40 high. A list that fits on the page
    // fills the track.
    if (first != 0 && total > 0)
        y += static_cast<double>(first) / total * track;
    double height = total > _rows ? static_cast<double>(_rows) * track / total : track;
    thumb->ry(y);
    thumb->rheight(std::max(height, 0.1));
}

// The column has four zones: the end buttons move by a page, and the upper and lower half of the
// track by one row. Positions above or below the column leave the index unchanged.
void CMOAlarmArea::ScrollClick(double y)
{
    y /= _zoom;
    const double t = _scrollTop;
    const double b = _bottom;
    const int32_t page = _source.PageSize();
    const int32_t total = _source.Total();
    int32_t first = _source.FirstIndex();
    // The highest first index that still fills the page, or 0 when the list is shorter than a
    // page.
    const auto last = [&] { return std::max(total - page, 0); };
    if (y < t)
        return;
    if (y <= t + kScrollWidth) {
        first = std::max(first - page, 0);
    } else if (y <= (t + b) / 2) {
        if (first > 0)
            --first;
    } else if (y < b - kScrollWidth) {
        // With 100 alarms and a page of 20, index 79 moves to 80 and stays there, as 80 + 20 is no
        // longer below 100.
        first = first + page < total ? first + 1 : last();
    } else if (y <= b) {
        // Looks two pages ahead so that the last step lands on a full page: from 50 it goes to 70,
        // from 70 to 80.
        first = first + 2 * page < total ? first + page : last();
    }
    _source.SetFirstIndex(first);
}

void CMOAlarmArea::ScrollDrag(double y)
{
    y /= _zoom;
    const double t = _scrollTop;
    const double b = _bottom;
    const int32_t page = _source.PageSize();
    const int32_t total = _source.Total();
    // The 36 units are the two end buttons. Testing the remaining track here keeps the division
    // below from meeting zero, and a list that fits on the page has nothing to drag.
    if (y < t + kScrollWidth || y > b - kScrollWidth || page >= total || b - t - 36 <= 0)
        return;
    // The place in the track becomes an index in the list: halfway down a list of 100 gives 50.
    // The bottom of the track gives 100, held back to 80 for a page of 20.
    const double at = std::trunc((y - t - kScrollWidth) / (b - t - 36) * total);
    _source.SetFirstIndex(std::min(total - page, static_cast<int32_t>(at)));
}

// Reports the press as handled whether or not it met a row.
bool CMOAlarmArea::OnButtonDown(int32_t x, int32_t y)
{
    Acknowledge(x / _zoom, y / _zoom);
    return true;
}

void CMOAlarmArea::Acknowledge(double x, double y)
{
    const double right = _right - (_scroll ? 38 : 2);
    if (x < _left || x > right)
        return;
    const double h = RowHeight();
    const double top = RowTop();
    // A press above the rows must be turned away before the division, because the cast cuts
    // towards zero and would make a small negative result row 0.
    if (h <= 0 || y < top)
        return;
    // Rows count from the top of the page, not of the list: with rows of 17, a press 36 units
    // below the first row's top gives row 2.
    const int32_t row = static_cast<int32_t>((y - top) / h);
    if (row < _rows)
        _source.Acknowledge(row);
}

// The negative count asks for all shown rows at once. _rows is at least 1, so this cannot turn
// into 0, which would mean the first row alone.
bool CMOAlarmArea::AcknowledgeShownRows() { return _source.Acknowledge(-_rows); }
