/*
 * Gives a stored page number the interfaces it needs to serve as a button's action. The number
 * belongs to each object and goes along with a copy, while the type and property descriptors are
 * static and shared by all instances.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IActionUnloadsProject.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

// Opens a page by its number in the main window; the page running it goes.
// GUI thread only.
class OpenMimicByNumberClickAction : public UserAction, public IButtonUserAction, public IActionUnloadsProject {
public:
    static const TypeDescriptor StaticType;
    // The registered name is this same identifier, suffix included, and the value is a number in
    // spite of the word Name.
    static StaticValuePropertyDescriptor<UInt32PDTraits> MimicNamePD; // "MimicNamePD"

    OpenMimicByNumberClickAction() noexcept = default;
    OpenMimicByNumberClickAction(const OpenMimicByNumberClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override { return 2; }
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetMimicNumber() const noexcept { return _mimicNumber; }
    void SetMimicNumber(uint32_t number);

private:
    // Stays 0 until set; Execute passes 0 on like any other number.
    uint32_t _mimicNumber = 0;
};

} // namespace Drawing::Windows
