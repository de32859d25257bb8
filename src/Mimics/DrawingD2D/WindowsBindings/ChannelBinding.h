#pragma once

#include "Mimics/DrawingLib/Bindings/IBindingToIoServerChannel.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace Drawing::Windows {

// What every channel binding shares: the channel number (and, for some, one
// condition flag), the display text "Ch %u" or "{inner}" plus a suffix, and
// the write. Every pass writes: an operator action or another binding may
// have changed the property since, and the channel's state must come back.
// The property's own setter raises nothing for an equal value.
template <class T>
class ChannelBinding : public TypedBinding<T>, public IBindingToIoServerChannel {
public:
    using Value = typename T::ValueType;

    ChannelBinding() noexcept = default;
    ChannelBinding(const ChannelBinding& other)
        : TypedBinding<T>(other)
        , _channelNumber(other._channelNumber)
        , _flag(other._flag)
    {}

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }

    StringBuffer GetDisplayName() const override
    {
        StringBuffer text;
        if (const Binding* inner = this->FindBindingForProperty(GetChannelNumberPD()))
            text.AppendFormat(u"{%s}", inner->GetDisplayName());
        else
            text.AppendFormat(u"Ch %u", _channelNumber);
        AppendDisplaySuffix(text);
        return text;
    }

protected:
    virtual void AppendDisplaySuffix(StringBuffer& text) const = 0;

    int32_t ChannelKey() const noexcept { return static_cast<int32_t>(_channelNumber); }
    // " %s<name>" filled with "!" when the flag inverts the condition.
    void AppendInvertibleSuffix(StringBuffer& text, const char16_t* format) const
    {
        text.AppendFormat(format, _flag ? u"!" : u"");
    }

    void Write(const Value& value) { WriteValueToBinding<T>(*this, value); }

    // One buffer kept for the texts, so that a pass over unchanged channels
    // does not allocate.
    void WriteText(std::u16string_view text) requires std::is_same_v<Value, StringBuffer>
    {
        if (_text.View() != text)
            _text.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
        WriteValueToBinding<T>(*this, _text);
    }

    // Plain fields: their descriptors notify on every write.
    uint32_t _channelNumber = 0;
    // InvertCondition or AllowLocalWorkstationLock, where the type has one.
    bool _flag = false;

private:
    StringBuffer _text;
};

} // namespace Drawing::Windows
