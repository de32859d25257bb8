#pragma once

#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

class AlarmListContextMenu;

// Acknowledges the alarm of the row on which the operator opened an alarm
// list's menu; a button of the menu's page holds it. Anywhere else it does
// nothing. GUI thread only.
class AckContextMenuAlarmClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static Object* Create();

    AckContextMenuAlarmClickAction() = default;
    AckContextMenuAlarmClickAction(const AckContextMenuAlarmClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    // The menu's channel; 0 outside a menu.
    void GetDescription(StringBuffer& description) const override;
    // The host's answer is not looked at: the new state comes back on the list.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

private:
    AlarmListContextMenu* FindMenu() const;
};

} // namespace Drawing::Windows
