#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

// Calls one EAS cabin panel. A refused call is not shown. GUI thread only.
class EASCallCabinPanelCA : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> CabinPanelNumberPD; // "CabinPanelNumber"

    EASCallCabinPanelCA() noexcept = default;
    EASCallCabinPanelCA(const EASCallCabinPanelCA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetCabinPanelNumber() const noexcept { return _cabinPanelNumber; }
    // A number above the last panel is ignored.
    void SetCabinPanelNumber(uint32_t number);

private:
    uint32_t _cabinPanelNumber = 0;
};

} // namespace Drawing::Windows
