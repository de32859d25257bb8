/*
 * Feeds a channel's live value into a bound property. Update combines the channel's update record,
 * which has the value, with its text record, which tells whether the channel is configured, and
 * turns anything unusable into not-a-number. The result normally goes out through Write, but a
 * channel number target without a converter gets the rounded value as an integer. CanWriteDirectly
 * must accept the same targets that Update handles in that way.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelValueBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "connection/ChannelRecords.h"

#include <cmath>
#include <limits>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelValueBinding::ChannelNumberPD,
};

// 2^63 is the first float beyond the signed 64-bit range.
constexpr float kInt64RangeEnd = 9223372036854775808.0f;

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits>
    ChannelValueBinding::ChannelNumberPD(PropertyInfo{u"ChannelNumber"}, 0u,
                                         FieldAccessors<ChannelNumberPDTraits, &ChannelValueBinding::_channelNumber>());

const TypeDescriptor ChannelValueBinding::StaticType(u"ChannelValueBinding", u"Channel Value", &Binding::StaticType,
                                                     &CreateObject<ChannelValueBinding>, kPropertyDescriptors);

const TypeDescriptor* ChannelValueBinding::GetType() const { return &StaticType; }

const char16_t* ChannelValueBinding::GetDescription() const
{
    return u"Binds the property to the value of an IO Server channel. Whenever the channel value changes, the property "
           u"reflects the new value.";
}

ObjectRef<Object> ChannelValueBinding::Clone() const { return MakeObject<ChannelValueBinding>(*this); }

const PropertyDescriptor* ChannelValueBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

uint32_t ChannelValueBinding::ToChannelNumber(float value) noexcept
{
    // Halves round upwards: 2.5 gives 3, and -2.5 gives -2.
    const float rounded = std::floor(value + 0.5f);
    // The lower end is accepted because -2^63 itself fits the signed type, while +2^63 does not.
    // Casting a float outside the range would be undefined.
    if (!std::isfinite(rounded) || rounded >= kInt64RangeEnd || rounded < -kInt64RangeEnd)
        return 0;
    // The signed step comes first because casting a negative float straight to an unsigned type is
    // undefined. So -1 becomes 4294967295, and 4294967808 becomes 512.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(rounded)));
}

void ChannelValueBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    // Not-a-number stays unless both records exist, the channel has a description or a short name,
    // and the value is not marked invalid.
    float value = std::numeric_limits<float>::quiet_NaN();
    if (record != nullptr && configuration != nullptr
        && (configuration->description[0] != 0 || configuration->shortName[0] != 0)
        && !IsInvalidValue(*record, *configuration))
        value = static_cast<float>(record->value);

    if (GetConvertParams() == nullptr) {
        using ChannelNumberPD = TypedValuePropertyDescriptor<ChannelNumberPDTraits>;
        if (auto* channelTarget = dynamic_cast<ChannelNumberPD*>(GetTargetPropertyDescriptor())) {
            // A channel number field notifies on every write, so only a
            // different number is written.
            BindableObject* target = GetTargetObject();
            // An invalid channel arrives here as not-a-number and so selects channel 0.
            const uint32_t channel = ToChannelNumber(value);
            if (target != nullptr && channelTarget->GetValue(target) != channel)
                channelTarget->SetValue(target, channel);
            // Returns even when nothing was written, so that Write does not send the float to a
            // channel number target.
            return;
        }
    }
    Write(value);
}

bool ChannelValueBinding::CanWriteDirectly(PropertyDescriptor* targetPD)
{
    return ChannelBinding<FloatPDTraits>::CanWriteDirectly(targetPD)
        || dynamic_cast<TypedValuePropertyDescriptor<ChannelNumberPDTraits>*>(targetPD) != nullptr;
}

void ChannelValueBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" Value"); }

} // namespace Drawing::Windows
