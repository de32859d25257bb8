#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollectorEntry.h"
#include "Mimics/DrawingLib/Bindings/IChannelCollector.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/Host/IChannelReader.h"
#include "Mimics/DrawingLib/Host/IChannelValueHistory.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "platform/AutoResetEvent.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class QObject;

namespace Drawing {
class Binding;
class IBindingToIoServerChannel;
class IEditorZentavialApplication;
class IScheduler;
class Object;
struct PropertyChange;
} // namespace Drawing

namespace Drawing::Windows {

class ChannelValueHistory;

// Keeps the playing pages supplied with IO-server channel data: a worker
// reads every collected channel through the host's reader every 250 ms and
// hands each finished cycle to the thread that made the collector (the GUI
// thread), which writes it into the registered channel bindings and the
// value histories. One lock guards the entries and the pending written
// values; the worker holds it for a whole read cycle, the GUI pass for a
// whole write pass. It is re-entrant: a binding that moves another
// binding's channel during the pass adds and releases channels under it.
class ChannelCollector final : public IChannelCollector, public ICollectedChannelCollection {
public:
    // Raised with the collector as source around each write pass.
    struct BeforeWriteToIoServerBindingsEvent {
        using Handler = void (*)(void* context);
    };
    struct AfterWriteToIoServerBindingsEvent {
        using Handler = void (*)(void* context);
    };

    enum class Worker : uint8_t {
        Thread, // the collector's own worker reads every 250 ms
        None,   // nothing runs until RunCycle is called
    };

    static constexpr int32_t kControlPause = 0;
    static constexpr int32_t kControlResume = 1;
    static constexpr int32_t kControlFullRefresh = 2;
    static constexpr uint32_t kCycleIntervalMs = 250;
    // Hand-offs posted and not yet handled; the worker idles at this count.
    static constexpr int32_t kMaxOutstandingHandOffs = 2;

    // The host (may be null) gives the time-zone offset that dates the value
    // histories' samples, read once here; the scheduler is not used. Returns
    // once the worker runs.
    ChannelCollector(IEditorZentavialApplication* host, IChannelReader* channelReader, IScheduler* scheduler,
                     Worker worker = Worker::Thread);
    ~ChannelCollector() override;
    ChannelCollector(const ChannelCollector&) = delete;
    ChannelCollector& operator=(const ChannelCollector&) = delete;

    // GUI thread.
    void RegisterBinding(Binding* bindingObject, IBindingToIoServerChannel* binding) override;
    void UnregisterBinding(Binding* bindingObject, IBindingToIoServerChannel* binding) override;

    // An invalid channel number is ignored.
    void AddChannel(int32_t channel);
    void ReleaseChannel(int32_t channel);
    // 0 pause (nests), 1 resume, 2 full refresh (clears every pause). Any thread.
    void Control(int32_t mode);
    // After a successful write to the servers: shown at once, and it replaces
    // the value of the server's next differing record once. GUI thread.
    void SetWrittenValue(int32_t channel, double value);
    // The channel's history, kept at least spanMs long, and the channel
    // collected, until the collector goes. GUI thread.
    ObjectRef<IChannelValueHistory> GetValueHistory(int32_t channel, int64_t spanMs);
    void SetNamedChannelList(const StringBuffer& name, const std::vector<int32_t>& channels);

    const _CHANUPDATERECORD* GetUpdateRecord(int32_t channel) const override;
    const _CHANTEXTRECORD* GetTextRecord(int32_t channel) const override;
    const _CHANNELRDTEXT* GetRDText(int32_t channel) const override;

    // For a collector made with Worker::None: one read cycle and, when it
    // completed, its write pass, both on the calling thread.
    void RunCycle();

    // Channels that have an entry, with their usage counts.
    std::map<int32_t, uint32_t> GetUsageCounts() const;
    // The offset the samples are dated with, taken when the collector was made.
    int32_t GetTimeZoneOffsetMinutes() const noexcept { return _timeZoneOffsetMinutes; }
    int32_t GetOutstandingHandOffs() const noexcept { return _guiThreadInvokeCount.load(); }

private:
    struct Registration {
        Binding* bindingObject;
        EventConnection changing;
        EventConnection changed;
    };

    static std::thread::id GetCurrentThreadId() noexcept { return std::this_thread::get_id(); }
    static void OnBindingPropertyChanging(void* context, Object* source, const PropertyChange& change);
    static void OnBindingPropertyChanged(void* context, Object* source, const PropertyChange& change);
    // The GUI pass of one hand-off.
    static void HandOffReceived(ChannelCollector* collector);

    void CollectLoop();
    // Steps of one read cycle under the lock; true when it was not abandoned.
    bool ReadCycle();
    void PostHandOff();
    void WritePass();
    // -1 when the number cannot be read.
    static int32_t ReadChannelNumber(Binding* bindingObject, const IBindingToIoServerChannel& binding);
    const ChannelCollectorEntry* FindEntry(int32_t channel) const;
    void StoreUpdateRecord(HRESULT result, int32_t channel, const _CHANUPDATERECORD* record);
    void StoreRDText(HRESULT result, int32_t channel, const _CHANNELRDTEXT* record);
    void StoreTextRecord(HRESULT result, int32_t channel, const _CHANTEXTRECORD* record);

    IChannelReader* _channelReader;
    int32_t _timeZoneOffsetMinutes;

    mutable std::recursive_mutex _lock; // guards _channels, _channelSet, _pendingWrittenValues
    // Hashed: every record of every cycle is looked up here. Entries keep
    // their addresses while others come and go.
    std::unordered_map<int32_t, ChannelCollectorEntry> _channels;
    // Entries whose want-configuration flag is set, so that a quiet cycle
    // need not look at every entry.
    std::size_t _wantConfigurationCount = 0;
    // The keys of _channels, kept beside them so a cycle builds no set.
    IChannelReader::ChannelSet _channelSet;
    // The entry the reader's next record is likely for: the set and the
    // entries, changed alike, usually list the channels in the same order,
    // so a cycle mostly walks the entries instead of looking each one up.
    std::unordered_map<int32_t, ChannelCollectorEntry>::iterator _nextEntry;
    IChannelReader::ChannelSet _configurationSet;
    // Written values waiting for the server's next changed record.
    std::map<int32_t, double> _pendingWrittenValues;

    std::atomic<int32_t> _pauseCount{0};
    std::atomic<bool> _keepGoing{true};
    std::atomic<bool> _fullRefresh{true};
    mutable std::atomic<bool> _rdTextsRequested{false};
    std::atomic<int32_t> _guiThreadInvokeCount{0};
    std::atomic<bool> _stopRequested{false};
    // 1 until the collector goes: the worker's reads end with it.
    std::atomic<int32_t> _run{1};

    // GUI thread only.
    std::unordered_map<IBindingToIoServerChannel*, Registration> _registeredBindings;
    // The bindings a pass walks, rebuilt only after registrations changed;
    // a pass checks membership only when they change while it runs.
    std::vector<IBindingToIoServerChannel*> _passBindings;
    uint64_t _registrationVersion = 0;
    uint64_t _passBindingsVersion = ~uint64_t{0};
    std::unordered_map<int32_t, ObjectRef<ChannelValueHistory>> _valueHistories;
    std::unordered_map<StringBuffer, std::vector<int32_t>, StringBufferHash> _namedChannelLists;

    IChannelReader::ChannelUpdateCallback _updateCallback;
    IChannelReader::ChannelConfigurationCallback _configurationCallback;
    IChannelReader::ChannelTextCallback _rdTextCallback;

    std::thread::id _mainThreadId;
    // Lives on the construction thread; hand-offs are queued to it.
    std::unique_ptr<QObject> _handOffReceiver;
    platform::AutoResetEvent _started;
    platform::AutoResetEvent _wake;
    std::thread _worker;
};

} // namespace Drawing::Windows
