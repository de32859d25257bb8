#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

inline constexpr EnumNameValuePair kEASCommandTypeNames[] = {
    {u"Set Attended", 0}, {u"Set UnAttended", 1}, {u"Set AlongSide", 2},
    {u"Set Sailing", 3},  {u"Call All", 4},       {nullptr, 0},
};
inline constexpr char16_t kEASCommandTypeName[] = u"EASCommandType";
using EASCommandTypePDTraits = EnumPDTraits<int32_t, kEASCommandTypeNames, kEASCommandTypeName>;

// One of the EAS panel commands: attended, unattended, alongside, sailing or
// call all. A refusal is not shown. GUI thread only.
class EASCommandClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<EASCommandTypePDTraits> EASCommandsPD; // "EASCommands"

    EASCommandClickAction() noexcept = default;
    EASCommandClickAction(const EASCommandClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    // A value outside the commands does nothing.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    int32_t GetCommand() const noexcept { return _command; }
    void SetCommand(int32_t command);

private:
    int32_t _command = 0;
};

} // namespace Drawing::Windows
