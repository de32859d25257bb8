#pragma once

#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/IReleaseUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Variables/SetValueType.h"

#include <cstdint>
#include <memory>

namespace Drawing {
class IEditorZentavialApplication;
}

namespace Drawing::Windows {

// A button's write to a channel: sets it, steps it by a value or a
// percentage of its range, or toggles it, through the host. As the release
// of a held press, a set value the server did not take is said once and
// written again every kReleaseRetryMs until a server takes it or the next
// press comes: it stays listed with the held controls until then, and the
// action keeps itself alive for it when its page goes. GUI thread only.
class SetChannelValueClickAction : public UserAction, public IButtonUserAction, public IReleaseUserAction {
public:
    static constexpr uint32_t kReleaseRetryMs = 1000;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;    // "ChannelNumber"
    static StaticValuePropertyDescriptor<FloatPDTraits> ValuePD;                    // "Value"
    static StaticValuePropertyDescriptor<FloatSetValueTypePDTraits> SetValueTypePD; // "SetValueType"

    SetChannelValueClickAction() noexcept;
    // A copy has the values only: no release held.
    SetChannelValueClickAction(const SetChannelValueClickAction& other);
    ~SetChannelValueClickAction() override;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
    // Steps and toggles run as Execute: written again, they would step twice.
    void ExecuteRelease(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project,
                        int32_t pressServer) override;
    void DropHeldRelease() override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    ENUM_SET_VARIABLE GetSetValueType() const noexcept { return _setValueType; }
    void SetSetValueType(ENUM_SET_VARIABLE type);

private:
    static void OnRetryTimer(void* context, bool final);
    // Writes the held release once more; a refused one stays held unless
    // this is its last chance (the scheduler's end).
    void RetryRelease(bool lastChance);
    void HoldRefusedRelease(IEditorZentavialApplication& host);

    uint32_t _channelNumber;
    float _value;
    ENUM_SET_VARIABLE _setValueType;
    // The release held: its host, value and the server that took the press.
    IEditorZentavialApplication* _application = nullptr;
    float _heldValue = 0.0f;
    int32_t _pressServer = 0;
    std::unique_ptr<ITimerHandle> _retryTimer;
    // Listed with the station's held controls while the release is held: a
    // server switch, the exit and the power-off write it once more.
    HeldControls::Hold _hold;
    ObjectRef<SetChannelValueClickAction> _self;
};

} // namespace Drawing::Windows
