#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

// A check box's write to a channel: one value for each state of the box,
// the state it has after the click that runs the action.
class SetChannelValueCheckBoxAction : public Drawing::UserAction, public Drawing::ICheckBoxUserAction {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"
    static Drawing::StaticValuePropertyDescriptor<Drawing::FloatPDTraits> UncheckedValuePD;        // "UncheckedValue"
    static Drawing::StaticValuePropertyDescriptor<Drawing::FloatPDTraits> CheckedValuePD;          // "CheckedValue"

    SetChannelValueCheckBoxAction() noexcept;
    SetChannelValueCheckBoxAction(const SetChannelValueCheckBoxAction& other) = default;

    const Drawing::TypeDescriptor* GetType() const override;
    Drawing::ObjectRef<Drawing::Object> Clone() const override;
    void GetDescription(Drawing::StringBuffer& description) const override;
    void Execute(Drawing::IDrawingApplication* application, Drawing::IPlayWindow* window,
                 Drawing::IProjectOrFrame* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    float GetUncheckedValue() const noexcept { return _uncheckedValue; }
    void SetUncheckedValue(float value);
    float GetCheckedValue() const noexcept { return _checkedValue; }
    void SetCheckedValue(float value);

private:
    // The value for the owning box's state; false when the owner is no box.
    bool FindValue(float& value) const;

    uint32_t _channelNumber;
    float _uncheckedValue;
    float _checkedValue;
};
