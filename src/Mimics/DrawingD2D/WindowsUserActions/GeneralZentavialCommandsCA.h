#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/ClientCommandTypes.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// One of the client's general commands (exit, language, time display, date
// and time, server choice); the host's answer is not looked at. GUI thread only.
class GeneralZentavialCommandsClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ZentavialCommandTypePDTraits> ZentavialCommandTypePD;

    GeneralZentavialCommandsClickAction() noexcept;
    GeneralZentavialCommandsClickAction(const GeneralZentavialCommandsClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    ZentavialCommandType GetCommandType() const noexcept { return _commandType; }
    void SetCommandType(ZentavialCommandType type);

private:
    ZentavialCommandType _commandType;
};

} // namespace Drawing::Windows
