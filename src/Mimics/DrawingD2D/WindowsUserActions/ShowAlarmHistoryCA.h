/*
 * Declares the day-step action together with the table that names its two directions. The table
 * feeds the property traits, which the property descriptor and the description text use, so the
 * numbers in it have to match those that Execute compares.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

// The entry with the null name ends the table; its 0 is not a second value for NextDay.
inline constexpr EnumNameValuePair kAlarmHistoryActionNames[] = {
    {u"NextDay AlarmHistory", 0},
    {u"PreviousDay AlarmHistory", 1},
    {nullptr, 0},
};
// A named array, because a string literal cannot be a template argument.
inline constexpr char16_t kAlarmHistoryActionTypeName[] = u"AlarmHistoryActionType";
using AlarmHistoryActionPDTraits = EnumPDTraits<int32_t, kAlarmHistoryActionNames, kAlarmHistoryActionTypeName>;

// Moves the alarm-history list beside the button one day on or back.
// GUI thread only.
class ShowAlarmHistoryCA : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<AlarmHistoryActionPDTraits> ActionTypePD; // "ActionType"

    ShowAlarmHistoryCA() noexcept = default;
    ShowAlarmHistoryCA(const ShowAlarmHistoryCA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override { return 2; }
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception when no alarm-history list is a sibling.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    int32_t GetActionType() const noexcept { return _actionType; }
    void SetActionType(int32_t type);

private:
    // Starts at the NextDay number, so an action left unconfigured moves the list one day on.
    int32_t _actionType = 0;
};

} // namespace Drawing::Windows
