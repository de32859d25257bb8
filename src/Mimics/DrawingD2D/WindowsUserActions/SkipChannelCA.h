#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/ClientCommandTypes.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

// Skips or unskips a channel at the servers, as the operator's rights allow.
// GUI thread only; the password dialog may come first.
class SkipChannelClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;
    static StaticValuePropertyDescriptor<SkipActionPDTraits> SkipActionPD;

    SkipChannelClickAction() noexcept;
    SkipChannelClickAction(const SkipChannelClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception with the system's text of a refusal.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    SkipActions GetSkipAction() const noexcept { return _skipAction; }
    void SetSkipAction(SkipActions action);

private:
    uint32_t _channelNumber;
    SkipActions _skipAction;
};

} // namespace Drawing::Windows
