/*
 * Replaces both ends of a binding so that it can run alone: the collected records it reads and the
 * object it writes to. A test fills the maps of FakeChannelCollection, the binding's Update looks
 * its channel up through the collection interface, and the result arrives in a setter of
 * BindingTarget. Every setter goes through Store, which counts the call before it hands the value
 * on with the matching descriptor. Record pointers lead straight into the maps, so they hold only
 * until the entry is erased.
 */
#pragma once

// A fake collector pass over real channel records, and a target with one
// notifying property per value kind the channel and host bindings write.

#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/Graphics/FlashState.h"
#include "Mimics/DrawingLib/Graphics/LimitType.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "connection/ChannelRecords.h"

#include <cstdint>
#include <map>
#include <set>
#include <string_view>

namespace WindowsBindingsTests {

// Records by channel number; a channel without an entry gives null.
class FakeChannelCollection final : public Drawing::ICollectedChannelCollection {
public:
    // The maps are public so that a test can alter or erase one kind of record between two passes,
    // for example remove the texts and keep the value.
    std::map<int32_t, _CHANUPDATERECORD> updates;
    std::map<int32_t, _CHANTEXTRECORD> texts;
    std::map<int32_t, _CHANNELRDTEXT> rdTexts;
    // Notes every channel GetRDText was asked for, also those without an entry. It is mutable
    // because that method is const.
    mutable std::set<int32_t> rdTextRequests;

    const _CHANUPDATERECORD* GetUpdateRecord(int32_t channel) const override
    {
        // Uses find and not the index operator, which would create an empty record and turn "no
        // entry" into a zero value.
        auto it = updates.find(channel);
        return it != updates.end() ? &it->second : nullptr;
    }
    const _CHANTEXTRECORD* GetTextRecord(int32_t channel) const override
    {
        auto it = texts.find(channel);
        return it != texts.end() ? &it->second : nullptr;
    }
    const _CHANNELRDTEXT* GetRDText(int32_t channel) const override
    {
        rdTextRequests.insert(channel);
        auto it = rdTexts.find(channel);
        return it != rdTexts.end() ? &it->second : nullptr;
    }

    // Both records of a channel, zero-filled, with a description so that its
    // value counts.
    _CHANUPDATERECORD& AddChannel(int32_t channel, double value = 0.0, uint16_t status = 0,
                                  uint16_t acknowledge = kChannelAcknowledgeAll);
    // Creates a zero-filled record when the channel has none, unlike GetTextRecord, which gives
    // null.
    _CHANTEXTRECORD& Text(int32_t channel) { return texts[channel]; }
};

// Copies text into a record's character block, terminated.
template <std::size_t N>
void SetRecordText(char16_t (&block)[N], std::u16string_view text)
{
    // Stops one short of the block to keep room for the zero: a block of 4 takes "Tan" from
    // "Tank". The second loop clears the rest, so nothing of a longer earlier text remains.
    std::size_t i = 0;
    for (; i < text.size() && i + 1 < N; ++i)
        block[i] = text[i];
    for (; i < N; ++i)
        block[i] = 0;
}

// Its setters can be called directly or through the descriptors, and both ways count in writes. A
// test that checks writes must therefore not preset a value first.
class BindingTarget : public Drawing::BindableObject {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::FloatPDTraits> FloatPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::BoolPDTraits> BoolPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::UInt32PDTraits> UInt32PD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::ChannelNumberPDTraits> ChannelPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::FlashStatePDTraits> FlashPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::LimitTypePDTraits> LimitPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::TranslatableStringPDTraits> TextPD;

    const Drawing::TypeDescriptor* GetType() const override;

    float GetFloat() const { return _float; }
    void SetFloat(float value) { Store(_float, value, &FloatPD); }
    bool GetBool() const { return _bool; }
    void SetBool(bool value) { Store(_bool, value, &BoolPD); }
    uint32_t GetUInt32() const { return _uint32; }
    void SetUInt32(uint32_t value) { Store(_uint32, value, &UInt32PD); }
    uint32_t GetChannel() const { return _channel; }
    void SetChannel(uint32_t value) { Store(_channel, value, &ChannelPD); }
    Drawing::FlashState GetFlash() const { return _flash; }
    void SetFlash(Drawing::FlashState value) { Store(_flash, value, &FlashPD); }
    Drawing::LimitType GetLimit() const { return _limit; }
    void SetLimit(Drawing::LimitType value) { Store(_limit, value, &LimitPD); }
    Drawing::StringBuffer GetText() const { return _text; }
    void SetText(const Drawing::StringBuffer& value) { Store(_text, value, &TextPD); }

    // Calls of a setter, changed value or not.
    int writes = 0;

private:
    // Counts before comparing anything, so writing an equal value also shows in writes. The
    // descriptor tells SetNotified which property the member belongs to, so each setter must pass
    // its own.
    template <class V>
    void Store(V& member, const V& value, Drawing::PropertyDescriptor* pd)
    {
        ++writes;
        SetNotified(member, value, pd, Drawing::InvalidationMode::None);
    }

    // Values no binding writes, so that "left alone" shows.
    float _float = -7.0f;
    // Bindings do write false as well, so a test on this property either presets the opposite
    // value or looks at writes.
    bool _bool = false;
    uint32_t _uint32 = 77;
    // 0 is also what ChannelValueBinding writes for an invalid value; a test for that needs
    // another number in place first, such as the 3105 from a valid pass.
    uint32_t _channel = 0;
    Drawing::FlashState _flash = Drawing::FlashState::Flashing;
    Drawing::LimitType _limit = Drawing::LimitType::OnlyHigh;
    Drawing::StringBuffer _text = u"untouched";
};

} // namespace WindowsBindingsTests
