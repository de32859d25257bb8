/*
 * Declares a slider action whose whole persistent state is a channel number. The value to write
 * belongs to the owning slider and is looked up on each use, so a clone, made through the copy
 * constructor, carries over the channel and nothing about the slider's position.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ISliderUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

// A slider's write of its value to a channel.
class SetChannelValueSDA : public Drawing::UserAction, public Drawing::ISliderUserAction {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"

    SetChannelValueSDA() noexcept;
    SetChannelValueSDA(const SetChannelValueSDA& other) = default;

    const Drawing::TypeDescriptor* GetType() const override;
    Drawing::ObjectRef<Drawing::Object> Clone() const override;
    void GetDescription(Drawing::StringBuffer& description) const override;
    void Execute(Drawing::IDrawingApplication* application, Drawing::IPlayWindow* window,
                 Drawing::IProjectOrFrame* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    // Goes through the change notification under ChannelNumberPD; assigning the field directly
    // would bypass it.
    void SetChannelNumber(uint32_t channelNumber);

private:
    // The owning slider's value; false when the owner is no slider.
    bool FindSliderValue(float& value) const;

    // Starts at 0 and is handed to the host as a signed number.
    uint32_t _channelNumber;
};
