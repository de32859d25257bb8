#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

// A text box's write of the number typed into it to a channel, converted
// by (input * A) + B and kept to the channel's range. A text that is not one
// number or a result outside the range is refused without a message: the box
// shows the refusal.
class SetChannelValueTEA : public Drawing::UserAction, public Drawing::ITextBoxUserAction {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"
    static Drawing::StaticValuePropertyDescriptor<Drawing::FloatPDTraits> APD;                     // "A"
    static Drawing::StaticValuePropertyDescriptor<Drawing::FloatPDTraits> BPD;                     // "B"

    // What the last Execute made of the text.
    static constexpr int32_t kInputAccepted = 0;
    static constexpr int32_t kInputNotANumber = 1;
    static constexpr int32_t kInputOutOfRange = 2;
    static constexpr int32_t kInputWriteFailed = 3;

    SetChannelValueTEA() noexcept;
    SetChannelValueTEA(const SetChannelValueTEA& other) = default;

    const Drawing::TypeDescriptor* GetType() const override;
    Drawing::ObjectRef<Drawing::Object> Clone() const override;
    void GetDescription(Drawing::StringBuffer& description) const override;
    void Execute(Drawing::IDrawingApplication* application, Drawing::IPlayWindow* window,
                 Drawing::IProjectOrFrame* project) override;
    bool WasInputAccepted() override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    float GetA() const noexcept { return _a; }
    void SetA(float a);
    float GetB() const noexcept { return _b; }
    void SetB(float b);
    float GetLastValue() const noexcept { return _lastValue; }
    int32_t GetInputStatus() const noexcept { return _inputStatus; }

private:
    uint32_t _channelNumber;
    float _a;
    float _b;
    float _lastValue = 0.0f;
    int32_t _inputStatus = kInputAccepted;
};
