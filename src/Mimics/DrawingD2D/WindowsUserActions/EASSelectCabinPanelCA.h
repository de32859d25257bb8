/*
 * Lets a page button carry a cabin panel number and a duty choice, and act on them in Execute.
 * Both values can be set through the static property descriptors as well as the setters, and they
 * are plain members, so the defaulted copy constructor carries them into a copy.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

// The numbers are the values that SelectCabinType holds. The entry with the null name closes the
// list, so its 0 is not a further choice.
inline constexpr EnumNameValuePair kSelectCabinTypeNames[] = {
    {u"Cabin OnDuty", 0},
    {u"Cabin StdBy", 1},
    {nullptr, 0},
};
inline constexpr char16_t kSelectCabinTypeName[] = u"SelectCabinType";
using SelectCabinTypePDTraits = EnumPDTraits<int32_t, kSelectCabinTypeNames, kSelectCabinTypeName>;

// Selects an EAS cabin panel as on duty or on standby. A refusal is not
// shown. GUI thread only.
class EASSelectCabinPanelCA : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> CabinPanelNumberPD;         // "CabinPanelNumber"
    static StaticValuePropertyDescriptor<SelectCabinTypePDTraits> SelectCabinTypePD; // "SelectCabinType"

    EASSelectCabinPanelCA() noexcept = default;
    EASSelectCabinPanelCA(const EASSelectCabinPanelCA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetCabinPanelNumber() const noexcept { return _cabinPanelNumber; }
    // A number above the last panel is ignored.
    void SetCabinPanelNumber(uint32_t number);
    int32_t GetSelectCabinType() const noexcept { return _selectType; }
    void SetSelectCabinType(int32_t type);

private:
    uint32_t _cabinPanelNumber = 0;
    // Starts as 0, which the name table lists as Cabin OnDuty.
    int32_t _selectType = 0;
};

} // namespace Drawing::Windows
