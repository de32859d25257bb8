/*
 * Implements the user actions that add a channel to trend charts, remove one, zoom a chart and
 * export its data to a CSV file. Each Execute first finds its charts and then calls them with the
 * action's stored properties. The button's add and the remove search the whole page, while the
 * text box's add, the zoom and the export look only beside their owner. When no chart is found the
 * action throws, with a message that fits the kind of search. The export also builds a
 * time-stamped file name and can give the chart a completion that copies the written file to
 * removable drives.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/TrendChartActions.h"

#include "Mimics/DrawingD2D/WindowsElements/ChartDrawingSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupChart.h"
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ClientCommandTypes.h"
#include "Mimics/DrawingD2D/WindowsUserActions/FindNearestSibling.h"
#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/Utf.h"

#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace Drawing::Windows {

namespace {

constexpr int32_t kTrendActionLogCategory = 2;
constexpr int32_t kExportLogCategory = 0;
constexpr int32_t kTrendExportFolderKind = 5;
// Wall time is counted in ticks of 100 nanoseconds, so dividing by this gives whole seconds.
constexpr int64_t kWallTicksPerSecond = 10'000'000;
// Numbers given to an export name already taken, the plain name being the first.
constexpr int kMaxExportNumber = 99;

// One text for each kind of search: the whole page, beside a text box, and beside a button.
constexpr char16_t kNoPageChart[] = u"Couldn't find a Trending element in the mimic!";
constexpr char16_t kNoChartBesideTextBox[]
    = u"Couldn't find a Trending element among the siblings of the TextBox ('siblings' = children of the same "
      u"Panel, TabPage etc.)";
constexpr char16_t kNoChartBesideButton[]
    = u"Couldn't find a Trending element among the siblings of the clickaction ('siblings' = children of the same "
      u"Panel, TabPage etc.)";
// Put back into the text box once its number has been read, ready for the next entry.
constexpr char16_t kEnterChannel[] = u"(Enter Ch#)";

// The run chart and log chart of the whole page, frames' pages included: the
// visit's last run chart, and the first log chart, which ends the visit.
struct PageCharts {
    // One of the two may be empty, but the search functions throw rather than return both empty,
    // so callers test each before use. The references keep the charts alive while the action works
    // on them.
    ObjectRef<RunChart> runChart;
    ObjectRef<LogChart> logChart;
};

// With run charts A and B, then log chart C, then run chart D in visiting order, the result is B
// and C: B replaces A, and C ends the visit before D. A null project or a page without a root
// counts as no chart and throws.
PageCharts FindPageCharts(IProjectOrFrame* project)
{
    PageCharts charts;
    RootElement* root = project != nullptr ? project->GetRootElement() : nullptr;
    if (root != nullptr) {
        root->VisitElements(true, [&charts](Element* element, bool* stop) {
            // The type must be exactly RunChart, since descriptors are compared by address; a
            // derived type with its own descriptor would not match. This comparison is also what
            // makes the static_cast valid.
            if (element->GetType() == &RunChart::StaticType) {
                charts.runChart = ObjectRef<RunChart>(static_cast<RunChart*>(element));
            } else if (element->GetType() == &LogChart::StaticType) {
                charts.logChart = ObjectRef<LogChart>(static_cast<LogChart*>(element));
                // The visitor may be called without a stop flag, hence the null test.
                if (stop != nullptr)
                    *stop = true;
            }
        });
    }
    if (!charts.runChart && !charts.logChart)
        throw Exception(StringBuffer(kNoPageChart));
    return charts;
}

// The nearest run chart and, on its own, the nearest log chart beside the
// owner.
PageCharts FindSiblingCharts(const Element* owner, const char16_t* notFound)
{
    PageCharts charts;
    // The two searches are independent, so the run chart and the log chart found here need not be
    // neighbours of each other. The casts rely on IsOfClass having let through only elements of
    // the wanted class.
    charts.runChart = ObjectRef<RunChart>(static_cast<RunChart*>(FindNearestSibling(owner, IsOfClass<RunChart>())));
    charts.logChart = ObjectRef<LogChart>(static_cast<LogChart*>(FindNearestSibling(owner, IsOfClass<LogChart>())));
    // One chart is enough. The caller supplies the message because only it knows whether the owner
    // is a text box or a button.
    if (!charts.runChart && !charts.logChart)
        throw Exception(StringBuffer(notFound));
    return charts;
}

// These tables hold only the addresses of descriptors that are defined further down. An address of
// a static object is fixed before any constructor runs, so the tables may stand ahead of the
// descriptors. A new property must be entered in its class's table as well, since the table is
// what StaticType is given.
PropertyDescriptor* const kClickAddPDs[] = {
    &AddChannelToTrendingClickAction::BindToRangePD, &AddChannelToTrendingClickAction::ChannelNumberPD,
    &AddChannelToTrendingClickAction::RangeLowPD,    &AddChannelToTrendingClickAction::RangeHighPD,
    &AddChannelToTrendingClickAction::AutoScalePD,   &AddChannelToTrendingClickAction::ShowYAxisPD,
};
PropertyDescriptor* const kTextBoxAddPDs[]
    = {&AddChannelToTrending::BindToRangePD, &AddChannelToTrending::BindToDescrPD};
PropertyDescriptor* const kRemovePDs[] = {&RemoveChannelFromTrendingClickAction::ChannelNumberPD};
PropertyDescriptor* const kZoomPDs[] = {&ZoomTrendingClickAction::TrendZoomActionPD};
PropertyDescriptor* const kExportPDs[]
    = {&ExportTrendingClickAction::CopyToRemovableDrivePD, &ExportTrendingClickAction::FileNamePD};

constexpr char16_t kBindToRangeDescription[]
    = u"When True, the channel range is read from the IO Server. This should be left True as there's currently no "
      u"way to enter the range in Zentavial.";

} // namespace

// The button's add.

StaticValuePropertyDescriptor<BoolPDTraits> AddChannelToTrendingClickAction::BindToRangePD(
    {.name = u"BindToRange", .description = kBindToRangeDescription}, true,
    FieldAccessors<BoolPDTraits, &AddChannelToTrendingClickAction::_bindToRange>());
StaticValuePropertyDescriptor<ChannelNumberPDTraits> AddChannelToTrendingClickAction::ChannelNumberPD(
    {.name = u"ChannelNumber"},
    MemberAccessors<ChannelNumberPDTraits, &AddChannelToTrendingClickAction::GetChannelNumber,
                    &AddChannelToTrendingClickAction::SetChannelNumber>());
StaticValuePropertyDescriptor<FloatPDTraits> AddChannelToTrendingClickAction::RangeLowPD(
    {.name = u"RangeLow"},
    MemberAccessors<FloatPDTraits, &AddChannelToTrendingClickAction::GetRangeLow,
                    &AddChannelToTrendingClickAction::SetRangeLow>());
StaticValuePropertyDescriptor<FloatPDTraits> AddChannelToTrendingClickAction::RangeHighPD(
    {.name = u"RangeHigh"},
    MemberAccessors<FloatPDTraits, &AddChannelToTrendingClickAction::GetRangeHigh,
                    &AddChannelToTrendingClickAction::SetRangeHigh>());
// Bound straight to the field, unlike the channel number and the range limits, which go through a
// getter and a setter.
StaticValuePropertyDescriptor<BoolPDTraits> AddChannelToTrendingClickAction::AutoScalePD(
    {.name = u"AutoScalePD",
     .description = u"When True and BindToRange is False, the channel range is scaled automatically"},
    false, FieldAccessors<BoolPDTraits, &AddChannelToTrendingClickAction::_autoScale>());
StaticValuePropertyDescriptor<BoolPDTraits> AddChannelToTrendingClickAction::ShowYAxisPD(
    {.name = u"ShowYAxisPD", .description = u"When True, the Y axis will be shown"}, false,
    FieldAccessors<BoolPDTraits, &AddChannelToTrendingClickAction::_showYAxis>());

const TypeDescriptor AddChannelToTrendingClickAction::StaticType(u"AddChannelToTrendinClickAction",
                                                                 u"Add Channel to Trending CA", &UserAction::StaticType,
                                                                 &CreateObject<AddChannelToTrendingClickAction>,
                                                                 kClickAddPDs);

const TypeDescriptor* AddChannelToTrendingClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> AddChannelToTrendingClickAction::Clone() const
{
    return MakeObject<AddChannelToTrendingClickAction>(*this);
}

int32_t AddChannelToTrendingClickAction::GetLogCategory() const { return kTrendActionLogCategory; }

void AddChannelToTrendingClickAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer::MakeFormatted(u"Add Channel To Trending: %d", static_cast<int32_t>(_channelNumber));
}

void AddChannelToTrendingClickAction::SetChannelNumber(uint32_t channel)
{
    // The setters here hand SetNotified the field, the new value and the descriptor of that same
    // property. A setter copied for a new property needs its own descriptor, or the change is
    // reported under the wrong one.
    SetNotified(_channelNumber, channel, &ChannelNumberPD, InvalidationMode::None);
}

void AddChannelToTrendingClickAction::SetRangeLow(float value)
{
    SetNotified(_rangeLow, value, &RangeLowPD, InvalidationMode::None);
}

void AddChannelToTrendingClickAction::SetRangeHigh(float value)
{
    SetNotified(_rangeHigh, value, &RangeHighPD, InvalidationMode::None);
}

// Adds the channel to both charts when the page has both. The range limits and the scaling flag
// are passed even when BindToRange is true, so it is the chart that decides which of them count.
void AddChannelToTrendingClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame* project)
{
    const PageCharts charts = FindPageCharts(project);
    if (charts.runChart)
        charts.runChart->AddChannelRunWithRange(_channelNumber, _bindToRange, _rangeLow, _rangeHigh, _autoScale,
                                                _showYAxis);
    if (charts.logChart)
        charts.logChart->AddChannelRunWithRange(_channelNumber, _bindToRange, _rangeLow, _rangeHigh, _autoScale,
                                                _showYAxis);
}

// The text box's add.

StaticValuePropertyDescriptor<BoolPDTraits>
    AddChannelToTrending::BindToRangePD({.name = u"BindToRange", .description = kBindToRangeDescription}, true,
                                        FieldAccessors<BoolPDTraits, &AddChannelToTrending::_bindToRange>());
StaticValuePropertyDescriptor<BoolPDTraits> AddChannelToTrending::BindToDescrPD(
    {.name = u"BindToDescr",
     .description = u"When True, the channel description is read from the IO Server. This should be left True as "
                    u"there's currently no way to enter the description in Zentavial."},
    true, FieldAccessors<BoolPDTraits, &AddChannelToTrending::_bindToDescription>());

const TypeDescriptor AddChannelToTrending::StaticType(u"AddChannelToTrending", u"Add Channel to Trending TEA",
                                                      &UserAction::StaticType, &CreateObject<AddChannelToTrending>,
                                                      kTextBoxAddPDs);

const TypeDescriptor* AddChannelToTrending::GetType() const { return &StaticType; }

ObjectRef<Object> AddChannelToTrending::Clone() const { return MakeObject<AddChannelToTrending>(*this); }

int32_t AddChannelToTrending::GetLogCategory() const { return kTrendActionLogCategory; }

void AddChannelToTrending::GetDescription(StringBuffer& description) const
{
    description = StringBuffer::MakeFormatted(u"Add Channel To Trending: %d", static_cast<int32_t>(_readChannel));
}

// Accepts leading white space, one optional plus sign and then digits up to the end of the text.
// So " +12" gives 12, while "12 ", "+", "-5" and an empty text are refused. Zero is accepted as a
// number. On false the caller's channel is left untouched.
bool AddChannelToTrending::ReadChannelNumber(const StringBuffer& text, uint32_t& channel)
{
    const std::u16string_view view = text.View();
    std::size_t at = 0;
    while (at < view.size() && (view[at] == u' ' || (view[at] >= u'\t' && view[at] <= u'\r')))
        ++at;
    // The C library would take "-5" as 4294967291: a minus is no channel.
    if (at < view.size() && view[at] == u'+')
        ++at;
    // Marks where the digits must begin, after the blanks and the sign, so that the test at the
    // end can tell whether there were any.
    const std::size_t digits = at;
    uint64_t value = 0;
    for (; at < view.size() && view[at] >= u'0' && view[at] <= u'9'; ++at) {
        value = value * 10 + static_cast<uint64_t>(view[at] - u'0');
        // Tested after each digit, so value is at most 4294967295 before the next multiplication
        // and the 64-bit sum cannot overflow. 4294967295 is still accepted; 4294967296 is refused
        // at its last digit.
        if (value > std::numeric_limits<uint32_t>::max())
            return false;
    }
    // The first half refuses a text without digits, such as "+"; the second refuses anything after
    // them, such as "12a" or a trailing blank.
    if (at == digits || at != view.size())
        return false;
    channel = static_cast<uint32_t>(value);
    return true;
}

void AddChannelToTrending::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    Element* owner = GetOwner();
    // The text has to be read before the prompt is written into the same box further down.
    const StringBuffer text = OwnerText(*this);
    if (text.IsEmpty())
        throw Exception(StringBuffer(u"Please enter a channel number."));
    uint32_t channel = 0;
    // Both refusals come before the box is changed, so the operator still sees the entry that was
    // not accepted.
    if (!ReadChannelNumber(text, channel))
        throw Exception(StringBuffer::MakeFormatted(u"%s is not a valid channel number.", text));
    // Kept for GetDescription, and set before the chart search so that the description names the
    // entered channel even when the search throws.
    _readChannel = channel;
    if (owner != nullptr) {
        // The prompt replaces the number as soon as it has proved valid, before the charts are
        // looked for. An owner without a text property is simply left as it is.
        if (ValuePropertyDescriptor* textPD = owner->GetTextPD()) {
            const std::u16string_view prompt(kEnterChannel);
            textPD->SetValueFromText(owner, prompt.data(), prompt.data() + prompt.size());
        }
    }
    const PageCharts charts = FindSiblingCharts(owner, kNoChartBesideTextBox);
    if (charts.runChart)
        charts.runChart->AddChannelRun(channel, _bindToRange, _bindToDescription);
    if (charts.logChart) {
        // Only the log chart's run count is tested here. The test is "at least", because the add
        // that follows needs one free place: with kMaxRuns runs already present it would be one
        // too many.
        if (charts.logChart->GetRunCount() >= LogChart::kMaxRuns)
            throw Exception(StringBuffer::MakeFormatted(u"The number of channels can not exceed %d !",
                                                        static_cast<int32_t>(LogChart::kMaxRuns)));
        charts.logChart->AddChannelRun(channel, _bindToRange, _bindToDescription);
    }
}

// The remove.

StaticValuePropertyDescriptor<ChannelNumberPDTraits> RemoveChannelFromTrendingClickAction::ChannelNumberPD(
    {.name = u"ChannelNumber"},
    MemberAccessors<ChannelNumberPDTraits, &RemoveChannelFromTrendingClickAction::GetChannelNumber,
                    &RemoveChannelFromTrendingClickAction::SetChannelNumber>());

const TypeDescriptor
    RemoveChannelFromTrendingClickAction::StaticType(u"RemoveChannelFromTrendingClickAction",
                                                     u"Remove Channel from Trending CA", &UserAction::StaticType,
                                                     &CreateObject<RemoveChannelFromTrendingClickAction>, kRemovePDs);

const TypeDescriptor* RemoveChannelFromTrendingClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> RemoveChannelFromTrendingClickAction::Clone() const
{
    return MakeObject<RemoveChannelFromTrendingClickAction>(*this);
}

int32_t RemoveChannelFromTrendingClickAction::GetLogCategory() const { return kTrendActionLogCategory; }

void RemoveChannelFromTrendingClickAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer::MakeFormatted(u"Remove Channel From Trending: %u", _channelNumber);
}

void RemoveChannelFromTrendingClickAction::SetChannelNumber(uint32_t channel)
{
    SetNotified(_channelNumber, channel, &ChannelNumberPD, InvalidationMode::None);
}

// Uses the same page-wide search as the button's add, so an add button and a remove button reach
// the same charts wherever they stand on the page. Both charts are asked to drop their runs of
// this channel.
void RemoveChannelFromTrendingClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame* project)
{
    const PageCharts charts = FindPageCharts(project);
    if (charts.runChart)
        charts.runChart->RemoveChannelRuns(_channelNumber);
    if (charts.logChart)
        charts.logChart->RemoveChannelRuns(_channelNumber);
}

// The zoom.

StaticValuePropertyDescriptor<TrendZoomActionPDTraits> ZoomTrendingClickAction::TrendZoomActionPD(
    {.name = u"TrendZoomAction", .description = u"Select the desired operation"}, TrendZoomAction::ZoomReset,
    MemberAccessors<TrendZoomActionPDTraits, &ZoomTrendingClickAction::GetTrendZoomAction,
                    &ZoomTrendingClickAction::SetTrendZoomAction>());

const TypeDescriptor ZoomTrendingClickAction::StaticType(u"ZoomTrendingClickAction", u"Zoom Trending",
                                                         &UserAction::StaticType,
                                                         &CreateObject<ZoomTrendingClickAction>, kZoomPDs);

// Must agree with the default given to TrendZoomActionPD above.
ZoomTrendingClickAction::ZoomTrendingClickAction() noexcept
    : _zoomAction(TrendZoomAction::ZoomReset)
{}

const TypeDescriptor* ZoomTrendingClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> ZoomTrendingClickAction::Clone() const { return MakeObject<ZoomTrendingClickAction>(*this); }

int32_t ZoomTrendingClickAction::GetLogCategory() const { return kTrendActionLogCategory; }

void ZoomTrendingClickAction::GetDescription(StringBuffer& description) const
{
    description
        = StringBuffer::MakeFormatted(u"%s Trending", EnumValueName<TrendZoomActionPDTraits>(_zoomAction).c_str());
}

// Zooms a single chart, the nearest of the three kinds, unlike the add and the remove, which serve
// a run chart and a log chart together.
void ZoomTrendingClickAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame*)
{
    Element* found = FindNearestSibling(GetOwner(), [](const Element& element) {
        // One search over all three types lets the nearest chart win whatever its kind; three
        // separate searches would each return a result and leave the distance undecided.
        const TypeDescriptor* type = element.GetType();
        return type == &RunChart::StaticType || type == &GroupChart::StaticType || type == &LogChart::StaticType;
    });
    if (found == nullptr)
        throw Exception(StringBuffer(kNoChartBesideButton));
    // Holds a reference so that the chart outlives the Zoom call, even if the page lets go of it
    // meanwhile.
    const ObjectRef<Element> held(found);
    // The run chart has a Zoom of its own to call; the other kinds are reached through TrendChart.
    if (auto* runChart = dynamic_cast<RunChart*>(found))
        runChart->Zoom(window, _zoomAction);
    else if (auto* trendChart = dynamic_cast<TrendChart*>(found))
        trendChart->Zoom(window, _zoomAction);
}

// The export.

StaticValuePropertyDescriptor<BoolPDTraits> ExportTrendingClickAction::CopyToRemovableDrivePD(
    {.name = u"CopyToRemovableDrive", .description = u"If true CSV file will be copied to all removeable drives"},
    false,
    MemberAccessors<BoolPDTraits, &ExportTrendingClickAction::GetCopyToRemovableDrive,
                    &ExportTrendingClickAction::SetCopyToRemovableDrive>());
StaticValuePropertyDescriptor<StringPDTraits>
    ExportTrendingClickAction::FileNamePD({.name = u"FileName", .description = u"Select the desired operation"},
                                          StringBuffer(kDefaultFileName),
                                          MemberAccessors<StringPDTraits, &ExportTrendingClickAction::GetFileName,
                                                          &ExportTrendingClickAction::SetFileName>());

const TypeDescriptor ExportTrendingClickAction::StaticType(u"ExportTrendingClickAction", u"Export Trending",
                                                           &UserAction::StaticType,
                                                           &CreateObject<ExportTrendingClickAction>, kExportPDs);

// Starts with the same name that FileNamePD gives as its default, so the two must change together.
ExportTrendingClickAction::ExportTrendingClickAction()
    : _fileName(kDefaultFileName)
{}

const TypeDescriptor* ExportTrendingClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> ExportTrendingClickAction::Clone() const { return MakeObject<ExportTrendingClickAction>(*this); }

int32_t ExportTrendingClickAction::GetLogCategory() const { return kExportLogCategory; }

void ExportTrendingClickAction::GetDescription(StringBuffer& description) const
{
    // Shows the full path built by the latest Execute, not the FileName property, which lacks the
    // folder and the time stamp.
    description = StringBuffer::MakeFormatted(u"Export Trending To: %s", _lastExportPath);
}

// Keeps only what follows the last slash or backslash, so the configured name cannot lead out of
// the export folder: "a/b\c" becomes "c". A name that ends in a separator leaves nothing, and that
// case, "." and ".." give the default name instead.
std::u16string ExportTrendingClickAction::SafeFileName(const StringBuffer& name)
{
    const std::u16string_view view = name.View();
    const std::size_t slash = view.find_last_of(u"/\\");
    std::u16string last(slash == std::u16string_view::npos ? view : view.substr(slash + 1));
    if (last.empty() || last == u"." || last == u"..")
        return kDefaultFileName;
    return last;
}

// Copies the finished file to the root of each drive under its own name. A drive that fails is
// passed over without a message and the next one is still tried. It uses nothing but its
// arguments, so it can run on the writer thread.
void ExportTrendingClickAction::CopyToDrives(const std::u16string& path, const std::vector<std::u16string>& drives)
{
    const std::filesystem::path source(platform::ToUtf8(path));
    for (const std::u16string& drive : drives) {
        std::error_code error;
        const std::filesystem::path root(platform::ToUtf8(drive));
        const std::filesystem::path target = root / source.filename();
        std::filesystem::path partial = target;
        // The data goes first to a name such as "x.csv.part" and gets its real name only when the
        // copy is complete, so a drive that fills up or is pulled out does not leave a cut-off
        // file under the real name.
        partial += ".part";
        // A leftover partial file from an earlier attempt is overwritten. A false return and an
        // error code both count as failure.
        if (!std::filesystem::copy_file(source, partial, std::filesystem::copy_options::overwrite_existing, error)
            || error) {
            std::filesystem::remove(partial, error);
            continue;
        }
        // Partial and target lie in the same folder, so this is a rename within one drive and not
        // a second copy.
        std::filesystem::rename(partial, target, error);
        if (error)
            std::filesystem::remove(partial, error);
    }
}

void ExportTrendingClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // Comes first, so a missing chart throws before a path is stored or a folder is created.
    const PageCharts charts = FindSiblingCharts(GetOwner(), kNoChartBesideButton);
    IEditorZentavialApplication& host = ZentavialHostOf(application);
    const std::tm local = ChartDrawing::LocalCalendar(RunChart::WallNow() / kWallTicksPerSecond);
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 is written as 03. The padded
    // fields run from year to second, which makes names with the same stem sort by time.
    const StringBuffer suffix
        = StringBuffer::MakeFormatted(u"_%d%02d%02d_%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    const StringBuffer folder = host.GetDataFolder(kTrendExportFolderKind);
    std::u16string stem = std::u16string(folder.View());
    // An empty folder gets no slash, as that would turn the path into one at the file system's
    // root. The empty case is refused below.
    if (!stem.empty() && stem.back() != u'/')
        stem += u'/';
    stem += SafeFileName(_fileName) + std::u16string(suffix.View());
    // The local stamp repeats in the hour the clocks go back: a name an
    // export already took gets a number, so that the second export is
    // written too.
    std::u16string path = stem + u".csv";
    // Each pass tests the name made by the pass before. If the plain name is taken, the first pass
    // makes "_2" and the second pass tests it; if that one is free, the loop ends with "_2". A
    // name that cannot be checked because of an error is treated as taken.
    for (int number = 2; number <= kMaxExportNumber; ++number) {
        std::error_code taken;
        if (!std::filesystem::exists(std::filesystem::path(platform::ToUtf8(path)), taken) && !taken)
            break;
        path = stem + u"_" + platform::ToUtf16(std::to_string(number)) + u".csv";
    }
    // Stored before the folder is checked and before anything is written, so GetDescription names
    // the intended file even when the export fails.
    _lastExportPath = StringBuffer(path);
    std::error_code error;
    const std::filesystem::path folderPath(platform::ToUtf8(folder.View()));
    // The empty folder is ruled out first. A missing folder is then created, but create_directory
    // makes only the last level, so a missing parent also ends in the exception.
    if (folder.IsEmpty()
        || (!std::filesystem::is_directory(folderPath, error) && !std::filesystem::create_directory(folderPath, error)))
        throw Exception(StringBuffer::MakeFormatted(u"File %s could not be opened!", path.c_str()));
    // Stays empty when copying is switched off or the host cannot list the drives; the export
    // itself goes ahead in both cases.
    std::function<void(const std::u16string&)> completion;
    if (_copyToRemovableDrive) {
        // The drives are listed here on the GUI thread: the host's services
        // come and go on that thread, so the writer thread must not ask it.
        // The writer only copies.
        std::vector<StringBuffer> listed;
        if (host.GetRemovableDrives(listed)) {
            std::vector<std::u16string> drives;
            for (const StringBuffer& drive : listed)
                drives.emplace_back(drive.View());
            // The lambda owns its list of drives, because it may run after Execute has returned
            // and its local variables are gone.
            completion = [drives = std::move(drives)](const std::u16string& written) { CopyToDrives(written, drives); };
        }
    }
    // Exports one chart only, the run chart if there is one. The log chart can be used without a
    // test in the other branch, because FindSiblingCharts throws when it finds neither.
    if (charts.runChart)
        charts.runChart->Export(path, std::move(completion));
    else
        charts.logChart->Export(path, std::move(completion));
}

} // namespace Drawing::Windows
