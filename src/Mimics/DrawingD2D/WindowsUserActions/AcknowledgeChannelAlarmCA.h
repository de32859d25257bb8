#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

// Acknowledges the alarms of one configured channel. GUI thread only.
class AcknowledgeChannelAlarmClickAction : public UserAction, public ICheckBoxUserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;
    static Object* Create();

    AcknowledgeChannelAlarmClickAction();
    AcknowledgeChannelAlarmClickAction(const AcknowledgeChannelAlarmClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception with the system's text of the host's failure
    // (the client may not acknowledge now, or the server did not take it).
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }

private:
    uint32_t _channelNumber;
};

} // namespace Drawing::Windows
