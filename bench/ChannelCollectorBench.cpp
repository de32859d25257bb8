// One channel collector cycle (the worker's read and the GUI pass, run on
// one thread) over 10,000 channels bound to 10,000 properties with 1 % of
// the values changing, beside a bare hash-map update of the same records.

#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "Mimics/DrawingLib/Bindings/IBindingToIoServerChannel.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptors.h"
#include "connection/ChannelRecords.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Compares the real collector with the least work that could do the same job. Records plays the
// server, BenchReader passes its records to the collector through callbacks, and each BenchBinding
// then pulls its own record out of the collection in Update. The reference makes the same changes,
// copies differing records into a hash map and looks each channel up again to fill a vector of
// floats. Each benchmark builds its own Records, so both start from equal values.
constexpr int32_t kChannelCount = 10000;
constexpr int32_t kFirstChannel = 100000; // the extended range: all valid
constexpr int32_t kChangedPerCycle = kChannelCount / 100;

// The server's side: every record, and 1 % of them changing per cycle.
class Records {
public:
    Records()
        : _records(kChannelCount)
    {
        for (int32_t i = 0; i < kChannelCount; ++i) {
            // Each value starts as the record's index: channel 100042 starts at 42.
            _records[static_cast<std::size_t>(i)].value = i;
            _records[static_cast<std::size_t>(i)].timeStamp = 1;
        }
    }
    void ChangeSome()
    {
        for (int32_t i = 0; i < kChangedPerCycle; ++i) {
            _records[static_cast<std::size_t>(_next)].value += 1.0;
            // The stride 97 shares no factor with 10,000, so every record is changed once before
            // any is changed again, which takes 100 cycles. _next carries over between calls: the
            // first call changes 0, 97, up to 9603, and the second starts at 9700.
            _next = (_next + 97) % kChannelCount;
        }
    }
    // The channel must lie between 100000 and 109999, as the index is not checked. The vector is
    // never resized, so the reference holds for as long as the Records object lives.
    const _CHANUPDATERECORD& Of(int32_t channel) const
    {
        return _records[static_cast<std::size_t>(channel - kFirstChannel)];
    }

private:
    std::vector<_CHANUPDATERECORD> _records;
    int32_t _next = 0;
};

class BenchReader final : public Drawing::IChannelReader {
public:
    // Only a reference is kept, so the records must outlive the reader.
    explicit BenchReader(const Records& records)
        : _records(records)
    {}
    void UpdateBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                ChannelUpdateCallback callback) override
    {
        for (const int32_t channel : channels) {
            // The flag is read before each channel, so a stop takes effect between two records.
            // Relaxed order is enough because no other data is published through the flag. The
            // caller has to pass a real flag, as it is dereferenced at once.
            if (!keepGoing->load(std::memory_order_relaxed))
                return;
            callback(S_OK, channel, &_records.Of(channel));
        }
    }
    void GetBlockChannelData(const ChannelSet& channels, const std::atomic<bool>*,
                             ChannelConfigurationCallback callback) override
    {
        // All channels answer with the same zeroed configuration record.
        for (const int32_t channel : channels)
            callback(S_OK, channel, &_configuration);
    }
    // Never calls back, so no channel here has a text value.
    void GetChannelTextValue(const ChannelSet&, const std::atomic<bool>*, ChannelTextCallback) override {}

private:
    const Records& _records;
    _CHANTEXTRECORD _configuration{};
};

// Keeps its channel's value as a property would.
class BenchBinding final : public Drawing::TypedBinding<Drawing::FloatPDTraits>,
                           public Drawing::IBindingToIoServerChannel {
public:
    // One descriptor serves all bindings; GetChannelNumberPD hands out its address.
    static Drawing::StaticValuePropertyDescriptor<Drawing::ChannelNumberPDTraits> ChannelNumberPD;

    explicit BenchBinding(uint32_t channel)
        : _channelNumber(channel)
    {}
    uint32_t GetChannelNumber() const { return _channelNumber; }
    void SetChannelNumber(uint32_t number) { _channelNumber = number; }
    float GetValue() const { return _value; }

    const Drawing::PropertyDescriptor* GetChannelNumberPD() const override { return &ChannelNumberPD; }
    void Update(const Drawing::ICollectedChannelCollection& collection) override
    {
        // A null record leaves the last value in place.
        const _CHANUPDATERECORD* record = collection.GetUpdateRecord(static_cast<int32_t>(_channelNumber));
        if (record == nullptr)
            return;
        const auto value = static_cast<float>(record->value);
        if (value != _value)
            _value = value;
    }
    const char16_t* GetDescription() const override { return u"bench channel binding"; }
    Drawing::ObjectRef<Drawing::Object> Clone() const override
    {
        // The copy takes over only the channel number; its value starts again at 0.
        return Drawing::MakeObject<BenchBinding>(_channelNumber);
    }

private:
    uint32_t _channelNumber;
    float _value = 0.0f;
};

Drawing::StaticValuePropertyDescriptor<Drawing::ChannelNumberPDTraits> BenchBinding::ChannelNumberPD(
    Drawing::PropertyInfo{u"ChannelNumber"},
    Drawing::MemberAccessors<Drawing::ChannelNumberPDTraits, &BenchBinding::GetChannelNumber,
                             &BenchBinding::SetChannelNumber>());

void CollectorCycleOurs(benchmark::State& state)
{
    Records records;
    BenchReader reader(records);
    // The collector is declared after the reader and records it uses, so it is destroyed before
    // them. With Worker::None, the RunCycle calls below do all the work on this thread.
    Drawing::Windows::ChannelCollector collector(nullptr, &reader, nullptr,
                                                 Drawing::Windows::ChannelCollector::Worker::None);
    std::vector<Drawing::ObjectRef<BenchBinding>> bindings;
    bindings.reserve(kChannelCount);
    for (int32_t i = 0; i < kChannelCount; ++i) {
        bindings.push_back(Drawing::MakeObject<BenchBinding>(static_cast<uint32_t>(kFirstChannel + i)));
        // The same object is passed twice, as it derives from both binding bases.
        collector.RegisterBinding(bindings.back().Get(), bindings.back().Get());
    }
    collector.RunCycle(); // the first cycle fetches every configuration
    for (auto _ : state) {
        // The changes are timed too, but the reference makes the same ones inside its own loop.
        records.ChangeSome();
        collector.RunCycle();
    }
    benchmark::DoNotOptimize(bindings.front()->GetValue());
    // The bindings vector is destroyed before the collector, so the bindings are taken out while
    // both are still alive.
    for (auto& binding : bindings)
        collector.UnregisterBinding(binding.Get(), binding.Get());
}

void CollectorCycleReference(benchmark::State& state)
{
    Records records;
    std::unordered_map<int32_t, _CHANUPDATERECORD> stored;
    std::vector<float> properties(kChannelCount, 0.0f);
    for (int32_t i = 0; i < kChannelCount; ++i)
        stored.emplace(kFirstChannel + i, _CHANUPDATERECORD{});
    for (auto _ : state) {
        records.ChangeSome();
        for (auto& [channel, record] : stored) {
            const _CHANUPDATERECORD& incoming = records.Of(channel);
            // In the first pass every record differs, since the stored time stamp is 0 and the
            // incoming one is 1. After that only the 100 changed records are copied.
            if (std::memcmp(&record, &incoming, sizeof record) != 0)
                std::memcpy(&record, &incoming, sizeof record);
        }
        // A separate pass with one lookup per channel, as the map's own order is not the channel
        // order.
        for (int32_t i = 0; i < kChannelCount; ++i)
            properties[static_cast<std::size_t>(i)] = static_cast<float>(stored.find(kFirstChannel + i)->second.value);
    }
    benchmark::DoNotOptimize(properties.data());
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("collector cycle 10k|ours", CollectorCycleOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("collector cycle 10k|reference", CollectorCycleReference)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
