/*
 * Runs a trend chart over logged channel and symbol values, whose lines come from three lists: the
 * page's channel runs, the page's symbol runs and the play-mode runs added by the operator.
 * StartPlaying attaches symbol runs to their histories and reads play-mode runs back from a system
 * variable as XML; adding or removing one later writes the whole list out again. StartCollection
 * sets up the collector, and FindChunkHistory leads from a run's position to the history that
 * takes its samples. Inserting, removing or renaming a run of a playing chart happens under the
 * chart's lock, followed by RefreshRunInfos. Export copies the samples under that lock and hands
 * them to a CSV writer.
 */
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelDescriptionBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelRangeHighBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelRangeLowBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelTagNameBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/IVariableManager.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendData.h"
#include "Mimics/DrawingD2D/WindowsElements/ChartCsvExport.h"
#include "Mimics/DrawingD2D/WindowsElements/LogValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"
#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Variables/IVariable.h"
#include "Mimics/DrawingLib/Variables/IVariableManagerHost.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"
#include "platform/FatalErrorReporter.h"
#include "platform/Utf.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace Drawing::Windows {

namespace {

// Palette that AddRun walks in a circle. The size is fixed by kColourCount: an extra entry fails
// to compile, but a missing one would silently leave a value-initialised colour at the end.
const Color kLogChartLineColors[LogChart::kColourCount] = {
    Color::ColorTrendLine01, Color::ColorTrendLine02, Color::ColorTrendLine03, Color::ColorTrendLine04,
    Color::ColorTrendLine05, Color::ColorTrendLine06, Color::ColorTrendLine07, Color::ColorTrendLine08,
    Color::ColorTrendLine09, Color::ColorTrendLine10, Color::ColorTrendLine11, Color::ColorTrendLine12,
};

// Ties one property of a run to a channel: B decides what is read from the channel, target names
// the run property that receives it. For example, ChannelRangeLowBinding with u"BottomValue" feeds
// the run's lower limit. The target is matched by name, so a misspelt one is not caught at compile
// time.
template <class B>
void BindRunToChannel(TrendChartRunBase& run, uint32_t channel, const char16_t* target)
{
    ObjectRef<B> binding = MakeObject<B>();
    B::ChannelNumberPD.SetValue(binding.Get(), channel);
    binding->SetTargetPropertyName(StringBuffer(target));
    // The binding is appended last, when its channel and target are already set, so the run is
    // never handed a half-filled one.
    run.AppendBinding(binding.Get());
}

std::vector<const TypeDescriptor*> AllowedChannelRunTypes(Object*) { return {&TrendChartChannelRun::StaticType}; }
std::vector<const TypeDescriptor*> AllowedSymbolRunTypes(Object*) { return {&TrendChartSymbolRun::StaticType}; }
// A stored list mixes channel and symbol runs, whereas each of the page's two lists takes a single
// kind.
std::vector<const TypeDescriptor*> AllowedStoredRunTypes(Object*)
{
    return {&TrendChartChannelRun::StaticType, &TrendChartSymbolRun::StaticType};
}

// The child comes in as a plain Object, so its type is checked here; a null child fails the same
// cast and also throws. The chart itself is cast without a check, because this function is
// registered with LogChart's own RunsPD.
void InsertChannelRunItem(Object* object, uint32_t index, Object* child)
{
    auto* run = dynamic_cast<TrendChartChannelRun*>(child);
    if (run == nullptr)
        throw ContentError(u"Only trend chart runs belong to a log chart's runs.");
    static_cast<LogChart*>(object)->InsertChannelRun(index, run);
}
void RemoveChannelRunItem(Object* object, uint32_t index) { static_cast<LogChart*>(object)->RemoveChannelRunAt(index); }
uint32_t CountChannelRuns(Object* object) { return static_cast<LogChart*>(object)->GetDesignRunCount(); }
Object* ChannelRunAt(Object* object, uint32_t index) { return static_cast<LogChart*>(object)->GetDesignRun(index); }

void InsertSymbolRunItem(Object* object, uint32_t index, Object* child)
{
    auto* run = dynamic_cast<TrendChartSymbolRun*>(child);
    if (run == nullptr)
        throw ContentError(u"Only symbol runs belong to a log chart's symbol runs.");
    static_cast<LogChart*>(object)->InsertSymbolRun(index, run);
}
void RemoveSymbolRunItem(Object* object, uint32_t index) { static_cast<LogChart*>(object)->RemoveSymbolRunAt(index); }
uint32_t CountSymbolRuns(Object* object) { return static_cast<LogChart*>(object)->GetSymbolRunCount(); }
Object* SymbolRunAt(Object* object, uint32_t index) { return static_cast<LogChart*>(object)->GetSymbolRun(index); }

// Checks for the common base class, so either kind of run passes. The object is a
// TrendChartRunCollection here, not a chart.
void InsertStoredRunItem(Object* object, uint32_t index, Object* child)
{
    auto* run = dynamic_cast<TrendChartRunBase*>(child);
    if (run == nullptr)
        throw ContentError(u"Only trend chart runs belong to stored play-mode runs.");
    static_cast<TrendChartRunCollection*>(object)->Insert(index, run);
}
void RemoveStoredRunItem(Object* object, uint32_t index)
{
    static_cast<TrendChartRunCollection*>(object)->Remove(index);
}
uint32_t CountStoredRuns(Object* object) { return static_cast<TrendChartRunCollection*>(object)->GetCount(); }
Object* StoredRunAt(Object* object, uint32_t index)
{
    return static_cast<TrendChartRunCollection*>(object)->GetItem(index);
}

} // namespace

// The symbol run.

StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    TrendChartSymbolRun::SymbolNamePD({.name = u"SymbolName", .description = u"The name of symbol."},
                                      StringBuffer(u"(name)"),
                                      MemberAccessors<TranslatableStringPDTraits, &TrendChartSymbolRun::GetSymbolName,
                                                      &TrendChartSymbolRun::SetSymbolName>());

namespace {
ISymbol* SymbolOfRun(Object* object) { return static_cast<TrendChartSymbolRun*>(object)->GetSymbol(); }
void SetSymbolOfRun(Object* object, ISymbol* symbol) { static_cast<TrendChartSymbolRun*>(object)->SetSymbol(symbol); }
} // namespace

TypedObjectPropertyDescriptor<ISymbol> TrendChartSymbolRun::SymbolPD({.name = u"Symbol", .serializable = false},
                                                                     nullptr, &SymbolOfRun, &SetSymbolOfRun);

namespace {
PropertyDescriptor* const kTrendChartSymbolRunPDs[]
    = {&TrendChartSymbolRun::SymbolPD, &TrendChartSymbolRun::SymbolNamePD};
} // namespace

const TypeDescriptor TrendChartSymbolRun::StaticType(u"TrendChartSymbolRun", u"TrendChart Symbol Run",
                                                     &TrendChartRunBase::StaticType, &TrendChartSymbolRun::Create,
                                                     kTrendChartSymbolRunPDs);

Object* TrendChartSymbolRun::Create() { return CreateObject<TrendChartSymbolRun>(); }

// The starting text repeats the default declared by SymbolNamePD; change both together, or a new
// run no longer starts out with its default name.
TrendChartSymbolRun::TrendChartSymbolRun()
    : _symbolName(u"(name)")
{}

const TypeDescriptor* TrendChartSymbolRun::GetType() const { return &StaticType; }

// Picks up the history the chart keeps under the run's current name, so the name must be right
// before this is called. Runs with the same name share one history. Without a playing LogChart as
// parent the run stays as it was.
void TrendChartSymbolRun::Attach()
{
    auto* chart = dynamic_cast<LogChart*>(GetParent());
    DRAWING_CHECK_OR_RETURN(chart != nullptr && chart->IsPlaying());
    KeepHistory(chart->GetSymbolHistory(_symbolName));
}

// The channel number is 0 because a symbol run is identified by its name. The name is copied into
// a string of its own, so the result does not depend on _symbolName staying unchanged.
TrendRunInfo TrendChartSymbolRun::GetRunInfo() const
{
    return {TrendRunKind::Symbol, 0, std::u16string(_symbolName.View())};
}

// Renaming means more than storing the text once the chart is playing: the run must also move to
// the history of the new symbol. An unchanged name returns early, so the run keeps its history and
// no events are raised.
void TrendChartSymbolRun::SetSymbolName(const StringBuffer& name)
{
    if (name == _symbolName)
        return;
    auto* chart = dynamic_cast<LogChart*>(GetParent());
    // Outside play there is no history to exchange, so a plain notified assignment is enough and
    // the parent is redrawn if the value changed.
    if (chart == nullptr || !chart->IsPlaying()) {
        if (SetNotified(_symbolName, name, &SymbolNamePD, InvalidationMode::None))
            RedrawParent();
        return;
    }
    OnPropertyChanging(&SymbolNamePD, InvalidationMode::None);
    {
        // The collection thread reads the name through the chart's run list.
        std::unique_lock lock(chart->GetLock());
        // The order matters: the run lets go of the old symbol's history, takes the new name, and
        // then Attach looks up the history by that name. RefreshRunInfos follows because
        // GetRunInfo carries the name. All four steps share one lock, so no other holder of it
        // sees a run with a new name and an old history.
        Detach();
        _symbolName = name;
        Attach();
        chart->RefreshRunInfos();
    }
    OnPropertyChanged(&SymbolNamePD, InvalidationMode::None);
    RedrawParent();
}

// Compares by identity, not by content: another object for the same symbol still counts as a
// change. The symbol name is left alone.
void TrendChartSymbolRun::SetSymbol(ISymbol* symbol)
{
    if (symbol == _symbol.Get())
        return;
    OnPropertyChanging(&SymbolPD, InvalidationMode::None);
    _symbol = ObjectRef<ISymbol>(symbol);
    OnPropertyChanged(&SymbolPD, InvalidationMode::None);
}

// The stored play-mode runs.

ObjectCollectionPropertyDescriptor
    TrendChartRunCollection::PlayModeRunsPD({.name = u"PlayModeRuns", .category = u"COMMON", .browsable = false},
                                            &InsertStoredRunItem, &RemoveStoredRunItem, &CountStoredRuns, &StoredRunAt,
                                            &AllowedStoredRunTypes);

namespace {
PropertyDescriptor* const kTrendChartRunCollectionPDs[] = {&TrendChartRunCollection::PlayModeRunsPD};
} // namespace

const TypeDescriptor TrendChartRunCollection::StaticType(u"TrendChartRunCollection", nullptr, &Object::StaticType,
                                                         &TrendChartRunCollection::Create, kTrendChartRunCollectionPDs);

Object* TrendChartRunCollection::Create() { return CreateObject<TrendChartRunCollection>(); }

TrendChartRunCollection::TrendChartRunCollection() = default;

const TypeDescriptor* TrendChartRunCollection::GetType() const { return &StaticType; }

TrendChartRunBase* TrendChartRunCollection::GetItem(uint32_t index) const
{
    DRAWING_CHECK_OR_RETURN(index < _playModeRuns.size(), nullptr);
    return _playModeRuns[index].Get();
}

// Keeps a reference to the run but does not set its parent. That lets SavePlayModeRuns list runs
// that still belong to the chart, and lets RestorePlayModeRuns pass freshly read ones on to
// AddRun. An index equal to the size appends.
void TrendChartRunCollection::Insert(uint32_t index, TrendChartRunBase* run)
{
    DRAWING_CHECK_OR_RETURN(index <= _playModeRuns.size() && run != nullptr);
    _playModeRuns.insert(_playModeRuns.begin() + index, ObjectRef<TrendChartRunBase>(run));
}

void TrendChartRunCollection::Remove(uint32_t index)
{
    DRAWING_CHECK_OR_RETURN(index < _playModeRuns.size());
    _playModeRuns.erase(_playModeRuns.begin() + index);
}

// The chart.

ObjectCollectionPropertyDescriptor LogChart::RunsPD({.name = u"Runs", .category = u"COMMON"}, &InsertChannelRunItem,
                                                    &RemoveChannelRunItem, &CountChannelRuns, &ChannelRunAt,
                                                    &AllowedChannelRunTypes);
ObjectCollectionPropertyDescriptor LogChart::SymbolRunsPD({.name = u"SymbolRuns", .category = u"COMMON"},
                                                          &InsertSymbolRunItem, &RemoveSymbolRunItem, &CountSymbolRuns,
                                                          &SymbolRunAt, &AllowedSymbolRunTypes);
StaticValuePropertyDescriptor<StringPDTraits> LogChart::PlayModeRunsNamePD(
    {.name = u"PlayModeRunsName",
     .description = u"The name of system variable, that must be unique",
     .browsable = false},
    StringBuffer(u"LogChart_UniqueName"),
    MemberAccessors<StringPDTraits, &LogChart::GetPlayModeRunsName, &LogChart::SetPlayModeRunsName>());

namespace {
PropertyDescriptor* const kLogChartPDs[] = {
    &LogChart::RunsPD,
    &LogChart::SymbolRunsPD,
    &LogChart::PlayModeRunsNamePD,
};
} // namespace

const TypeDescriptor LogChart::StaticType(u"LogChart", nullptr, &TrendChart::StaticType, &LogChart::Create,
                                          kLogChartPDs);

Object* LogChart::Create() { return CreateObject<LogChart>(); }

// Same text as the default of PlayModeRunsNamePD; keep the two equal. Charts left at this name
// would share one system variable, and so one stored list.
LogChart::LogChart()
    : _playModeRunsName(u"LogChart_UniqueName")
{}

LogChart::~LogChart()
{
    // The worker calls through this object's overrides: it stops first.
    DeleteCollector();
    JoinExport();
}

const TypeDescriptor* LogChart::GetType() const { return &StaticType; }

// Changes the name alone: nothing is moved from the old variable to the new one. The next save
// writes under the new name.
void LogChart::SetPlayModeRunsName(const StringBuffer& name)
{
    SetNotified(_playModeRunsName, name, &PlayModeRunsNamePD, InvalidationMode::None);
}

TrendChart::Run* LogChart::GetDesignRun(uint32_t index) const
{
    DRAWING_CHECK_OR_RETURN(index < _designRuns.size(), nullptr);
    return _designRuns[index].Get();
}

TrendChart::Run* LogChart::GetSymbolRun(uint32_t index) const
{
    DRAWING_CHECK_OR_RETURN(index < _symbolRuns.size(), nullptr);
    return _symbolRuns[index].Get();
}

// Adds a channel run to the page's list. A full chart ignores the request without an event or an
// error, so callers that need to know must compare the run count. The run must have no parent yet,
// because it can belong to one chart at a time.
void LogChart::InsertChannelRun(uint32_t index, TrendChartChannelRun* run)
{
    if (GetRunCount() >= kMaxRuns)
        return;
    DRAWING_CHECK_OR_RETURN(index <= _designRuns.size());
    DRAWING_CHECK_OR_RETURN(run != nullptr);
    DRAWING_CHECK_OR_RETURN(run->GetParent() == nullptr);
    const PropertyChange change{&RunsPD, PropertyChange::kItemInserted, static_cast<int32_t>(index)};
    // The changing and changed events are raised outside the lock, so their handlers do not run
    // while this call holds it.
    RaisePropertyChangingEvent(change);
    {
        std::unique_lock lock(GetLock());
        _designRuns.insert(_designRuns.begin() + index, ObjectRef<Run>(run));
        run->SetParent(this);
        // Each count of +1 needs its -1 when the run leaves, as in RemoveChannelRunAt; otherwise
        // the chart's tally of axis runs drifts.
        CountYAxisRun(*run, 1);
        RefreshRunInfos();
    }
    // A run read back from a page file already has its tag-name binding.
    if (run->FindBindingForProperty(&TrendChartChannelRun::TAGNamePD) == nullptr)
        BindRunToChannel<ChannelTagNameBinding>(*run, run->GetChannelNumber(), u"TAGName");
    RaisePropertyChangedEvent(change);
    Invalidate();
}

// Takes a channel run off the page's list. The run is detached, orphaned and uncounted before the
// erase, since the erase may drop the last reference to it.
void LogChart::RemoveChannelRunAt(uint32_t index)
{
    DRAWING_CHECK_OR_RETURN(index < _designRuns.size());
    const PropertyChange change{&RunsPD, PropertyChange::kItemRemoved, static_cast<int32_t>(index)};
    RaisePropertyChangingEvent(change);
    {
        std::unique_lock lock(GetLock());
        _designRuns[index]->Detach();
        _designRuns[index]->ClearParent();
        CountYAxisRun(*_designRuns[index], -1);
        _designRuns.erase(_designRuns.begin() + index);
        RefreshRunInfos();
    }
    RaisePropertyChangedEvent(change);
    Invalidate();
}

// Follows InsertChannelRun for the symbol list, with the same limit and the same parent rule. No
// tag-name binding is added, as a symbol run is identified by its name and not by a channel.
void LogChart::InsertSymbolRun(uint32_t index, TrendChartSymbolRun* run)
{
    if (GetRunCount() >= kMaxRuns)
        return;
    DRAWING_CHECK_OR_RETURN(index <= _symbolRuns.size());
    DRAWING_CHECK_OR_RETURN(run != nullptr);
    DRAWING_CHECK_OR_RETURN(run->GetParent() == nullptr);
    const PropertyChange change{&SymbolRunsPD, PropertyChange::kItemInserted, static_cast<int32_t>(index)};
    RaisePropertyChangingEvent(change);
    {
        std::unique_lock lock(GetLock());
        _symbolRuns.insert(_symbolRuns.begin() + index, ObjectRef<Run>(run));
        run->SetParent(this);
        CountYAxisRun(*run, 1);
        RefreshRunInfos();
    }
    RaisePropertyChangedEvent(change);
    Invalidate();
}

// Mirrors RemoveChannelRunAt for the symbol list. The symbol's entry in _symbolHistories stays, so
// a run that is attached later under the same name finds it again.
void LogChart::RemoveSymbolRunAt(uint32_t index)
{
    DRAWING_CHECK_OR_RETURN(index < _symbolRuns.size());
    const PropertyChange change{&SymbolRunsPD, PropertyChange::kItemRemoved, static_cast<int32_t>(index)};
    RaisePropertyChangingEvent(change);
    {
        std::unique_lock lock(GetLock());
        _symbolRuns[index]->Detach();
        _symbolRuns[index]->ClearParent();
        CountYAxisRun(*_symbolRuns[index], -1);
        _symbolRuns.erase(_symbolRuns.begin() + index);
        RefreshRunInfos();
    }
    RaisePropertyChangedEvent(change);
    Invalidate();
}

void LogChart::StartPlaying()
{
    // The base class goes first because TrendChartSymbolRun::Attach does nothing unless the chart
    // is already playing.
    TrendChart::StartPlaying();
    {
        std::unique_lock lock(GetLock());
        for (const ObjectRef<Run>& run : _symbolRuns)
            run->Attach();
    }
    // Comes after the page's own runs are in place and the lock is released; the restored runs
    // fill the places that are left.
    RestorePlayModeRuns();
}

namespace {

// Gives null both when the application has no variable manager and when the one it has lacks the
// Windows interface. Callers then skip storing or restoring.
Windows::IVariableManager* ChartVariableManager()
{
    return dynamic_cast<Windows::IVariableManager*>(IVariableManagerHost::FindApplicationVariableManager());
}

} // namespace

// Reads the list that SavePlayModeRuns wrote. A missing manager, a missing variable, empty text or
// an unexpected root object all end the same way: the chart plays with the page's runs alone.
void LogChart::RestorePlayModeRuns()
{
    Windows::IVariableManager* manager = ChartVariableManager();
    if (manager == nullptr)
        return;
    IVariable* variable = manager->FindVariable(_playModeRunsName);
    // A variable of another kind that happens to bear the name is ignored, not parsed.
    if (variable == nullptr || variable->GetValueType() != VariableValueType::System)
        return;
    StringBuffer text;
    variable->GetValueText(text);
    if (text.IsEmpty())
        return;
    ObjectRef<Object> root;
    try {
        const std::string utf8 = platform::ToUtf8(text.View());
        // The reader is given a pointer into utf8, so the string must outlive it; both are
        // therefore declared in the same block, in this order.
        XmlObjectReader reader(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), _playModeRunsName);
        reader.ReadXmlDeclaration(nullptr);
        root = reader.ReadObject();
    } catch (const std::exception&) {
        // Not a stored run list: nothing comes back.
        return;
    }
    auto* stored = dynamic_cast<TrendChartRunCollection*>(root.Get());
    if (stored == nullptr)
        return;
    // Twelve runs at most, the page's own counted first.
    for (uint32_t i = 0; i < stored->GetCount() && GetRunCount() < kMaxRuns; ++i)
        AddRun(stored->GetItem(i));
}

// Writes the complete play-mode list each time and replaces the former text, so removing the last
// run stores an empty collection and the run does not come back. Page runs are left out, since the
// page supplies them itself.
void LogChart::SavePlayModeRuns()
{
    try {
        ObjectRef<TrendChartRunCollection> stored = MakeObject<TrendChartRunCollection>();
        for (const ObjectRef<Run>& run : _playModeRuns)
            stored->Insert(stored->GetCount(), run.Get());
        auto buffer = MakeObject<WriteBuffer>();
        std::string utf8;
        {
            auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
            XmlObjectWriter writer(encoder.Get());
            writer.WriteXmlDeclaration();
            writer.WriteObject(stored.Get());
            // The flush has to come before the bytes are read, or output still held by the writer
            // would be missing from the stored text.
            writer.Flush();
            const std::vector<uint8_t>& bytes = buffer->GetBytes();
            utf8.assign(bytes.begin(), bytes.end());
        }
        Windows::IVariableManager* manager = ChartVariableManager();
        if (manager == nullptr)
            return;
        // Creates the variable on first use; the write below goes by name and relies on it being
        // there.
        if (manager->GetOrAddVariable(_playModeRunsName, VariableValueType::System, true, true) == nullptr)
            return;
        manager->WriteValueByName(_playModeRunsName, StringBuffer(platform::ToUtf16(utf8)));
    } catch (const std::exception&) {
        // Losing the list on a page change is the lesser harm.
    }
}

// Gives the run a palette colour and then lets the base class add it. Any colour the run already
// had is overwritten, also for runs read back from the stored list. Runs inserted through the
// page's two lists do not come this way and keep their own.
void LogChart::AddRun(Run* run)
{
    DRAWING_CHECK_OR_RETURN(run != nullptr);
    // A new pen takes the next colour that no other run of the chart draws
    // in, so that it is never told apart by its legend row alone.
    const auto used = [this, run](Color colour) {
        for (const std::vector<ObjectRef<Run>>* list : {&_designRuns, &_playModeRuns, &_symbolRuns}) {
            for (const ObjectRef<Run>& other : *list) {
                if (other && other.Get() != run && other->GetLineColor() == colour)
                    return true;
            }
        }
        return false;
    };
    uint32_t index = _nextColourIndex;
    // Starts at the remembered position and skips colours in use. With _nextColourIndex at 0 and
    // entries 0 and 1 taken, the run gets entry 2 and the next search starts at 3. From entry 11
    // the step wraps to 0. The count of tries ends the search when the whole palette is taken.
    for (uint32_t tried = 0; tried < kColourCount && used(kLogChartLineColors[index]); ++tried)
        index = (index + 1) % kColourCount;
    // With no free colour left, the run shares the one whose turn it is; moving the index on below
    // still spreads the repeats over the palette.
    if (used(kLogChartLineColors[index]))
        index = _nextColourIndex;
    run->SetLineColor(kLogChartLineColors[index]);
    _nextColourIndex = (index + 1) % kColourCount;
    TrendChart::AddRun(run);
}

// Builds the collector for the log storage and starts its thread. Without a trend reader the chart
// collects nothing. A start and end that form a proper range also set the shown duration, which
// the span and record count below are taken from, so that step must stay first.
void LogChart::StartCollection()
{
    ITrendReader* reader = TrendReaderOf(Application);
    if (reader == nullptr)
        return;
    const int64_t start = GetComposedStart();
    const int64_t end = GetComposedEnd();
    if (end > start)
        SetDurationShown(static_cast<uint32_t>(std::min<int64_t>(end - start, UINT32_MAX)));
    TrendSourceSpec spec;
    spec.group = 0;
    spec.spanSeconds = static_cast<int32_t>(std::min<uint32_t>(GetDuration(), INT32_MAX));
    spec.useMemory = 0;
    spec.useLogStorage = 1;
    spec.fixedWindow = 1;
    // Allows two records per second of the window: 3600 seconds give 7200. The product is formed
    // in 64 bits because doubling a large 32-bit duration would wrap, and is then capped to fit
    // the int32_t parameter.
    const int64_t records = std::min<int64_t>(2 * static_cast<int64_t>(GetDuration()), INT32_MAX);
    auto collector = std::make_unique<CCollectTrendData>(*this, *reader, spec, static_cast<int32_t>(records));
    // Keeps a plain pointer, because the unique_ptr is empty once it has been moved into
    // SetCollector.
    CCollectTrendData* started = collector.get();
    SetCollector(std::move(collector));
    // The window's ends are set before the thread starts, so its first request already uses them.
    // A value of 0 or less counts as not given.
    if (end > 0)
        started->SetEndTime(end);
    if (start > 0)
        started->SetStartTime(start);
    started->StartTrendThread();
}

// Takes the base class's history and switches it to log mode. Setting the mode again on a later
// call changes nothing, and a history of another class is passed on as it is.
ObjectRef<IChannelValueLogHistory> LogChart::GetChannelHistory(uint32_t channel)
{
    ObjectRef<IChannelValueLogHistory> history = TrendChart::GetChannelHistory(channel);
    if (auto* log = dynamic_cast<LogValueHistory*>(history.Get()))
        log->SetLogMode(true);
    return history;
}

// Finds the history by symbol name and creates it on first request, so equal names get the same
// object. Changes _symbolHistories without locking, which is why StartPlaying and SetSymbolName
// take the chart's lock before they attach a run.
ObjectRef<IChannelValueLogHistory> LogChart::GetSymbolHistory(const StringBuffer& symbolName)
{
    std::u16string key(symbolName.View());
    auto it = _symbolHistories.find(key);
    if (it == _symbolHistories.end()) {
        // The duration is in seconds and the history takes milliseconds: 60 becomes 60000. The
        // multiplication is done in 64 bits to keep long durations from wrapping.
        auto* history = new LogValueHistory(static_cast<int64_t>(GetDuration()) * 1000);
        history->SetLogMode(true);
        // Adopt takes over the reference that comes with new, so the map ends up as the owner.
        it = _symbolHistories.emplace(std::move(key), ObjectRef<IChannelValueLogHistory>::Adopt(history)).first;
    }
    return it->second;
}

// Maps a position in the chart's run list to the history that its samples go to. Unlike
// GetSymbolHistory it never creates a symbol history: a symbol that no run has attached to yet
// yields null, as does a position without a run.
IChannelValueLogHistory* LogChart::FindChunkHistory(std::size_t index)
{
    Run* run = GetRun(static_cast<uint32_t>(index));
    if (const auto* symbolRun = dynamic_cast<const TrendChartSymbolRun*>(run)) {
        const auto it = _symbolHistories.find(std::u16string(symbolRun->GetSymbolName().View()));
        return it != _symbolHistories.end() ? it->second.Get() : nullptr;
    }
    if (const auto* channelRun = dynamic_cast<const TrendChartChannelRun*>(run))
        return FindChannelHistory(channelRun->GetChannelNumber());
    return nullptr;
}

// The base class may settle on another value than the one asked for, so the duration is read back
// and compared. Outside play nothing more is done, as a symbol history takes the current duration
// when it is created.
void LogChart::SetDurationShown(uint32_t seconds)
{
    const uint32_t before = GetDuration();
    TrendChart::SetDurationShown(seconds);
    if (GetDuration() == before || !IsPlaying())
        return;
    std::unique_lock lock(GetLock());
    for (uint32_t i = 0; i < GetRunCount(); ++i) {
        if (IChannelValueLogHistory* history = GetRun(i)->GetHistory())
            history->SetDuration(static_cast<int64_t>(GetDuration()) * 1000);
    }
}

// Common end of both ways to add a channel run. Saving comes after AddRun so that the stored list
// holds the new run with its colour. The history is then matched to the present duration, if the
// run has one.
void LogChart::AddPlayModeChannelRun(TrendChartChannelRun* run)
{
    AddRun(run);
    SavePlayModeRuns();
    {
        std::unique_lock lock(GetLock());
        if (IChannelValueLogHistory* history = run->GetHistory())
            history->SetDuration(static_cast<int64_t>(GetDuration()) * 1000);
    }
    Invalidate();
}

// Channel 7 gets the title "Ch 7"; with bindDescription a binding also targets Title. The tag name
// is bound in any case, the limits on request.
void LogChart::AddChannelRun(uint32_t channel, bool bindRange, bool bindDescription)
{
    ObjectRef<TrendChartChannelRun> run = MakeObject<TrendChartChannelRun>();
    BindRunToChannel<ChannelTagNameBinding>(*run, channel, u"TAGName");
    if (bindDescription)
        BindRunToChannel<ChannelDescriptionBinding>(*run, channel, u"Title");
    run->SetTitle(StringBuffer::MakeFormatted(u"Ch %u", channel));
    run->SetChannelNumber(channel);
    if (bindRange) {
        BindRunToChannel<ChannelRangeLowBinding>(*run, channel, u"BottomValue");
        BindRunToChannel<ChannelRangeHighBinding>(*run, channel, u"TopValue");
    }
    AddPlayModeChannelRun(run.Get());
}

// The limit is checked before anything is created, so a throw leaves the chart and the stored list
// as they were. Here the description is always bound to the title.
void LogChart::AddChannelRunWithRange(uint32_t channel, bool bindRange, float low, float high, bool autoScale,
                                      bool showYAxisInterval)
{
    if (GetRunCount() >= kMaxRuns)
        throw Exception(StringBuffer::MakeFormatted(u"The number of channels can not exceed %d !", kMaxRuns));
    ObjectRef<TrendChartChannelRun> run = MakeObject<TrendChartChannelRun>();
    run->SetTitle(StringBuffer::MakeFormatted(u"Ch %u", channel));
    run->SetChannelNumber(channel);
    run->SetBindToRange(bindRange);
    run->SetAutoScale(autoScale);
    run->SetShowYAxisInterval(showYAxisInterval);
    // With bindRange the limits follow the channel, and low and high are ignored; otherwise they
    // are fixed to those two values.
    if (bindRange) {
        BindRunToChannel<ChannelRangeLowBinding>(*run, channel, u"BottomValue");
        BindRunToChannel<ChannelRangeHighBinding>(*run, channel, u"TopValue");
    } else {
        run->SetBottomValue(low);
        run->SetTopValue(high);
    }
    BindRunToChannel<ChannelTagNameBinding>(*run, channel, u"TAGName");
    BindRunToChannel<ChannelDescriptionBinding>(*run, channel, u"Title");
    AddPlayModeChannelRun(run.Get());
}

// Drops the operator's runs of a channel; a page run that shows the same channel stays. The list
// is saved even if nothing matched.
void LogChart::RemoveChannelRuns(uint32_t channel)
{
    {
        std::unique_lock lock(GetLock());
        // Counts down because each removal shifts the later entries: going upwards would skip the
        // one after a removed run. A list of three is visited as 2, 1, 0, and the test before the
        // decrement ends the loop on an empty list despite the unsigned index.
        for (std::size_t i = _playModeRuns.size(); i-- > 0;) {
            const auto* run = dynamic_cast<const TrendChartChannelRun*>(_playModeRuns[i].Get());
            if (run != nullptr && run->GetChannelNumber() == channel)
                RemovePlayModeRunAt(i);
        }
        RefreshRunInfos();
    }
    SavePlayModeRuns();
    Invalidate();
}

// The caller holds the chart's lock and afterwards calls RefreshRunInfos and SavePlayModeRuns,
// which lets RemoveChannelRuns do both once for several runs. The index must be valid. The plain
// pointer may dangle after the erase, so the erase comes last.
void LogChart::RemovePlayModeRunAt(std::size_t index)
{
    Run* run = _playModeRuns[index].Get();
    run->ClearParent();
    run->Detach();
    CountYAxisRun(*run, -1);
    _playModeRuns.erase(_playModeRuns.begin() + static_cast<std::ptrdiff_t>(index));
}

void LogChart::SyncWindowToView()
{
    CCollectTrendData* collector = GetCollector();
    if (collector == nullptr || !IsPlaying())
        return;
    int64_t start = 0;
    int64_t end = 0;
    // Note the order of the arguments: the end is passed before the start. A false result leaves
    // the collector's window unchanged.
    if (!ComputeVisibleWindow(Now(), end, start, UsesFixedWindow()))
        return;
    const int64_t startMs = start / kTicksPerMs;
    const int64_t lengthMs = (end - start) / kTicksPerMs;
    const int64_t marginMs = lengthMs / 10;
    // Widens the window by a tenth on both sides and converts to whole seconds. A view from
    // 1000000 ms that is 60000 ms long has a margin of 6000 ms, which gives 994 to 1066 seconds.
    collector->SetTimeWindow((startMs - marginMs) / 1000, (startMs + lengthMs + marginMs) / 1000);
}

void LogChart::DrawLegend(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs)
{
    // Marks the play-mode runs as the stretch between the channel runs of the page and the symbol
    // runs. With 2 channel, 3 play-mode and 1 symbol run, first is 2 and end is 5. The min keeps
    // the unsigned subtraction from wrapping when runs is shorter than the symbol list.
    _removeBoxes.first = _designRuns.size();
    _removeBoxes.end = runs.size() - std::min(runs.size(), _symbolRuns.size());
    DrawLegendWith(renderer, context, runs, &_removeBoxes);
}

// In play mode a click on a remove box in the legend takes that play-mode run off the chart.
// Clicks on the scroll bar are left out. The base class receives the click in every case, also
// after a removal.
void LogChart::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (playMode && GetRect().Contains(x, y) && !GetScrollBarRect().Contains(x, y)) {
        for (const auto& [run, box] : _removeBoxes.boxes) {
            if (!box.Contains(x, y))
                continue;
            // The box dates from the last legend drawing, so its run may be gone by now. The
            // pointer is therefore compared with the present list and never followed; without a
            // match the click removes nothing.
            const Run* const clicked = run;
            const auto found = std::find_if(_playModeRuns.begin(), _playModeRuns.end(),
                                            [clicked](const ObjectRef<Run>& held) { return held.Get() == clicked; });
            if (found == _playModeRuns.end())
                break;
            {
                std::unique_lock lock(GetLock());
                RemovePlayModeRunAt(static_cast<std::size_t>(found - _playModeRuns.begin()));
                RefreshRunInfos();
            }
            // The legend's rows shift after a removal, so the old boxes go at once and a second
            // click cannot hit a wrong run before the next drawing. Clearing also invalidates the
            // loop's iterator, so the break below must stay.
            _removeBoxes.boxes.clear();
            SavePlayModeRuns();
            Invalidate();
            break;
        }
    }
    TrendChart::OnMouseDown(window, playMode, x, y, capturingElementOut);
}

// Copies headings and samples while the lock is held, so that the writer works on its own data and
// collection can go on. UpdateRuns comes before the lock is taken. Both ways out return 0, so the
// result does not tell whether a file was written.
int32_t LogChart::Export(const std::u16string& path, std::function<void(const std::u16string&)> completion)
{
    // What the chart shows at its now, the answer in hand merged.
    UpdateRuns();
    std::vector<ChartExportRun> runs;
    {
        std::shared_lock lock(GetLock());
        for (uint32_t i = 0; i < GetRunCount(); ++i) {
            // The heading joins title and source: "Flow (7)" for channel 7, "Flow (Pump)" for a
            // symbol named Pump. A run without a history still gets its heading, with no samples.
            const Run* run = GetRun(i);
            ChartExportRun copy;
            StringBuffer heading;
            if (const auto* symbolRun = dynamic_cast<const TrendChartSymbolRun*>(run))
                heading = StringBuffer::MakeFormatted(u"%s (%s)", run->GetTitle(), symbolRun->GetSymbolName());
            else if (const auto* channelRun = dynamic_cast<const TrendChartChannelRun*>(run))
                heading = StringBuffer::MakeFormatted(u"%s (%u)", run->GetTitle(), channelRun->GetChannelNumber());
            else
                heading = StringBuffer::MakeFormatted(u"%s ()", run->GetTitle());
            copy.heading = platform::ToUtf8(heading.View());
            if (const IChannelValueLogHistory* history = run->GetHistory()) {
                for (const LogValueSample& sample : history->GetPoints())
                    copy.samples.push_back({sample.ticks, sample.value});
            }
            runs.push_back(std::move(copy));
        }
    }
    // A chart without runs makes no file, and completion is not called.
    if (runs.empty())
        return 0;
    // The exporter is created on first use and kept for later requests, so a chart that never
    // exports has none and JoinExport returns at once.
    if (!_export)
        _export = std::make_unique<ChartCsvExport>(nullptr, kTicksPerMs, &RunChart::WallNow);
    // The samples lie on the system clock.
    _export->Export(path, std::move(runs), std::move(completion),
                    dynamic_cast<IEditorZentavialApplication*>(Application));
    return 0;
}

void LogChart::JoinExport()
{
    if (_export)
        _export->Join();
}

} // namespace Drawing::Windows
