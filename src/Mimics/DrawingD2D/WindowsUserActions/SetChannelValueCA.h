#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Variables/SetValueType.h"

#include <cstdint>

namespace Drawing::Windows {

// A button's write to a channel: sets it, steps it by a value or a
// percentage of its range, or toggles it, through the host.
class SetChannelValueClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;    // "ChannelNumber"
    static StaticValuePropertyDescriptor<FloatPDTraits> ValuePD;                    // "Value"
    static StaticValuePropertyDescriptor<FloatSetValueTypePDTraits> SetValueTypePD; // "SetValueType"

    SetChannelValueClickAction() noexcept;
    SetChannelValueClickAction(const SetChannelValueClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    ENUM_SET_VARIABLE GetSetValueType() const noexcept { return _setValueType; }
    void SetSetValueType(ENUM_SET_VARIABLE type);

private:
    uint32_t _channelNumber;
    float _value;
    ENUM_SET_VARIABLE _setValueType;
};

} // namespace Drawing::Windows
