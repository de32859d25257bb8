/*
 * Reads the records of all channels in use and passes them on to bindings and value histories.
 * Registrations and histories add usage counts to channel entries; a read cycle has the host's
 * reader fill those entries through the three Store callbacks, and a completed cycle leads to a
 * write pass on the constructing thread. The entries are shared between both threads under one
 * lock, while atomic flags let a pause or shutdown cut a cycle short without waiting for that
 * lock. Each usage added must later be released with the same channel number, or the channel goes
 * on being read.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollector.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelValueHistory.h"
#include "Mimics/DrawingD2D/WindowsBindings/PlayingTrendCharts.h"
#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/IBindingToIoServerChannel.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "connection/CChannelNum.h"
#include "connection/ChannelRecords.h"
#include "platform/FatalErrorReporter.h"
#include "platform/RemoteCallRunFlag.h"
#include "platform/Win32Constants.h"

#include <QMetaObject>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace Drawing::Windows {

namespace {

// Byte 103 of the current-value record: the server changed the channel's
// configuration and its record must be fetched again.
constexpr std::size_t kConfigurationChangedOffset = 103;

// Negative numbers are turned away before the cast, since -1, the result of a failed
// ReadChannelNumber, would otherwise become 4294967295.
bool IsValidChannel(int32_t channel)
{
    if (channel < 0)
        return false;
    CChannelNum number;
    return number.SetNumber(static_cast<uint32_t>(channel)) != 0;
}

// What an entry's texts read as before the server sent any.
const ChannelCollectorEntry::Texts kNoTexts{};

// Texts are allocated when the first text or configuration record arrives, so an entry without
// them stays small. The getters must therefore expect a null pointer.
ChannelCollectorEntry::Texts& TextsOf(ChannelCollectorEntry& entry)
{
    if (!entry.texts)
        entry.texts = std::make_unique<ChannelCollectorEntry::Texts>();
    return *entry.texts;
}

// Compares the raw bytes, padding included. A difference in padding alone costs one needless copy
// and does no other harm.
template <class Record>
bool SameBytes(const Record& stored, const Record* incoming)
{
    return std::memcmp(&stored, incoming, sizeof(Record)) == 0;
}

// Equal bytes, a word at a time without an early exit: for a record of a
// hundred bytes the library call costs more than the comparison.
template <std::size_t kSize>
[[gnu::always_inline]] inline bool SameWords(const uint8_t* a, const uint8_t* b)
{
    // The loop below advances eight bytes at a time; a size that is no multiple of eight would
    // make the last step read past the record.
    static_assert(kSize % sizeof(uint64_t) == 0);
    uint64_t difference = 0;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < kSize; i += sizeof(uint64_t)) {
        uint64_t x;
        uint64_t y;
        // Copying into a local word avoids alignment and aliasing trouble with the byte pointers.
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        // Differing bits stay set to the end: words 5 and 4 leave 1 here, whatever equal words
        // follow.
        difference |= x ^ y;
    }
    return difference == 0;
}

} // namespace

ChannelCollector::ChannelCollector(IEditorZentavialApplication* host, IChannelReader* channelReader,
                                   IScheduler* /*scheduler*/, Worker worker)
    : _channelReader(channelReader)
    , _timeZoneOffsetMinutes(host != nullptr ? host->GetTimeZoneOffsetMinutes() : 0)
    , _updateCallback([this](HRESULT result, int32_t channel, const _CHANUPDATERECORD* record) {
        StoreUpdateRecord(result, channel, record);
    })
    , _configurationCallback([this](HRESULT result, int32_t channel, const _CHANTEXTRECORD* record) {
        StoreTextRecord(result, channel, record);
    })
    , _rdTextCallback([this](HRESULT result, int32_t channel, const _CHANNELRDTEXT* record) {
        StoreRDText(result, channel, record);
    })
    , _mainThreadId(GetCurrentThreadId())
    , _handOffReceiver(std::make_unique<QObject>())
{
    DRAWING_ASSERT(_channelReader != nullptr);
    ChannelValueHistory::SetTimeBaseOffsetMinutes(_timeZoneOffsetMinutes);
    if (worker == Worker::Thread) {
        // Started in the body, when every member the loop uses has been constructed. The wait
        // below holds the constructor until the loop has signalled that it runs.
        _worker = std::thread([this] { CollectLoop(); });
        _started.Wait(INFINITE);
    }
}

ChannelCollector::~ChannelCollector()
{
    // A read the server holds ends now; the cycle lets go of the lock the
    // releases below take.
    _run = 0;
    _stopRequested = true;
    _keepGoing = false;
    // Gives back the one usage that GetValueHistory took for each history.
    for (auto& [channel, history] : _valueHistories)
        ReleaseChannel(channel);
    _valueHistories.clear();
    DRAWING_ASSERT(_channels.empty());
    DRAWING_ASSERT(_registeredBindings.empty());
    _stopRequested = true;
    _keepGoing = false;
    // Ends the worker's wait at once instead of after up to 250 ms. The join has to come before
    // the receiver is destroyed, because a cycle that is just finishing may still post to it.
    _wake.Set();
    if (_worker.joinable())
        _worker.join();
    // Hand-offs still queued go with their receiver.
    _handOffReceiver.reset();
    // Bindings left registered must not call back into a dead collector.
    _registeredBindings.clear();
}

// Registers a binding once, on the constructing thread; a second registration of the same binding
// is refused before any usage is counted. From then on the changing and changed handlers keep the
// usage count with whatever channel the binding currently names.
void ChannelCollector::RegisterBinding(Binding* bindingObject, IBindingToIoServerChannel* binding)
{
    DRAWING_CHECK_OR_RETURN(GetCurrentThreadId() == _mainThreadId);
    const auto it = _registeredBindings.find(binding);
    DRAWING_CHECK_OR_RETURN(it == _registeredBindings.end());
    Registration& registration = _registeredBindings[binding];
    registration.bindingObject = bindingObject;
    // Makes the next write pass rebuild its list of bindings.
    ++_registrationVersion;
    AddChannel(ReadChannelNumber(bindingObject, *binding));
    // Objects raise their notifications with their Object address as source.
    const Object* source = bindingObject;
    registration.changing
        = ConnectEventHandler<PropertyChangingEvent>(source, &ChannelCollector::OnBindingPropertyChanging, this);
    registration.changed
        = ConnectEventHandler<PropertyChangedEvent>(source, &ChannelCollector::OnBindingPropertyChanged, this);
}

void ChannelCollector::UnregisterBinding(Binding* bindingObject, IBindingToIoServerChannel* binding)
{
    DRAWING_CHECK_OR_RETURN(GetCurrentThreadId() == _mainThreadId);
    const auto it = _registeredBindings.find(binding);
    DRAWING_CHECK_OR_RETURN(it != _registeredBindings.end());
    it->second.changing = EventConnection();
    it->second.changed = EventConnection();
    // The number read now is the one last counted, since every change of it has passed through the
    // two handlers.
    ReleaseChannel(ReadChannelNumber(bindingObject, *binding));
    _registeredBindings.erase(it);
    ++_registrationVersion;
}

// The descriptor may carry any of three value types, so each is tried in turn.
int32_t ChannelCollector::ReadChannelNumber(Binding* bindingObject, const IBindingToIoServerChannel& binding)
{
    const PropertyDescriptor* pd = binding.GetChannelNumberPD();
    if (const auto* typed = dynamic_cast<const TypedValuePropertyDescriptorBase<ChannelNumberPDTraits>*>(pd))
        return static_cast<int32_t>(typed->GetValue(bindingObject));
    if (const auto* typed = dynamic_cast<const TypedValuePropertyDescriptorBase<Int32PDTraits>*>(pd))
        return typed->GetValue(bindingObject);
    if (const auto* typed = dynamic_cast<const TypedValuePropertyDescriptorBase<UInt32PDTraits>*>(pd))
        return static_cast<int32_t>(typed->GetValue(bindingObject));
    DRAWING_ASSERT_TEXT("Not implemented.");
    // AddChannel rejects -1 as invalid and ReleaseChannel finds no entry for it, so a failed read
    // leaves the counts balanced.
    return -1;
}

// Runs while the property still holds its old number, which is the last chance to release it. On a
// change from 5 to 7, this handler releases 5 and OnBindingPropertyChanged then adds 7.
void ChannelCollector::OnBindingPropertyChanging(void* context, Object* source, const PropertyChange& change)
{
    auto* collector = static_cast<ChannelCollector*>(context);
    // The channel interface is not derived from Object, so only a dynamic cast can get from one to
    // the other.
    auto* binding = dynamic_cast<IBindingToIoServerChannel*>(source);
    if (binding == nullptr) {
        DRAWING_ASSERT_TEXT("Not implemented.");
        return;
    }
    if (change.pd == binding->GetChannelNumberPD())
        collector->ReleaseChannel(ReadChannelNumber(static_cast<Binding*>(source), *binding));
}

void ChannelCollector::OnBindingPropertyChanged(void* context, Object* source, const PropertyChange& change)
{
    auto* collector = static_cast<ChannelCollector*>(context);
    auto* binding = dynamic_cast<IBindingToIoServerChannel*>(source);
    if (binding == nullptr) {
        DRAWING_ASSERT_TEXT("Not implemented.");
        return;
    }
    if (change.pd == binding->GetChannelNumberPD())
        collector->AddChannel(ReadChannelNumber(static_cast<Binding*>(source), *binding));
}

// Counts one more user of the channel and makes the entry for the first. Two bindings on channel
// 12 share one entry with a count of 2, and the channel is read once per cycle.
void ChannelCollector::AddChannel(int32_t channel)
{
    std::lock_guard lock(_lock);
    if (!IsValidChannel(channel))
        return;
    const auto [it, inserted] = _channels.try_emplace(channel);
    ++it->second.usageCount;
    if (inserted) {
        _channelSet.insert(channel);
        // Must agree with the wantConfiguration value a new entry starts with, because
        // ReleaseChannel and StoreTextRecord lower this count according to that flag.
        ++_wantConfigurationCount;
    }
}

// Drops one usage; the last one removes the entry together with everything kept beside it. A
// channel without an entry is ignored, which covers numbers that AddChannel refused.
void ChannelCollector::ReleaseChannel(int32_t channel)
{
    std::lock_guard lock(_lock);
    const auto it = _channels.find(channel);
    if (it == _channels.end())
        return;
    if (--it->second.usageCount == 0) {
        if (it->second.wantConfiguration)
            --_wantConfigurationCount;
        _channels.erase(it);
        _channelSet.erase(channel);
        // Otherwise a channel added again later could show a value written during its earlier
        // life.
        _pendingWrittenValues.erase(channel);
    }
}

void ChannelCollector::Control(int32_t mode)
{
    switch (mode) {
    case kControlPause:
        // The count goes up before _keepGoing goes down; ReadCycle depends on that order to notice
        // a pause.
        ++_pauseCount;
        _keepGoing = false;
        break;
    case kControlResume: {
        int32_t count = _pauseCount.load();
        // Takes one pause off but never goes below zero; a failed exchange reloads the count and
        // tries again. After two pauses the first resume sees 2 and wakes nobody, the second sees
        // 1 and wakes the worker. A resume without a pause does nothing.
        while (count > 0 && !_pauseCount.compare_exchange_weak(count, count - 1)) {
        }
        if (count == 1)
            _wake.Set();
        break;
    }
    case kControlFullRefresh:
        // Set before the wake, so the cycle it starts asks for the configuration of every channel.
        _fullRefresh = true;
        _pauseCount = 0;
        _wake.Set();
        break;
    default:
        break;
    }
}

// Puts the written value into the stored record, so the next write pass shows it without waiting
// for the server. A value equal to the stored one leaves nothing pending, and a channel that is
// not collected is ignored.
void ChannelCollector::SetWrittenValue(int32_t channel, double value)
{
    std::lock_guard lock(_lock);
    const auto it = _channels.find(channel);
    if (it == _channels.end())
        return;
    double& stored = it->second.updateRecord.value;
    // A stored NaN differs from every written value.
    if (!(stored == value)) {
        stored = value;
        _pendingWrittenValues[channel] = value;
    }
}

// Returns one shared history per channel; asking again passes the new span to the existing one.
// The first request also counts as a user of the channel, so it is collected even when no binding
// names it.
ObjectRef<IChannelValueHistory> ChannelCollector::GetValueHistory(int32_t channel, int64_t spanMs)
{
    const auto it = _valueHistories.find(channel);
    if (it != _valueHistories.end()) {
        it->second->ExtendSpan(spanMs);
        return ObjectRef<IChannelValueHistory>(it->second.Get());
    }
    auto history = MakeObject<ChannelValueHistory>(static_cast<uint32_t>(channel), spanMs, _timeZoneOffsetMinutes);
    _valueHistories.emplace(channel, history);
    AddChannel(channel);
    return ObjectRef<IChannelValueHistory>(history.Get());
}

void ChannelCollector::SetNamedChannelList(const StringBuffer& name, const std::vector<int32_t>& channels)
{
    _namedChannelLists[name] = channels;
}

// Takes no lock itself. Bindings and histories call the getters inside the write pass, which holds
// the lock and so keeps the worker from changing a record while it is read. A returned pointer is
// valid until the channel's last usage is released.
const ChannelCollectorEntry* ChannelCollector::FindEntry(int32_t channel) const
{
    const auto it = _channels.find(channel);
    return it != _channels.end() ? &it->second : nullptr;
}

const _CHANUPDATERECORD* ChannelCollector::GetUpdateRecord(int32_t channel) const
{
    const ChannelCollectorEntry* entry = FindEntry(channel);
    // A value stored by SetWrittenValue alone does not count: the rest of the record is unknown
    // until the server has sent one.
    return entry != nullptr && entry->valueCame ? &entry->updateRecord : nullptr;
}

const _CHANTEXTRECORD* ChannelCollector::GetTextRecord(int32_t channel) const
{
    const ChannelCollectorEntry* entry = FindEntry(channel);
    // Texts may exist because only an RD text came, so the configuration flag is checked as well.
    if (entry == nullptr || !entry->configurationCame || !entry->texts)
        return nullptr;
    return &entry->texts->textRecord;
}

const _CHANNELRDTEXT* ChannelCollector::GetRDText(int32_t channel) const
{
    // Each call asks for the texts to be read in the next cycle, and ReadCycle clears the request.
    // They are thus fetched only as long as someone keeps asking, and the first caller gets
    // kNoTexts until that cycle has run.
    _rdTextsRequested = true;
    const ChannelCollectorEntry* entry = FindEntry(channel);
    if (entry == nullptr)
        return nullptr;
    return entry->texts ? &entry->texts->rdText : &kNoTexts.rdText;
}

std::map<int32_t, uint32_t> ChannelCollector::GetUsageCounts() const
{
    std::lock_guard lock(_lock);
    std::map<int32_t, uint32_t> counts;
    for (const auto& [channel, entry] : _channels)
        counts.emplace(channel, entry.usageCount);
    return counts;
}

void ChannelCollector::CollectLoop()
{
    const RemoteCallRunFlag boundReads(_run);
    _started.Set();
    for (;;) {
        // The interval is counted from the end of one cycle to the start of the next: if reading
        // takes 100 ms, cycles begin about 350 ms apart. A wake starts the next one early.
        const uint32_t waitResult = _wake.Wait(kCycleIntervalMs);
        if (waitResult != WAIT_OBJECT_0)
            DRAWING_ASSERT(waitResult == WAIT_TIMEOUT);
        if (_stopRequested)
            return;
        // With two hand-offs unhandled the GUI thread is behind, and reading on would only
        // lengthen its queue. The worker looks again after the next wait.
        if (_guiThreadInvokeCount >= kMaxOutstandingHandOffs || _pauseCount != 0)
            continue;
        if (ReadCycle())
            PostHandOff();
    }
}

bool ChannelCollector::ReadCycle()
{
    std::lock_guard lock(_lock);
    // Raised before the pause count and stop flag are tested, while pausing and stopping set their
    // own mark first and lower this one second. Whichever side comes last, the flag ends up false.
    _keepGoing = true;
    // A pause that came after the worker's check must still stop this cycle.
    if (_pauseCount != 0 || _stopRequested)
        _keepGoing = false;

    // Channels added or released since the last cycle may have invalidated the iterator, so it is
    // set anew under the lock.
    _nextEntry = _channels.begin();
    _channelReader->UpdateBlockChannelData(_channelSet, &_keepGoing, _updateCallback);
    if (!_channelSet.empty() && _rdTextsRequested) {
        _channelReader->GetChannelTextValue(_channelSet, &_keepGoing, _rdTextCallback);
        _rdTextsRequested = false;
    }
    // Configuration comes after the current values, so a change announced by a record of this
    // cycle is fetched in the same cycle.
    if (_keepGoing) {
        const IChannelReader::ChannelSet* configurationSet = &_channelSet;
        if (_fullRefresh.exchange(false)) {
            // Every entry is asked for; none needs asking again.
        } else {
            _configurationSet.clear();
            // With a count of zero the set stays empty and the walk over all entries is saved.
            if (_wantConfigurationCount != 0) {
                for (const auto& [channel, entry] : _channels) {
                    if (entry.wantConfiguration)
                        _configurationSet.insert(channel);
                }
            }
            configurationSet = &_configurationSet;
        }
        if (!configurationSet->empty())
            _channelReader->GetBlockChannelData(*configurationSet, &_keepGoing, _configurationCallback);
    }
    // False when a pause or the shutdown came in between; no hand-off follows, and what was
    // already stored waits for the next completed cycle.
    return _keepGoing;
}

void ChannelCollector::PostHandOff()
{
    // Counted before posting, since the GUI thread may handle the hand-off at once and checks that
    // the count is above zero.
    ++_guiThreadInvokeCount;
    QMetaObject::invokeMethod(
        _handOffReceiver.get(), [this] { HandOffReceived(this); }, Qt::QueuedConnection);
}

void ChannelCollector::RunCycle()
{
    if (_pauseCount != 0)
        return;
    if (!ReadCycle())
        return;
    // HandOffReceived takes one off the count, so the direct call has to add it just as a posted
    // one does.
    ++_guiThreadInvokeCount;
    HandOffReceived(this);
}

void ChannelCollector::HandOffReceived(ChannelCollector* collector)
{
    if (collector == nullptr)
        return;
    DRAWING_CHECK_OR_RETURN(collector->_guiThreadInvokeCount > 0);
    // Comes before the check for an open report, so a dropped cycle still frees its place;
    // otherwise two dropped ones would stop the worker for good.
    --collector->_guiThreadInvokeCount;
    // While the fatal-error report is open the cycle is dropped.
    if (FatalReportActive.load())
        return;
    collector->WritePass();
}

// Supplies the bindings first, then the histories, then the charts, with an event before and
// after. The lock is held throughout, so all of them see the records of the same cycle.
void ChannelCollector::WritePass()
{
    std::lock_guard lock(_lock);
    RaiseEvent<BeforeWriteToIoServerBindingsEvent>(this);
    // The stored version starts at the largest 64-bit number, so the first pass builds the list.
    if (_passBindingsVersion != _registrationVersion) {
        _passBindings.clear();
        for (const auto& [binding, registration] : _registeredBindings)
            _passBindings.push_back(binding);
        _passBindingsVersion = _registrationVersion;
    }
    // A binding may register or unregister others while it is written; the
    // walk goes over the list as it was, and skips the ones gone since.
    const uint64_t passVersion = _registrationVersion;
    // The list is rebuilt only at the start of a pass, so registrations made by an Update cannot
    // disturb this walk. A binding added on the way gets its first write in the next pass.
    for (IBindingToIoServerChannel* binding : _passBindings) {
        if (_registrationVersion != passVersion && _registeredBindings.count(binding) == 0)
            continue;
        binding->Update(*this);
    }
    if (!_valueHistories.empty()) {
        // Taken once, so that the samples of one pass carry the same time in every history.
        const int64_t nowNs = ChannelValueHistory::Now(_timeZoneOffsetMinutes);
        for (auto& [channel, history] : _valueHistories)
            history->AppendSample(*this, nowNs);
    }
    // Comes after the samples are appended, so charts that read the histories find the newest one.
    NotifyTrendCharts();
    RaiseEvent<AfterWriteToIoServerBindingsEvent>(this);
}

// Takes one current-value record from the reader. Failed reads, and records that arrive after the
// cycle was called off, leave the entry as it is.
void ChannelCollector::StoreUpdateRecord(HRESULT result, int32_t channel, const _CHANUPDATERECORD* record)
{
    if (FAILED(result) || record == nullptr || !_keepGoing)
        return;
    // Tries the expected entry first and falls back to a lookup by number. A record out of order
    // costs that one lookup, and the walk goes on from the entry found.
    auto it = _nextEntry;
    if (it == _channels.end() || it->first != channel) {
        it = _channels.find(channel);
        DRAWING_CHECK_OR_RETURN(it != _channels.end());
    }
    _nextEntry = std::next(it);
    ChannelCollectorEntry& entry = it->second;
    if (!entry.valueCame) {
        // A written value shown before the first record is no server's.
        entry.valueCame = true;
        // The comparison below then finds equal bytes and ends the call.
        std::memcpy(&entry.updateRecord, record, sizeof(_CHANUPDATERECORD));
        _pendingWrittenValues.erase(channel);
    }
    // Compared with the stored record, which holds a written value while one
    // shows: the server's next record that differs from it is taken, so a
    // write the server ignored or clamped shows once and then gives way to
    // what the server has. Read only, so an unchanged entry is not written.
    const bool unchanged = SameWords<sizeof(_CHANUPDATERECORD)>(reinterpret_cast<const uint8_t*>(&entry.updateRecord),
                                                                reinterpret_cast<const uint8_t*>(record));
    if (unchanged)
        return;
    std::memcpy(&entry.updateRecord, record, sizeof(_CHANUPDATERECORD));
    // Say 20 was written over 10 and the server still sends 10: the record differs, so it is
    // stored with 20 put back and the pending value is used up. If the next record says 10 again,
    // it differs from 20 and 10 is shown. The other fields are the server's from the first of
    // these records on.
    if (!_pendingWrittenValues.empty()) {
        const auto pending = _pendingWrittenValues.find(channel);
        if (pending != _pendingWrittenValues.end()) {
            entry.updateRecord.value = pending->second;
            _pendingWrittenValues.erase(pending);
        }
    }
    // Reached only for a record that differs from the stored one. Testing the entry's flag keeps
    // an entry that already waits for its configuration from being counted twice.
    if (reinterpret_cast<const uint8_t*>(record)[kConfigurationChangedOffset] != 0 && !entry.wantConfiguration) {
        entry.wantConfiguration = true;
        ++_wantConfigurationCount;
    }
}

void ChannelCollector::StoreRDText(HRESULT result, int32_t channel, const _CHANNELRDTEXT* record)
{
    if (FAILED(result) || record == nullptr || !_keepGoing)
        return;
    const auto it = _channels.find(channel);
    DRAWING_CHECK_OR_RETURN(it != _channels.end());
    _CHANNELRDTEXT& rdText = TextsOf(it->second).rdText;
    // Unchanged texts are only read, not written again.
    if (!SameBytes(rdText, record))
        std::memcpy(&rdText, record, sizeof(_CHANNELRDTEXT));
}

void ChannelCollector::StoreTextRecord(HRESULT result, int32_t channel, const _CHANTEXTRECORD* record)
{
    if (FAILED(result) || record == nullptr || !_keepGoing)
        return;
    const auto it = _channels.find(channel);
    DRAWING_CHECK_OR_RETURN(it != _channels.end());
    ChannelCollectorEntry& entry = it->second;
    _CHANTEXTRECORD& textRecord = TextsOf(entry).textRecord;
    // Set even if the bytes turn out equal, because GetTextRecord returns null until a
    // configuration has arrived.
    entry.configurationCame = true;
    if (entry.wantConfiguration || !SameBytes(textRecord, record)) {
        std::memcpy(&textRecord, record, sizeof(_CHANTEXTRECORD));
        // A full refresh also brings records for entries that did not ask, so the count is lowered
        // only for those that did.
        if (entry.wantConfiguration)
            --_wantConfigurationCount;
        entry.wantConfiguration = false;
    }
}

} // namespace Drawing::Windows
