/*
 * Declares a binding whose one setting, the string kind, decides which text is asked of the host.
 * The kind is open as a property through StringTypePD and in code through the get and set pair,
 * and each Compute makes the text anew from it.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/HostValueKinds.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// A text of the client chosen by its kind: the name of the active language.
class ZentavialStringBinding : public HostBinding<TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ZentavialStringPDTraits> StringTypePD; // "StringType"

    ZentavialStringBinding() noexcept;
    // The default copy takes _stringType along, which Clone relies on to keep the chosen kind.
    ZentavialStringBinding(const ZentavialStringBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    _ENUM_ZENTAVIALSTRING GetStringType() const noexcept { return _stringType; }
    void SetStringType(_ENUM_ZENTAVIALSTRING value);

protected:
    StringBuffer Compute(IEditorZentavialApplication& host) override;

private:
    _ENUM_ZENTAVIALSTRING _stringType;
};

} // namespace Drawing::Windows
