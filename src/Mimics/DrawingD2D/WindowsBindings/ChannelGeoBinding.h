#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ChannelBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/GeoCoordinateType.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {
class ICollectedChannelCollection;
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The channel's value (degrees * 10000 + minutes * 100) as a latitude or
// longitude text.
class ChannelGeoBinding : public ChannelBinding<TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"
    static StaticValuePropertyDescriptor<GeoCoordsTypePDTraits> InputTypePD;     // "InputType"
    static StaticValuePropertyDescriptor<UInt32PDTraits> DecimalPlacesPD;        // "DecimalPlaces"

    static constexpr uint32_t kMaxDecimalPlaces = 5;

    ChannelGeoBinding() noexcept;
    ChannelGeoBinding(const ChannelGeoBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;
    const PropertyDescriptor* GetChannelNumberPD() const override;
    void Update(const ICollectedChannelCollection& collection) override;

    ENUM_GEO_COORDS_TYPE GetInputType() const noexcept { return _inputType; }
    void SetInputType(ENUM_GEO_COORDS_TYPE value);
    uint32_t GetDecimalPlaces() const noexcept { return _decimalPlaces; }
    // Taken as signed and clamped to 0..5 first.
    void SetDecimalPlaces(uint32_t value);

    // The text of value; an unknown type gives an empty text.
    static StringBuffer FormatCoordinate(double value, ENUM_GEO_COORDS_TYPE type, uint32_t decimalPlaces);

protected:
    void AppendDisplaySuffix(StringBuffer& text) const override;

private:
    ENUM_GEO_COORDS_TYPE _inputType;
    uint32_t _decimalPlaces;
    // What the last text was made from: an unchanged channel is not formatted again.
    struct Source {
        bool valid = false;
        double value = 0.0;
        ENUM_GEO_COORDS_TYPE type = LatitudeDMM;
        uint32_t decimalPlaces = 0;
        bool operator==(const Source&) const = default;
    };
    Source _lastSource;
    bool _hasLastSource = false;
    StringBuffer _lastText;
};

} // namespace Drawing::Windows
