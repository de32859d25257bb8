/*
 * Puts a tank table from a workbook over its primitive as a grid and has the grid mark the current
 * reading. The constructor parses the page's settings and calls CreateGrid, which builds the
 * reader and the grid, sets font, size, colours and file, then fills and shows it. Refresh later
 * reads two channels, scales them by their kinds and passes them on for highlighting. Position,
 * size and font take the graph's zoom at creation. Without a window, an element or settings no
 * grid exists, and Refresh does nothing.
 */
#include "MimicServer/CMOTankTableGrid.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/MimicDataSource.h"
#include "MimicServer/MimicTextLegibility.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "diagnostics/CExcelRead_ADO.h"
#include "diagnostics/CGridTT.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

QColor FromColorRef(uint32_t color)
{
    // Red lies in the lowest byte: 0x00FFFF is red 255, green 255, blue 0, which is yellow.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                  static_cast<int>(color >> 16 & 0xFF));
}

// Pages name workbooks with or without a folder; only the name counts.
std::u16string WorkbookBaseName(const std::u16string& name)
{
    const std::size_t cut = name.find_last_of(u"/\\");
    std::u16string base = cut == std::u16string::npos ? name : name.substr(cut + 1);
    // What follows the last slash of either kind: "Tables\T1.xls" gives "T1.xls". "." and ".."
    // name folders, not workbooks, and become empty.
    return base == u"." || base == u".." ? std::u16string() : base;
}

} // namespace

CMOTankTableGrid::CMOTankTableGrid()
    : CMimicObject(u"TK")
{}

CMOTankTableGrid::CMOTankTableGrid(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"TK", page, primitive)
{
    _colors = {0, 0xFFFFFF, 0, 0xC0C0C0, 0x00FFFF, 0xC0C0C0, kDefaultBorderColor};
    std::u16string source = DataSourceOf(primitive);
    if (source.empty())
        return;
    _levelChannel = ReadNextInt(source);
    _levelKind = ReadNextInt(source);
    _secondChannel = ReadNextInt(source);
    _secondKind = ReadNextInt(source);
    _gridWidth = ReadNextDouble(source);
    _gridHeight = ReadNextDouble(source);
    std::u16string workbook;
    ReadNextField(workbook, source);
    _workbook = WorkbookBaseName(workbook);
    for (std::size_t slot = 0; slot < 6; ++slot)
        _colors[slot] = static_cast<uint32_t>(ReadNextInt(source));
    ReadNextField(_font, source);
    std::replace(_font.begin(), _font.end(), u'$', u'@');
    // The border colour comes after the font, as an optional last field, and not with the other
    // six; an older position in the list would shift the font.
    _colors[6] = source.empty() ? kDefaultBorderColor : static_cast<uint32_t>(ReadNextInt(source));
    // The suffixes keep the two channels' texts apart under one object name; channel 0 means none.
    if (_levelChannel != 0)
        RegisterChannelTexts(context, GetName() + u"#0", _levelChannel, false);
    if (_secondChannel != 0)
        RegisterChannelTexts(context, GetName() + u"#1", _secondChannel, false);
    CreateGrid();
}

CMOTankTableGrid::~CMOTankTableGrid()
{
    // Before the reader it reads with.
    delete _grid.data();
}

CMimicObject* CMOTankTableGrid::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOTankTableGrid(page, primitive, context);
}

CGridTT* CMOTankTableGrid::Grid() const { return _grid.data(); }

void CMOTankTableGrid::ShowMarkApart(std::array<uint32_t, 7>& shown)
{
    using Drawing::TextContrast;
    // Swaps the red and blue bytes and sets full alpha; refOf reverses it.
    const auto argbOf
        = [](uint32_t ref) { return 0xFF000000u | ((ref & 0xFFu) << 16) | (ref & 0xFF00u) | ((ref >> 16) & 0xFFu); };
    const auto refOf = [](uint32_t argb) { return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu); };
    const auto at = [&](uint32_t ref, double luminance) {
        return refOf(TextContrast::ArgbAtLuminance(argbOf(ref), std::clamp(luminance, 0.0, 1.0)));
    };
    const auto luminance = [](uint32_t ref) { return TextContrast::LuminanceOfColorRef(ref); };
    constexpr double kFlare = 0.05;
    // A little over 3:1, so that rounding to whole channels keeps it.
    constexpr double kApart = TextContrast::kMinGraphicRatio + 0.05;
    // The contrast ratio is (lighter + 0.05) / (darker + 0.05), solved here for one side. From
    // cells of luminance 0.1 the lighter mark lies at 3.05 * 0.15 - 0.05 = 0.4075.
    const auto lighterThan = [&](double of) { return kApart * (of + kFlare) - kFlare; };
    const auto darkerThan = [&](double of) { return (of + kFlare) / kApart - kFlare; };
    // The lightest background white text reads on at 4.5:1.
    const double whiteReads = (1 + kFlare) / MimicTextLegibility::kMinTextRatio - kFlare - 0.005;

    const uint32_t cell = shown[CGridTT::kCellBackground];
    const uint32_t mark = shown[CGridTT::kHighlightBackground];
    const uint32_t text = shown[CGridTT::kCellText];
    struct Choice {
        uint32_t cell;
        uint32_t mark;
    };
    // The mark is the reading: it is told 3:1 from the cells, lighter or
    // darker; where the cells are of a middle lightness no text reads on both
    // such colours, and the cells are darkened until white text does.
    std::vector<Choice> choices{{cell, mark}};
    // Candidates run from the least change to the greatest, and the first that reads wins. A
    // lighter mark is offered only if its luminance fits under 1, a darker one only if it is not
    // below 0: cells at 0.5 allow just the darker, at about 0.13.
    const double cellLuminance = luminance(cell);
    if (lighterThan(cellLuminance) <= 1)
        choices.push_back({cell, at(mark, lighterThan(cellLuminance))});
    if (darkerThan(cellLuminance) >= 0)
        choices.push_back({cell, at(mark, darkerThan(cellLuminance))});
    // For those cells at 0.5, white gives 1.9:1 on the cells and black 3.6:1 on the darker mark,
    // so neither serves both. Darkened to about 0.178 the cells carry white, and so does the mark,
    // which lies darker still.
    if (cellLuminance > whiteReads) {
        const uint32_t darkened = at(cell, whiteReads);
        choices.push_back({darkened, at(mark, darkerThan(luminance(darkened)))});
    }
    for (const Choice& choice : choices) {
        if (MimicTextLegibility::Ratio(choice.mark, choice.cell) < TextContrast::kMinGraphicRatio)
            continue;
        // The text as it is, mended in its hue, else white or black.
        uint32_t mended = text;
        // Mending for the mark can undo the mending for the cells, so the result is tested on both
        // again below.
        for (const uint32_t on : {choice.cell, choice.mark}) {
            if (MimicTextLegibility::Ratio(mended, on) < MimicTextLegibility::kMinTextRatio)
                mended = MimicTextLegibility::LegibleOn(mended, on);
        }
        for (const uint32_t reads : {text, mended, 0xFFFFFFu, 0x000000u}) {
            if (MimicTextLegibility::Ratio(reads, choice.cell) >= MimicTextLegibility::kMinTextRatio
                && MimicTextLegibility::Ratio(reads, choice.mark) >= MimicTextLegibility::kMinTextRatio) {
                shown[CGridTT::kCellBackground] = choice.cell;
                shown[CGridTT::kHighlightBackground] = choice.mark;
                shown[CGridTT::kCellText] = reads;
                return;
            }
        }
    }
    // No pair had a text readable on both. The cells and the mark keep their colours, and the text
    // is mended for the cells alone.
    if (MimicTextLegibility::Ratio(text, cell) < MimicTextLegibility::kMinTextRatio)
        shown[CGridTT::kCellText] = MimicTextLegibility::LegibleOn(text, cell);
}

double CMOTankTableGrid::ScaleByKind(double value, int32_t kind)
{
    // Kinds 0 to 6 are the powers of ten from -3 to 3; kind 3 and unknown kinds leave the value as
    // it is. A reading of 12500 with kind 0 becomes 12.5.
    switch (kind) {
    case 0:
        return value / 1000;
    case 1:
        return value / 100;
    case 2:
        return value / 10;
    case 4:
        return value * 10;
    case 5:
        return value * 100;
    case 6:
        return value * 1000;
    default:
        return value;
    }
}

void CMOTankTableGrid::CreateGrid()
{
    LxGraph* graph = _primitive != nullptr ? _primitive->graph() : nullptr;
    QWidget* parent = graph != nullptr ? graph->window() : nullptr;
    LxElement* first = _primitive != nullptr ? _primitive->firstElement() : nullptr;
    if (parent == nullptr || first == nullptr || _grid != nullptr)
        return;
    const double zoom = graph->zoom();
    _reader = std::make_unique<CExcelRead_ADO>();
    _grid = new CGridTT(*_reader, parent);
    if (!_font.empty()) {
        std::u16string family = u"MS Sans Serif";
        int32_t size = 8;
        int32_t weight = 400;
        int32_t italic = 0;
        int32_t charset = 0;
        ParseX11FontName(_font, family, size, weight, italic, charset);
        // A small zoom could round the size to 0, so 1 is the least.
        _grid->SetFont(QString::fromStdU16String(family), std::max(1, static_cast<int>(std::lround(size * zoom))));
    }
    _grid->SetScale(_gridWidth * zoom, _gridHeight * zoom);
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    first->absolutePosition(&x, &y, &width, &height);
    _grid->Create(QRect(static_cast<int>(std::lround(x * zoom)), static_cast<int>(std::lround(y * zoom)),
                        static_cast<int>(std::lround(width * zoom)), static_cast<int>(std::lround(height * zoom))));
    CMOClientEditorInterface facade;
    std::array<uint32_t, std::tuple_size_v<decltype(_colors)>> shown{};
    for (std::size_t kind = 0; kind < _colors.size(); ++kind)
        shown[kind] = facade.GetSchemeColor(_colors[kind]);
    // A dimmed scheme darkens texts and their backgrounds alike: the texts
    // are made to read on both backgrounds a cell can have, hue kept.
    const auto mend = [&shown](std::size_t kind, std::size_t on) {
        if (MimicTextLegibility::Ratio(shown[kind], shown[on]) < MimicTextLegibility::kMinTextRatio)
            shown[kind] = MimicTextLegibility::LegibleOn(shown[kind], shown[on]);
    };
    // Runs on the colours after the scheme, since the scheme can change their contrast, and before
    // any reaches the grid.
    ShowMarkApart(shown);
    mend(CGridTT::kHeadingText, CGridTT::kHeadingBackground);
    for (std::size_t kind = 0; kind < shown.size(); ++kind)
        _grid->SetColor(FromColorRef(shown[kind]), static_cast<int>(kind));
    _grid->ApplyCellStyle();

    std::u16string folder;
    if (!facade.GetGroupLogPath(3, folder) || folder.empty()) {
        // Fallback when the group gives no path: data folder "D:\Data" becomes "D:/Data/Tank
        // Tables/" once the slashes are turned. No data folder leaves the path empty.
        const std::u16string data = facade.GetFolderPath(1);
        const bool separated = !data.empty() && (data.back() == u'/' || data.back() == u'\\');
        folder = data.empty() ? std::u16string() : data + (separated ? u"" : u"/") + u"Tank Tables/";
    }
    std::replace(folder.begin(), folder.end(), u'\\', u'/');
    _folder = folder;
    // Folder and file name go in before FillGrid, and the rows are fitted after it, when the table
    // is in the grid.
    _grid->SetFolder(QString::fromStdU16String(_folder));
    _grid->SetFileName(QString::fromStdU16String(_workbook));
    _grid->FillGrid();
    // Whole rows above the view's bottom edge: below it lie the bottom bars.
    _grid->FitWholeRows(parent->height() - _grid->y());
    _grid->show();
}

bool CMOTankTableGrid::Refresh(MimicRefreshContext* context, bool)
{
    if (_grid == nullptr || context == nullptr)
        return true;
    double level = 0;
    double second = 0;
    const bool levelRead = GetChannelDouble(context, _levelChannel, level) != 0;
    const bool secondRead = GetChannelDouble(context, _secondChannel, second) != 0;
    // One reading is enough to move the mark. With neither, it stays where the last good pass put
    // it.
    if (!levelRead && !secondRead)
        return true;
    _grid->HighlightCurrentValue(ScaleByKind(level, _levelKind), ScaleByKind(second, _secondKind));
    return true;
}
