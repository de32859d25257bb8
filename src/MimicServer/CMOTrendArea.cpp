/*
 * Draws a trend of up to twelve pens in the box of a "TA" primitive, with axes, curves and an
 * optional legend. The constructor reads colours and settings, creates the sample source and ends
 * in Rebuild, which makes the chart first because pens and legend need its grapher. Refresh then
 * takes a block of samples, moves the time window, empties the curves and fills them again. The
 * grapher gets plain pointers to axes and a legend owned here, so they are detached before they
 * are freed. Message boxes are posted to the event loop and may find the area gone.
 */
#include "MimicServer/CMOTrendArea.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMOTrendDlg.h"
#include "MimicServer/CMOTrendTime.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/MimicDataSource.h"
#include "Mimics/DrawingD2D/WindowsElements/ChartDrawingSupport.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"
#include "app/CZentavialApp.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

// The legend writes a pen's texts in its colour: each reads at 4.5:1 or
// more on a legend as dark as #202020, with room for the blended edges of
// small glyphs on a small screen.
constexpr std::array<uint32_t, 12> kDefaultPenColors = {0x8888FD, 0x00FF00, 0x00FFFF, 0xFFA1A1, 0xB59CCE, 0xFFFF00,
                                                        0xBF7FFF, 0xE893D2, 0x86B686, 0xB6B66F, 0x00B4B4, 0xFFFFFF};
// The chart kit's dashed line.
constexpr int kDashedCurve = 1;
constexpr const char* kRegularFont = "-*-Arial-regular-r-normal-*-%d-*-*-*-p-*-iso8859-1";
constexpr const char* kBoldFont = "-*-Arial-bold-r-normal-*-%d-*-*-*-p-*-iso8859-1";
// With a two-digit size the regular name comes to exactly 50 characters and the bold one to 47.
// With three digits the regular name loses its last character in FontName.
constexpr std::size_t kFontNameLength = 50;
constexpr std::size_t kLongFormRest = 10;
// The window ends' texts lie below the time axis's labels.
constexpr double kWindowEndsBelowBox = 22;
constexpr int32_t kDefaultFontSize = 12;

// A function-local static is set up on first use, so callers don't depend on the order in which
// other statics are initialised.
std::optional<CMOTrendArea::Services>& OverriddenServices()
{
    static std::optional<CMOTrendArea::Services> services;
    return services;
}

std::string FontName(const char* pattern, int32_t size)
{
    char name[96];
    std::snprintf(name, sizeof name, pattern, size);
    std::string text(name);
    if (text.size() > kFontNameLength)
        text.resize(kFontNameLength);
    return text;
}

std::filesystem::path ApplicationTrendFolder()
{
    CMOClientEditorInterface facade;
    std::u16string path;
    // The group log path is used as it comes. The folder path is only the fallback and gets its
    // closing slash here; if it is empty too, the result is an empty path.
    if (!facade.GetGroupLogPath(0, path) || path.empty()) {
        path = facade.GetFolderPath(0);
        if (path.empty())
            return {};
        path += u"/";
    }
    return std::filesystem::path(path);
}

// An override replaces the whole set; its members are not mixed with the application's. The reader
// is null when the application object is not an ITrendReader. The display functions stay unset
// here, and DisplayTime fills them in.
CMOTrendArea::Services CurrentServices()
{
    if (OverriddenServices())
        return *OverriddenServices();
    CMOTrendArea::Services services;
    services.dataHost.trendFolder = ApplicationTrendFolder;
    services.dataHost.reader = dynamic_cast<Drawing::ITrendReader*>(CMOClientEditorInterface::Application());
    services.dialog = RunTrendWindowDialog;
    services.message = ShowTrendWindowMessage;
    services.prompt = ShowTrendAreaPrompt;
    return services;
}

std::u16string Utf16(const std::string& text) { return FromLooxText(text.c_str()); }

} // namespace

// Affects later lookups only. The prompt is looked up when messages are shown, but the data host
// is copied when the data is created, and the dialog when a labelled time axis is built. Passing
// nullopt brings the application's services back.
void CMOTrendArea::SetServices(std::optional<Services> services) { OverriddenServices() = std::move(services); }

// Compares items as numbers, not as text: the list u" 3, -007," holds groups 3 and -7. An item is
// read when its closing comma is found. Spaces around it are dropped, but only digits may follow
// the sign, so u"- 7," matches nothing.
bool CMOTrendArea::ListsGroup(std::u16string_view list, int32_t group)
{
    std::size_t start = 0;
    for (std::size_t comma = list.find(u','); comma != std::u16string_view::npos; comma = list.find(u',', start)) {
        std::u16string_view item = list.substr(start, comma - start);
        start = comma + 1;
        while (!item.empty() && item.front() == u' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == u' ')
            item.remove_suffix(1);
        const bool negative = !item.empty() && item.front() == u'-';
        if (negative)
            item.remove_prefix(1);
        // Nine digits at most keep the sum below within int32_t, as the largest item is 999999999.
        // Empty or non-numeric items are passed over and the search goes on.
        if (item.empty() || item.size() > 9
            || !std::all_of(item.begin(), item.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
            continue;
        int32_t number = 0;
        for (const char16_t c : item)
            number = number * 10 + (c - u'0');
        if ((negative ? -number : number) == group)
            return true;
    }
    return false;
}

// Codes 0 to 10 are put together from several texts and the file name, with the group or the code
// added for some. Any other code is itself the number of the text to show, so code 10816 gives
// GetText(10816) alone.
std::u16string CMOTrendArea::MessageText(const CMOClientEditorInterface& facade, const TrendAreaMessage& message)
{
    const std::u16string file = Utf16(message.fileName);
    const std::u16string group = Utf16(std::to_string(message.group));
    const std::u16string code = Utf16(std::to_string(message.code));
    switch (message.code) {
    case 0:
    case 1:
        return facade.GetText(10833) + u" " + file + u" " + facade.GetText(10834) + u" " + group + u" "
            + facade.GetText(message.code == 0 ? 10854 : 10835);
    case 2:
        return facade.GetText(10836) + u" : " + file + u" " + facade.GetText(10838) + u" - \n" + facade.GetText(10816);
    default:
        break;
    }
    if (message.code >= 3 && message.code <= 10)
        return facade.GetText(10836) + u" : " + file + u" " + facade.GetText(10837) + u" " + code;
    return facade.GetText(message.code);
}

// ------------------------------------------------------------- construction

CMOTrendArea::CMOTrendArea()
    : CMimicObject(u"TA")
{}

// The order matters. ReadSettings overwrites the default colours where the source has its own and
// maps them through the scheme; CreateDefaultPrimitive needs the box, fonts and settings read
// there. Its result can be dropped, because Refresh calls Rebuild again while the pen count is
// below one.
CMOTrendArea::CMOTrendArea(CMimic* page, LxPrimitive* primitive, MimicRefreshContext*)
    : CMimicObject(u"TA", page, primitive)
{
    SetDefaultColors();
    ReadSettings();
    CreateDefaultPrimitive();
}

CMOTrendArea::~CMOTrendArea()
{
    DeleteLegend();
    _data.reset();
    ClearChart();
}

CMimicObject* CMOTrendArea::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOTrendArea(page, primitive, context);
}

// Colours are COLORREF values with red in the low byte, so 0x00FFFF is yellow. Both pen arrays
// start alike; ReadSettings later maps _penColors through the scheme and leaves _pagePenColors
// unmapped.
void CMOTrendArea::SetDefaultColors()
{
    _penColors = kDefaultPenColors;
    _pagePenColors = kDefaultPenColors;
    // The usual violet, lightened to read on the dark grapher and page.
    _timeLabelColor = 0xFA84CF;
    _grapherBackground = 0x000000;
    _grapherForeground = 0x373737;
    _legendBackground = 0;
    _legendText = 0;
    _axisText = 0;
    _limitColor = 0xFFFFFF;
    _tipBackground = 0x00FFFF;
    _tipText = 0;
}

LxElement* CMOTrendArea::Element(const char* name) const
{
    return _primitive != nullptr ? _primitive->elementNamed(name) : nullptr;
}

// Each read takes the next field off the front of source, so the order of these lines is the
// format: adding or swapping a read shifts the fields after it. With an empty source the settings
// keep their initial values, while colours, boxes and fonts are still set up.
void CMOTrendArea::ReadSettings()
{
    std::u16string source = DataSourceOf(_primitive);
    if (!source.empty()) {
        _settings.group = ReadNextInt(source);
        _settings.spanMinutes = ReadNextInt(source);
        _settings.valueMinimum = ReadNextDouble(source);
        _settings.valueMaximum = ReadNextDouble(source);
        _settings.limitLines = ReadNextInt(source);
        _settings.legendColumns = ReadNextInt(source);
        _settings.axisFlags = ReadNextInt(source);
        // Measured on what is left after seven fields: more than ten characters means that the
        // long form follows. A shorter rest is ignored.
        _settings.longForm = source.size() > kLongFormRest;
        if (_settings.longForm) {
            _settings.memory = ReadNextInt(source);
            _settings.transparentGrapher = ReadNextInt(source);
            _settings.transparentLegend = ReadNextInt(source);
            _grapherBackground = static_cast<uint32_t>(ReadNextInt(source));
            _legendBackground = static_cast<uint32_t>(ReadNextInt(source));
            _grapherForeground = static_cast<uint32_t>(ReadNextInt(source));
            _timeLabelColor = static_cast<uint32_t>(ReadNextInt(source));
            _legendText = static_cast<uint32_t>(ReadNextInt(source));
            _axisText = static_cast<uint32_t>(ReadNextInt(source));
            for (uint32_t& color : _pagePenColors)
                color = static_cast<uint32_t>(ReadNextInt(source));
            _penColors = _pagePenColors;
            // An optional last field: a source that ends after the twelve pen colours leaves the
            // span at its initial value.
            if (!source.empty())
                _settings.memorySpanSeconds = ReadNextInt(source);
            _legendTransparent = _settings.transparentLegend != 0;
        }
    }
    // Runs after the parsing so that defaults and the page's own colours are both mapped. The
    // results overwrite their inputs, so a second run would map colours already mapped.
    for (uint32_t& color : _penColors)
        color = _facade.GetSchemeColor(color);
    for (uint32_t* color : {&_timeLabelColor, &_grapherBackground, &_grapherForeground, &_legendBackground,
                            &_legendText, &_axisText, &_limitColor, &_tipBackground, &_tipText})
        *color = _facade.GetSchemeColor(*color);

    if (LxElement* box = Element("TRENDBOX")) {
        box->absolutePosition(&_trendBox.x, &_trendBox.y, &_trendBox.width, &_trendBox.height);
        // Cut to whole units, so a box 400.7 wide gives 400. The data, the time axis and the
        // capacity of the curves all use this width.
        _trendBoxWidth = static_cast<int32_t>(_trendBox.width);
    }
    LxElement* legendBox = Element("LEGENDBOX");
    const LxElement* description = Element("DESCR1");
    MakeFonts(description != nullptr && description->refSize() > 0 ? description->refSize() : kDefaultFontSize);
    if (legendBox != nullptr) {
        // The long form carries the legend's colours and writes them to the element. The short
        // form goes the other way and takes them from the element, replacing the mapped defaults.
        // Fill style 0 stands for transparent in both directions.
        if (_settings.longForm) {
            legendBox->foreground(_legendText);
            legendBox->background(_legendBackground);
            legendBox->fillStyle(_legendTransparent ? 0 : 2);
        } else {
            _legendText = legendBox->foreground();
            _legendBackground = legendBox->background();
            _legendTransparent = legendBox->fillStyle() == 0;
        }
        legendBox->absolutePosition(&_legendBox.x, &_legendBox.y, &_legendBox.width, &_legendBox.height);
    }
    _limitLinesShown = _settings.limitLines != 0;
    // Bits of axisFlags: 1 labels the time axis (tested in BuildChart), 2 labels the value axis, 4
    // puts the pens on a common scale. A value of 5 gives a labelled time axis and the common
    // scale, without value labels.
    _valueLabels = (_settings.axisFlags & 2) != 0;
    _commonScale = (_settings.axisFlags & 4) != 0;
    _fixedGroup = ListsGroup(_facade.GetFixTrendGroups(), _settings.group);
    if (_fixedGroup)
        _facade.SetConfigToolTarget(0, _settings.group);
}

// Fills in only the functions that the services left unset, so an override may replace one and
// keep the application's other. The time axis and its interactor are given what was current when
// the chart was built.
TrendDisplayTime CMOTrendArea::DisplayTime() const
{
    TrendDisplayTime display = CurrentServices().display;
    if (!display.local)
        display.local = [] { return CMOClientEditorInterface().IsLocalTimeDisplay(); };
    if (!display.toDisplay)
        display.toDisplay
            = [](std::chrono::sys_seconds moment) { return CMOClientEditorInterface().ToDisplayTime(moment); };
    return display;
}

// For size 12 the fonts are 12 regular, 13 bold and 14 regular.
void CMOTrendArea::MakeFonts(int32_t size)
{
    _font = FontName(kRegularFont, size);
    _boldFont = FontName(kBoldFont, size + 1);
    _largeFont = FontName(kRegularFont, size + 2);
}

// Fails for a prototype or when the page has no graph to draw in. The data object is created once
// and kept; a further call only goes back to the first pen page and rebuilds.
bool CMOTrendArea::CreateDefaultPrimitive()
{
    if (IsPrototype() || _page == nullptr || _page->Graph() == nullptr)
        return false;
    _penPage = 0;
    if (_data == nullptr) {
        const Services services = CurrentServices();
        CMOTrendData::Host host = services.dataHost;
        if (!host.trendFolder)
            host.trendFolder = ApplicationTrendFolder;
        host.pageRunning = _page->RunningFlag();
        _data = std::make_unique<CMOTrendData>(host,
                                               CMOTrendData::Settings{_settings.group, _settings.spanMinutes,
                                                                      _settings.memory, _settings.memorySpanSeconds},
                                               _trendBoxWidth, _penPage);
        const QLocaleFormats formats = SystemTrendFormats();
        _data->SetTimeFormats(CMOTrendTime::DateFormat(formats.order, formats.dateSeparator),
                              CMOTrendTime::TimeFormat(formats.timeSeparator));
    }
    return Rebuild();
}

// Returns false and leaves the chart as it was when there is no data or no pen. The cap of twelve
// matches the size of a pen page and of the colour arrays.
bool CMOTrendArea::Rebuild()
{
    _penCount = _data != nullptr ? _data->GetPenCount(_penPage) : -1;
    if (_penCount < 1)
        return false;
    _penCount = std::min(_penCount, 12);
    BuildChart();
    BuildPens();
    if (_settings.legendColumns != 0)
        BuildLegend();
    return true;
}

// The text is created in the graph and not owned here; ClearChart destroys it through the graph.
LxText* CMOTrendArea::MakeText(const char* name, double x, double y, const char* text, uint32_t color)
{
    LxText* label = LxText::create(_page->Graph(), name, x, y, text, _largeFont.c_str());
    label->element()->foreground(color);
    return label;
}

void CMOTrendArea::BuildChart()
{
    ClearChart();
    LxGraph* graph = _page->Graph();
    _grapher = std::make_unique<CMOTrendLxGrapher>(graph, &_facade, _trendBox, _limitLinesShown, _page->GetZoom(),
                                                   _commonScale, _valueLabels);
    _grapher->foreground(_grapherForeground);
    if (_settings.transparentGrapher != 0) {
        _grapher->fillStyle(0);
        _grapher->transparent(1);
    } else {
        _grapher->background(_grapherBackground);
        _grapher->fillStyle(2);
    }
    if (LxElement* trend = Element("TREND"))
        trend->show(0);
    // The grapher is handed plain pointers while this object owns both axes, so neither may be
    // freed before it is detached.
    _timeAxis = std::make_unique<CMOTrendTimeAxis>();
    _timeAxis->SetWidth(_trendBoxWidth);
    _timeAxis->SetDisplayTime(DisplayTime().toDisplay);
    _grapher->setXAxis(_timeAxis.get());
    _valueAxis = std::make_unique<CMOTrendValueAxis>();
    _grapher->setYAxis(_valueAxis.get());
    const LxBox& box = _trendBox;
    if ((_settings.axisFlags & 1) != 0) {
        // With memory set, the two window-end texts are left out; the interactor below is told of
        // the same setting.
        if (_settings.memory == 0) {
            // Under the time axis's labels, clear of them.
            _timeLeft = MakeText("TIMEL", box.x, box.y + box.height + kWindowEndsBelowBox, "BEGIN", _timeLabelColor);
            _timeRight = MakeText("TIMER", box.x + box.width - 25, box.y + box.height + kWindowEndsBelowBox, "END",
                                  _timeLabelColor);
        }
        _dateLeft = MakeText("DATEL", box.x + 10, box.y - 25, "", _axisText);
        _dateRight = MakeText("DATER", box.x + box.width - 80, box.y - 25, "", _axisText);
        _timeAxis->EnableLabels();
        _timeAxis->lineWidth(1);
        _timeAxis->fontName(_font.c_str());
        _timeAxis->foreground(_axisText);
        _timeAxis->options(LxAxis::kShowLabels | LxAxis::kShowTicks);
        // The strip under the box that the interactor works on, 20 wider than the box. The
        // interactor is given pointers to this strip, the data and the grapher, which is why
        // ClearChart frees it first.
        _axisZone = std::make_unique<LxSimpleContainer>(
            graph, LxBox{box.x, box.y + box.height, box.width + 20, CMOTrendLxHAxisInteractor::kZoneHeight}, false);
        const Services services = CurrentServices();
        _interactor = std::make_unique<CMOTrendLxHAxisInteractor>(graph, _axisZone.get(), _data.get(), _grapher.get(),
                                                                  _settings.memory != 0, services.dialog,
                                                                  services.message, DisplayTime());
        _interactor->activate(1);
    } else {
        _timeAxis->fontName("-*-Arial-regular-r-normal-*-1-*-*-*-p-*-iso8859-1");
        _timeAxis->options(0);
    }
    if (_valueLabels) {
        _valueAxis->EnableLabels();
        _valueAxis->options(LxAxis::kShowLabels | LxAxis::kShowTicks);
        _valueAxis->lineWidth(1);
        _valueAxis->fontName(_font.c_str());
        _valueAxis->foreground(_axisText);
    } else {
        _valueAxis->fontName("-*-Arial-regular-r-normal-*-1-*-*-*-p-*-iso8859-1");
        _valueAxis->options(0);
    }
    // The page's own range applies only without the common scale; with it, BuildPens drops this
    // axis and calls Rescale instead.
    if (!_commonScale) {
        _valueAxis->SetMinimum(_settings.valueMinimum);
        _valueAxis->SetMaximum(_settings.valueMaximum);
    }
    // Comes after axes, fonts and range are set, so that this layout already works with them.
    _grapher->enableDraw(1);
    _grapher->layout();
}

// Gets a pen's colour and dash from TraceAmong, which is given the colours of the pens shown and
// of the plot. BuildPens and BuildLegend both ask here, so that a curve and its legend row look
// alike.
CMOTrendArea::PenLook CMOTrendArea::PenShown(int32_t position) const
{
    const auto argbOf = [](uint32_t colorRef) {
        // Swaps red and blue and sets full alpha: 0x8888FD becomes 0xFFFD8888. The swap undoes
        // itself, so the same lambda turns the result back at the end, where the mask drops the
        // alpha.
        return 0xFF000000u | ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
    };
    const uint32_t plot = _grapher != nullptr ? _grapher->plotColor() : _grapherBackground;
    std::vector<uint32_t> pens;
    // The list reaches at least up to position, so the index passed on lies inside it even for a
    // position beyond the pen count.
    for (int32_t i = 0; i <= std::max(position, _penCount - 1); ++i)
        pens.push_back(argbOf(PenColor(i)));
    const Drawing::Windows::ChartDrawing::Trace trace = Drawing::Windows::ChartDrawing::TraceAmong(
        pens, static_cast<std::size_t>(std::max(position, 0)), argbOf(plot));
    return {argbOf(trace.argb) & 0x00FFFFFFu, trace.dashed};
}

CMOTrendLxChart::Style CMOTrendArea::CurveStyle() const
{
    return {_font, _axisText, _limitColor, _tipBackground, _tipText};
}

void CMOTrendArea::BuildPens()
{
    if (_grapher == nullptr || _data == nullptr)
        return;
    // The common scale has no use for the page's value axis. It is detached before it is freed, or
    // the grapher would be left with a dangling pointer.
    if (_commonScale) {
        _grapher->setYAxis(nullptr);
        _valueAxis.reset();
    } else if (_valueAxis != nullptr) {
        _valueAxis->SetMinimum(_settings.valueMinimum);
        _valueAxis->SetMaximum(_settings.valueMaximum);
    }
    _chartData.clear();
    _chartData.resize(static_cast<std::size_t>(_penCount));
    // There is one slot per position; a pen without info leaves its slot null, and ResetCurves and
    // Refresh skip it. Pen numbers run on across pages of twelve: position 3 on page 1 is pen 15.
    for (int32_t i = 0; i < _penCount; ++i) {
        TrendPenInfo pen;
        if (!_data->GetPenInfo(_penPage * 12 + i, pen))
            continue;
        const PenLook look = PenShown(i);
        pen.color = look.color;
        CMOTrendLxChart* curve = _grapher->AddPen(i, pen, CurveStyle());
        if (curve != nullptr && look.dashed)
            curve->lineStyle(kDashedCurve);
        auto data = std::make_unique<CMOTrendLxChartData>(curve, i);
        // Two points per unit of width, so a box 400 wide gets 800. ResetCurves sets the same
        // capacity again after clearing.
        data->setCapacity(2 * _trendBoxWidth);
        _chartData[static_cast<std::size_t>(i)] = std::move(data);
    }
    // Has to wait until the loop has added the pens, since the common scale spans their ranges.
    if (_commonScale)
        _grapher->Rescale(_limitColor);
}

void CMOTrendArea::BuildLegend()
{
    DeleteLegend();
    if (LxElement* legend = Element("LEGEND"))
        legend->show(0);
    char title[160];
    // A long group title is cut to fit the 160 bytes, terminator included.
    std::snprintf(title, sizeof title, "%d - %s", _settings.group, _data->GetGroupTitle().c_str());
    CMOTrendLxLegend::Style style{
        _legendBackground, _legendTransparent, _settings.legendColumns, _font, _boldFont, title, _legendText};
    std::array<std::string, 7> captions;
    // The seven column captions have consecutive numbers, 29 to 35.
    for (int32_t c = 0; c < 7; ++c)
        captions[static_cast<std::size_t>(c)] = ToLooxText(_facade.GetCaption(29 + c));
    _legend = std::make_unique<CMOTrendLxLegend>(_grapher.get(), _legendBox, style, captions);
    _legend->SetPenCount(_penCount);
    for (int32_t i = 0; i < _penCount; ++i) {
        TrendPenInfo pen;
        if (!_data->GetPenInfo(_penPage * 12 + i, pen))
            continue;
        const PenLook look = PenShown(i);
        pen.color = look.color;
        _legend->SetPen(i, pen, look.dashed);
    }
    // Attached once its rows are set, so the redraw at the end shows it filled.
    _grapher->setLegend(_legend.get());
    _legend->Invalidate();
    _legend->Update();
    _grapher->redraw();
}

// Detaches the legend only if the grapher still holds this very one, then frees it. Calling it
// again finds a null pointer and does nothing, so both ClearChart and BuildLegend may call it
// during one rebuild.
void CMOTrendArea::DeleteLegend()
{
    if (_legend != nullptr && _grapher != nullptr && _grapher->legend() == _legend.get())
        _grapher->setLegend(nullptr);
    _legend.reset();
}

// Frees users before what they use: the interactor before its strip, the curve data before the
// grapher with its curves, and the axes only after the grapher has let go of them. Keep this order
// when adding a part.
void CMOTrendArea::ClearChart()
{
    _interactor.reset();
    _axisZone.reset();
    _chartData.clear();
    DeleteLegend();
    if (_grapher != nullptr) {
        _grapher->setXAxis(nullptr);
        _grapher->setYAxis(nullptr);
    }
    _grapher.reset();
    _timeAxis.reset();
    _valueAxis.reset();
    LxGraph* graph = _page != nullptr ? _page->Graph() : nullptr;
    // The texts are destroyed through the graph that made them. Without a graph the pointers are
    // only dropped, so that no later call uses them.
    for (LxText** text : {&_dateLeft, &_dateRight, &_timeLeft, &_timeRight}) {
        if (*text != nullptr && graph != nullptr)
            graph->destroy(*text);
        *text = nullptr;
    }
}

// ------------------------------------------------------------- refresh

void CMOTrendArea::ShowMessages()
{
    // Does nothing while a batch is already posted or on screen, when there is no application
    // object to post to, or when no message is pending.
    if (_data == nullptr || _showingMessage || QCoreApplication::instance() == nullptr || !_data->HasPendingMessage())
        return;
    // A message box runs its own loop, in which the page may go, and the
    // page's tick with it: the boxes open from the event loop, after the
    // tick, and what follows a box asks whether the area is still here.
    const PageBoxes::Watch watch = _boxes.Watched();
    // Set before posting, so that the ticks that follow don't queue a second batch while this one
    // waits or its box is open.
    _showingMessage = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, watch] {
            // The lambda holds a bare this, which may be deleted before the event loop gets here.
            // The watch is a copy and can still be asked, so no member may be touched ahead of
            // this check.
            if (watch.Gone())
                return;
            const Services services = CurrentServices();
            // Without a prompt nothing is answered; the flag is cleared below and a later Refresh
            // may post again.
            if (services.prompt)
                _data->AnswerMessages([this, &services, &watch](const TrendAreaMessage& message) {
                    if (watch.Gone())
                        return false;
                    return services.prompt(message, MessageText(_facade, message), watch);
                });
            if (!watch.Gone())
                _showingMessage = false;
        },
        Qt::QueuedConnection);
}

// Moves the time axis to the window and writes the dates of its ends above the box. The left date
// is hidden when both ends give the same text, as within one day.
void CMOTrendArea::ShowWindowTimes(int64_t from, int64_t to)
{
    const TrendDisplayTime display = DisplayTime();
    const bool local = display.IsLocal();
    if (_timeAxis != nullptr)
        _timeAxis->SetWindow(from, to, local);
    else if (_grapher != nullptr)
        _grapher->setXRange(CMOTrendTime::Position(from, from), CMOTrendTime::Position(to, from));
    if (_data == nullptr)
        return;
    const std::string right = CMOTrendTime::Format(_data->GetDateFormat(), display.Shown(to));
    const std::string left = CMOTrendTime::Format(_data->GetDateFormat(), display.Shown(from));
    if (_dateRight != nullptr)
        _dateRight->element()->string(right.c_str());
    if (_dateLeft != nullptr) {
        _dateLeft->element()->string(left.c_str());
        _dateLeft->element()->show(left != right ? 1 : 0);
    }
}

// Empties the curves but keeps their data objects, which stay tied to the curves. The primitive
// named TOOLTIP is destroyed too, so that it doesn't outlast the points cleared here.
void CMOTrendArea::ResetCurves()
{
    for (const auto& data : _chartData) {
        if (data == nullptr)
            continue;
        data->clear();
        data->setCapacity(2 * _trendBoxWidth);
    }
    if (_page != nullptr && _page->Graph() != nullptr) {
        if (LxPrimitive* tip = _page->Graph()->getPrimitiveFromName("TOOLTIP"))
            _page->Graph()->destroy(tip);
    }
}

// A pass with samples replaces the curves' whole content rather than adding to it. Having nothing
// new still returns true; false means a prototype, no page, or a chart that can't be filled yet.
bool CMOTrendArea::Refresh(MimicRefreshContext*, bool force)
{
    if (IsPrototype() || _page == nullptr)
        return false;
    ShowMessages();
    // There are no pens so far, so this pass only tries to build the chart; samples are left to
    // the next one.
    if (_penCount < 1)
        return Rebuild();
    if (_primitive == nullptr || static_cast<int32_t>(_chartData.size()) < _penCount)
        return false;
    if (_grapher == nullptr || _data == nullptr)
        return true;
    // Must come before TakeSamples, so that the request can already count in this pass.
    if (force)
        _data->ForceTrendRefresh();
    // A forced pass (a switch of the time display, the zone's change) shows
    // the window held in the new base at once, not with the next collection,
    // which a source with nothing new may not bring.
    if (!_data->TakeSamples(_block, _penPage) && !(force && _block.to != _block.from))
        return true;
    ShowWindowTimes(_block.from, _block.to);
    ResetCurves();
    if (_legend != nullptr && _block.count > 0) {
        // The last row supplies the legend's values: of 30 rows, row 29. With an empty block the
        // legend keeps what it showed.
        _legend->SetValues(_block.rows[static_cast<std::size_t>(_block.count - 1)]);
        _legend->Invalidate();
        _legend->Update();
    }
    for (int32_t r = 0; r < _block.count; ++r) {
        const TrendAreaSampleBlock::Row& row = _block.rows[static_cast<std::size_t>(r)];
        for (int32_t k = 0; k < _penCount; ++k) {
            CMOTrendLxChartData* data = _chartData[static_cast<std::size_t>(k)].get();
            if (data == nullptr)
                continue;
            const TrendAreaSampleBlock::Entry& entry = row[static_cast<std::size_t>(k)];
            double value = entry.value;
            // Only the value drawn is mapped to the common scale; the legend above was given the
            // row as it was taken.
            if (_commonScale) {
                if (const CMOTrendLxChart* curve = _grapher->Curve(k))
                    value = curve->Mapped(value);
            }
            data->append(entry.position, value, static_cast<int>(entry.flag));
        }
    }
    _grapher->redraw();
    return true;
}

// Tells which curves can't be read off any scale shown. With axis labels and a common range of 0
// to 100, a pen of 0 to 50 makes the axis misread; it also counts as unread unless the legend has
// both its High and Low columns.
CMOTrendArea::ScalesShown CMOTrendArea::Scales() const
{
    ScalesShown shown;
    if (_grapher == nullptr)
        return shown;
    const LxAxis* axis = _grapher->yAxis();
    const bool labels = axis != nullptr && (axis->options() & LxAxis::kShowLabels) != 0;
    const bool legendRanges
        = _legend != nullptr && _legend->HasColumn(CMOTrendLxLegend::High) && _legend->HasColumn(CMOTrendLxLegend::Low);
    for (int32_t k = 0; k < _grapher->CurveCount() && k < TrendAreaSampleBlock::kPens; ++k) {
        const CMOTrendLxChart* curve = _grapher->Curve(k);
        if (curve == nullptr)
            continue;
        // Without the common scale a curve is drawn at its values, which the
        // axis names; on it only a curve of the common range is.
        const bool ownRange = !_grapher->CommonScale()
            || (curve->Pen().rangeLow == _grapher->CommonMinimum()
                && curve->Pen().rangeHigh == _grapher->CommonMaximum());
        if (labels && !ownRange)
            shown.misreadingAxis = true;
        // A curve counts as read if the labelled axis fits its range, or if the legend gives its
        // limits, which holds only for positions below the pen count.
        if (!(labels && ownRange) && !(legendRanges && k < _penCount))
            shown.unread.push_back(k);
    }
    return shown;
}
