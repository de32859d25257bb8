#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/TextInputType.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Drawing::Windows {

// A text box's write of a latitude or longitude to a channel, as degrees *
// 10000 + minutes * 100, negative south and west. The play window edits the
// text with a geographic input mask of the action's InputType and
// DecimalPlaces.
class SetChannelValueFromGeoTEA : public UserAction, public ITextBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"
    static StaticValuePropertyDescriptor<GeoTextInputTypePDTraits> InputTypePD;  // "InputType"
    static StaticValuePropertyDescriptor<UInt32PDTraits> DecimalPlacesPD;        // "DecimalPlaces"

    static constexpr uint32_t kMinDecimalPlaces = 1;
    static constexpr uint32_t kMaxDecimalPlaces = 5;
    static constexpr uint32_t kInitialDecimalPlaces = 3;

    SetChannelValueFromGeoTEA() noexcept;
    SetChannelValueFromGeoTEA(const SetChannelValueFromGeoTEA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    ENUM_TEXT_INPUT_TYPE GetInputType() const noexcept { return _inputType; }
    void SetInputType(ENUM_TEXT_INPUT_TYPE inputType);
    uint32_t GetDecimalPlaces() const noexcept { return _decimalPlaces; }
    // Taken as signed and kept to 1..5.
    void SetDecimalPlaces(uint32_t decimalPlaces);

    // The channel value of a coordinate text of the input type (a type
    // outside 2..4 reads as Latitude (DMM)); nothing when the text does not
    // read as one.
    static std::optional<double> ParseCoordinate(std::u16string_view text, ENUM_TEXT_INPUT_TYPE inputType);

private:
    uint32_t _channelNumber;
    ENUM_TEXT_INPUT_TYPE _inputType;
    uint32_t _decimalPlaces;
};

} // namespace Drawing::Windows
