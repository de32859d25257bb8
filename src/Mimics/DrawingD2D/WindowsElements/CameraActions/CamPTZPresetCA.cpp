/*
 * Sends a camera to a preset that is named by a token within a profile. Execute in the base class
 * prepares the service and then calls Send, which hands over the address, token and profile as
 * they stand at that moment. Clone copies all of them, the base's address and credentials
 * included.
 */
#include "Mimics/DrawingD2D/WindowsElements/CameraActions/CamPTZPresetCA.h"

#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraService.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<UInt32PDTraits> CamPTZPresetCA::ProfileIDPD(
    PropertyInfo{.name = u"ProfileID"}, 0u,
    MemberAccessors<UInt32PDTraits, &CamPTZPresetCA::GetProfileID, &CamPTZPresetCA::SetProfileID>());
// The token is text even where it looks like a number, so the default is the string "0" and not
// the value 0.
StaticValuePropertyDescriptor<StringPDTraits> CamPTZPresetCA::PresetTokenPD(
    PropertyInfo{.name = u"PresetToken", .description = u"The name/value of the PTZ preset"}, StringBuffer(u"0"),
    MemberAccessors<StringPDTraits, &CamPTZPresetCA::GetPresetToken, &CamPTZPresetCA::SetPresetToken>());

namespace {
PropertyDescriptor* const kCamPTZPresetPDs[]
    = {&CameraActionBase::CameraAddressPD, &CameraActionBase::CameraUsernamePD, &CameraActionBase::CameraPasswordPD,
       &CamPTZPresetCA::ProfileIDPD, &CamPTZPresetCA::PresetTokenPD};
} // namespace

// The parent is UserAction's type, as CameraActionBase declares none of its own; the table above
// therefore lists the three camera properties itself.
const TypeDescriptor CamPTZPresetCA::StaticType(u"CamPTZPreset", u"Camera PTZ Preset", &UserAction::StaticType,
                                                &CreateObject<CamPTZPresetCA>, kCamPTZPresetPDs);

// Takes the token's default from its descriptor, so that text is written in one place only; the
// profile's 0 comes from the header.
CamPTZPresetCA::CamPTZPresetCA()
    : _presetToken(PresetTokenPD.GetDefaultValue())
{}

const TypeDescriptor* CamPTZPresetCA::GetType() const { return &StaticType; }

ObjectRef<Object> CamPTZPresetCA::Clone() const { return MakeObject<CamPTZPresetCA>(*this); }

void CamPTZPresetCA::GetDescription(StringBuffer& description) const
{
    description.Format(u"Camera %s PTZ Preset", GetCameraAddress().c_str());
}

void CamPTZPresetCA::Send(ICameraService& service)
{
    service.GotoPreset(GetCameraAddress().View(), _presetToken.View(), _profile);
}

void CamPTZPresetCA::SetProfileID(uint32_t profile)
{
    SetNotified(_profile, profile, &ProfileIDPD, InvalidationMode::None);
}

void CamPTZPresetCA::SetPresetToken(const StringBuffer& token)
{
    SetNotified(_presetToken, token, &PresetTokenPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
