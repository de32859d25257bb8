/*
 * Declares a button action that keeps a profile number and a preset token as properties and sends
 * both when the inherited Execute calls Send.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsElements/CameraActions/CameraActionBase.h"

namespace Drawing::Windows {

// Moves a camera to one of its stored presets.
class CamPTZPresetCA : public CameraActionBase {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> ProfileIDPD;   // "ProfileID"
    static StaticValuePropertyDescriptor<StringPDTraits> PresetTokenPD; // "PresetToken"

    CamPTZPresetCA();
    CamPTZPresetCA(const CamPTZPresetCA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;

    uint32_t GetProfileID() const noexcept { return _profile; }
    void SetProfileID(uint32_t profile);
    // Gives a reference to the member itself, so a later SetPresetToken changes what the caller
    // sees; copy it to keep the old text.
    const StringBuffer& GetPresetToken() const noexcept { return _presetToken; }
    void SetPresetToken(const StringBuffer& token);

protected:
    void Send(ICameraService& service) override;

private:
    // Repeats the default of ProfileIDPD, which the constructor does not read.
    uint32_t _profile = 0;
    StringBuffer _presetToken;
};

} // namespace Drawing::Windows
