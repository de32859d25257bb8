/*
 * Declares a channel binding whose target is a flash state. The base template is given
 * FlashStatePDTraits, which makes FlashState the type that Update writes.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ChannelBinding.h"
#include "Mimics/DrawingLib/Graphics/FlashState.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {
// Forward declarations suffice here, as the class uses these types only by reference, by pointer
// or as a static member that the source file defines.
class ICollectedChannelCollection;
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// Flashing while something is left to acknowledge, steady while an acknowledged
// alarm stands, off otherwise.
class ChannelFlashStateBinding : public ChannelBinding<FlashStatePDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"

    ChannelFlashStateBinding() noexcept = default;
    // Clone relies on this copy constructor to carry the settings over.
    ChannelFlashStateBinding(const ChannelFlashStateBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;
    const PropertyDescriptor* GetChannelNumberPD() const override;
    void Update(const ICollectedChannelCollection& collection) override;

protected:
    void AppendDisplaySuffix(StringBuffer& text) const override;
};

} // namespace Drawing::Windows
