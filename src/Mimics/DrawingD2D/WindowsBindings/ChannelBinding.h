#pragma once

#include "Mimics/DrawingLib/Bindings/IBindingToIoServerChannel.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace Drawing::Windows {

// What every channel binding shares: the channel number (and, for some, one
// condition flag), the display text "Ch %u" or "{inner}" plus a suffix, and
// a write that skips a value equal to the one written last, so that a
// collector pass over unchanged channels neither allocates nor formats.
template <class T>
class ChannelBinding : public TypedBinding<T>, public IBindingToIoServerChannel {
public:
    using Value = typename T::ValueType;

    ChannelBinding() noexcept = default;
    // The copy starts without a target, so it has written nothing yet.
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

    void SetTargetObject(BindableObject* object) override
    {
        _hasWritten = false;
        TypedBinding<T>::SetTargetObject(object);
    }

    void SetConvertParams(ConvertParams* cp) override
    {
        _hasWritten = false;
        TypedBinding<T>::SetConvertParams(cp);
    }

protected:
    virtual void AppendDisplaySuffix(StringBuffer& text) const = 0;

    int32_t ChannelKey() const noexcept { return static_cast<int32_t>(_channelNumber); }
    // " %s<name>" filled with "!" when the flag inverts the condition.
    void AppendInvertibleSuffix(StringBuffer& text, const char16_t* format) const
    {
        text.AppendFormat(format, _flag ? u"!" : u"");
    }

    void Write(const Value& value)
    {
        if (IsSameAsWritten(value))
            return;
        MarkWritten(value);
        WriteValueToBinding<T>(*this, value);
    }

    bool HasWritten() const noexcept { return _hasWritten; }
    bool IsSameAsWritten(const Value& value) const { return _hasWritten && SameValue(_lastWritten, value); }
    void MarkWritten(const Value& value)
    {
        _lastWritten = value;
        _hasWritten = true;
    }

    // Texts compare against the last one before a buffer is built.
    void WriteText(std::u16string_view text) requires std::is_same_v<Value, StringBuffer>
    {
        if (_hasWritten && _lastWritten.View() == text)
            return;
        _lastWritten.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
        _hasWritten = true;
        WriteValueToBinding<T>(*this, _lastWritten);
    }

    // Plain fields: their descriptors notify on every write.
    uint32_t _channelNumber = 0;
    // InvertCondition or AllowLocalWorkstationLock, where the type has one.
    bool _flag = false;

private:
    static bool SameValue(const Value& a, const Value& b)
    {
        if constexpr (std::is_floating_point_v<Value>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else
            return a == b;
    }

    Value _lastWritten{};
    bool _hasWritten = false;
};

} // namespace Drawing::Windows
