/*
 * Provides the two ends of the collector for its tests: a reader that answers from records set by
 * the test, and a binding that records what each pass delivers. Both can be used from a test
 * thread while the collector works on another, so each guards its data with its own mutex and
 * hands out copies. Their hooks are called without that mutex held, so a hook may use the object
 * it belongs to.
 */
#pragma once

// A channel binding and a scripted channel reader for the collector tests.

#include "Mimics/DrawingLib/Bindings/IBindingToIoServerChannel.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Host/IChannelReader.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptors.h"
#include "connection/ChannelRecords.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

namespace CollectorTests {

// Remembers what each write pass gave it; a hook may act on other bindings
// while the pass runs.
class TestChannelBinding : public Drawing::TypedBinding<Drawing::FloatPDTraits>,
                           public Drawing::IBindingToIoServerChannel {
public:
    static Drawing::StaticValuePropertyDescriptor<Drawing::ChannelNumberPDTraits> ChannelNumberPD;

    TestChannelBinding() = default;
    // Written by hand because a mutex cannot be copied. A clone takes over the channel number but
    // starts with no recorded values and no hook.
    TestChannelBinding(const TestChannelBinding& other)
        : Drawing::TypedBinding<Drawing::FloatPDTraits>(other)
        , _channelNumber(other._channelNumber)
    {}

    uint32_t GetChannelNumber() const { return _channelNumber; }
    void SetChannelNumber(uint32_t number)
    {
        SetNotified(_channelNumber, number, &ChannelNumberPD, Drawing::InvalidationMode::None);
    }

    const Drawing::PropertyDescriptor* GetChannelNumberPD() const override { return &ChannelNumberPD; }
    // Adds one entry per pass even when the channel has no record, as NaN, so the length of Values
    // tells how many passes came by.
    void Update(const Drawing::ICollectedChannelCollection& collection) override
    {
        const _CHANUPDATERECORD* record = collection.GetUpdateRecord(static_cast<int32_t>(_channelNumber));
        const _CHANTEXTRECORD* text = collection.GetTextRecord(static_cast<int32_t>(_channelNumber));
        {
            // The block ends the lock before onUpdate runs. The mutex is not recursive, so a hook
            // that calls LastValue on this binding would otherwise lock it twice.
            std::lock_guard lock(_mutex);
            _values.push_back(record != nullptr ? record->value : std::numeric_limits<double>::quiet_NaN());
            _lastText = text != nullptr ? std::u16string(text->tagName) : u"<none>";
        }
        if (onUpdate)
            onUpdate();
    }

    const char16_t* GetDescription() const override { return u"test channel binding"; }
    Drawing::ObjectRef<Drawing::Object> Clone() const override
    {
        return Drawing::MakeObject<TestChannelBinding>(*this);
    }

    // Returns a copy, because a pass on another thread may add to the vector while the test walks
    // through it.
    std::vector<double> Values() const
    {
        std::lock_guard lock(_mutex);
        return _values;
    }
    // NaN before the first pass and for a channel without an entry.
    double LastValue() const
    {
        std::lock_guard lock(_mutex);
        return _values.empty() ? std::numeric_limits<double>::quiet_NaN() : _values.back();
    }
    std::u16string LastText() const
    {
        std::lock_guard lock(_mutex);
        return _lastText;
    }
    // Drops the values only; the text of the last pass stays.
    void ClearValues()
    {
        std::lock_guard lock(_mutex);
        _values.clear();
    }

    // Not covered by the mutex, so set it before passes can run on another thread.
    std::function<void()> onUpdate;

private:
    uint32_t _channelNumber = 0;
    mutable std::mutex _mutex;
    std::vector<double> _values;
    std::u16string _lastText;
};

// Inline, so that all sources including this header share one descriptor object.
inline Drawing::StaticValuePropertyDescriptor<Drawing::ChannelNumberPDTraits> TestChannelBinding::ChannelNumberPD(
    Drawing::PropertyInfo{u"ChannelNumber"},
    Drawing::MemberAccessors<Drawing::ChannelNumberPDTraits, &TestChannelBinding::GetChannelNumber,
                             &TestChannelBinding::SetChannelNumber>());

// Answers from records the test sets; a channel without a record fails.
// Logs every call's set, by kind.
class ScriptedChannelReader final : public Drawing::IChannelReader {
public:
    // Names the reader method that was called: kValues for UpdateBlockChannelData, kConfiguration
    // for GetBlockChannelData, which delivers the records set by SetTag, and kTexts for
    // GetChannelTextValue.
    enum Kind { kValues, kConfiguration, kTexts };
    struct Call {
        Kind kind;
        ChannelSet channels;
    };

    void SetValue(int32_t channel, double value, uint8_t configurationChanged = 0)
    {
        std::lock_guard lock(_mutex);
        _CHANUPDATERECORD& record = _values[channel];
        record.value = value;
        record.timeStamp = 1;
        // The flag is written to byte 103 of the record and not through a member, so this line
        // depends on the record's layout.
        reinterpret_cast<uint8_t*>(&record)[103] = configurationChanged;
    }
    void SetTag(int32_t channel, const std::u16string& tag)
    {
        std::lock_guard lock(_mutex);
        _CHANTEXTRECORD& record = _texts[channel];
        // Clearing the block first removes the rest of a longer earlier tag. The tag must be
        // shorter than the block, so that a zero stays behind it as the end mark.
        std::memset(record.tagName, 0, sizeof record.tagName);
        std::memcpy(record.tagName, tag.data(), tag.size() * sizeof(char16_t));
    }
    // The server answers nothing more for the channel.
    void Forget(int32_t channel)
    {
        std::lock_guard lock(_mutex);
        _values.erase(channel);
        _texts.erase(channel);
    }
    std::vector<Call> Calls() const
    {
        std::lock_guard lock(_mutex);
        return _calls;
    }
    void ClearCalls()
    {
        std::lock_guard lock(_mutex);
        _calls.clear();
    }
    // Counts calls, not channels: one read of ten channels is 1. Reads stopped by keepGoing count
    // too, because Answer logs them first.
    std::size_t ValueReads() const
    {
        std::lock_guard lock(_mutex);
        std::size_t reads = 0;
        for (const Call& call : _calls)
            reads += call.kind == kValues ? 1 : 0;
        return reads;
    }
    // Called inside every current-value read, on the reading thread.
    std::function<void()> duringValueRead;

    void UpdateBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                ChannelUpdateCallback callback) override
    {
        // Runs before Answer takes the lock, so the hook may call SetValue or Forget, and this
        // same read already sees the change.
        if (duringValueRead)
            duringValueRead();
        Answer(kValues, channels, keepGoing, callback, _values);
    }
    void GetBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                             ChannelConfigurationCallback callback) override
    {
        Answer(kConfiguration, channels, keepGoing, callback, _texts);
    }
    void GetChannelTextValue(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                             ChannelTextCallback callback) override
    {
        Answer(kTexts, channels, keepGoing, callback, _rdTexts);
    }

private:
    // Shared by the three reader methods, which differ only in the kind logged and the map used.
    // The lock is held during the callbacks, so a callback must not call back into this reader.
    template <class Callback, class Records>
    void Answer(Kind kind, const ChannelSet& channels, const std::atomic<bool>* keepGoing, Callback& callback,
                const Records& records)
    {
        std::unique_lock lock(_mutex);
        _calls.push_back({kind, channels});
        // The flag is looked at once, after logging. A stop that comes during the loop does not
        // shorten the answer.
        if (!keepGoing->load())
            return;
        for (const int32_t channel : channels) {
            const auto it = records.find(channel);
            if (it == records.end()) {
                // A missing channel fails alone, with a null record; the channels after it are
                // still answered.
                callback(E_FAIL, channel, nullptr);
                continue;
            }
            // The callback gets a pointer to a copy, so whatever it does to the record does not
            // alter the scripted one.
            auto copy = it->second;
            callback(S_OK, channel, &copy);
        }
    }

    mutable std::mutex _mutex;
    std::vector<Call> _calls;
    std::map<int32_t, _CHANUPDATERECORD> _values;
    std::map<int32_t, _CHANTEXTRECORD> _texts;
    std::map<int32_t, _CHANNELRDTEXT> _rdTexts;
};

} // namespace CollectorTests
