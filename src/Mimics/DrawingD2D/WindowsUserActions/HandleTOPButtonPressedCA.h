/*
 * Declares a button action whose single setting is the number of the bottom-bar button to run,
 * open to editing through a static property descriptor.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

// Runs one of the main frame's bottom-bar button functions (1..14; 0 does
// nothing). GUI thread only.
class HandleTOPButtonPressedCA : public UserAction, public IButtonUserAction {
public:
    // The highest number the setter accepts. Raising it lets larger numbers through to the host,
    // which must then know them.
    static constexpr uint32_t kMaxTopButtonNumber = 14;
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> TOPButtonNumberPD;

    HandleTOPButtonPressedCA() noexcept;
    HandleTOPButtonPressedCA(const HandleTOPButtonPressedCA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetTOPButtonNumber() const noexcept { return _topButtonNumber; }
    // A number above 14 is ignored.
    void SetTOPButtonNumber(uint32_t number);

private:
    // Stays within 0 to kMaxTopButtonNumber: the constructor sets 0, the setter checks the bound,
    // and a copy takes over a number already checked.
    uint32_t _topButtonNumber;
};

} // namespace Drawing::Windows
