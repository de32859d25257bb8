/*
 * Declares a button action that holds one number, the direction of the day step, and applies it to
 * an operator-log list when it is executed. The number is offered for editing as the ActionType
 * property, whose choices come from the name table, and the defaulted copy constructor carries it
 * into copies.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

// The entry with the null name closes the table, so new names go above it; its 0 is not a second
// Next Day.
inline constexpr EnumNameValuePair kOperatorLogActionNames[] = {
    {u"Next Day", 0},
    {u"Previous Day", 1},
    {nullptr, 0},
};
inline constexpr char16_t kOperatorLogActionTypeName[] = u"ActionHistoryActionType";
using OperatorLogActionPDTraits = EnumPDTraits<int32_t, kOperatorLogActionNames, kOperatorLogActionTypeName>;

// Moves the operator-log list beside the button one day on or back.
// GUI thread only.
class ShowOperatorLogCA : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<OperatorLogActionPDTraits> ActionTypePD; // "ActionType"

    ShowOperatorLogCA() noexcept = default;
    ShowOperatorLogCA(const ShowOperatorLogCA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override { return 2; }
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception when no operator-log list is a sibling.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    int32_t GetActionType() const noexcept { return _actionType; }
    void SetActionType(int32_t type);

private:
    // Starts at 0, which the table names Next Day.
    int32_t _actionType = 0;
};

} // namespace Drawing::Windows
