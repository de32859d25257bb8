#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/AcknowledgeTargetAlarmList.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Acknowledges what the alarm or group lists beside the button show, or
// everything the client's acknowledge button would. Lists are siblings: the
// other children of the button's own container. GUI thread only.
class AcknowledgeAlarmListAlarmsClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<AcknowledgeTargetPDTraits> AcknowledgeTargetPD;
    static Object* Create();

    AcknowledgeAlarmListAlarmsClickAction();
    AcknowledgeAlarmListAlarmsClickAction(const AcknowledgeAlarmListAlarmsClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception when the closest list sought is not there,
    // NotImplementedException for a target without a behaviour. A hidden
    // list found nearest acknowledges nothing, silently.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    AcknowledgeTargetAlarmList GetAcknowledgeTarget() const noexcept { return _acknowledgeTarget; }
    void SetAcknowledgeTarget(AcknowledgeTargetAlarmList target);

private:
    AcknowledgeTargetAlarmList _acknowledgeTarget;
};

} // namespace Drawing::Windows
