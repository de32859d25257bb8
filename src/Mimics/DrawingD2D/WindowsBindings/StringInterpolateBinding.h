#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/IPropertyCollectionObject.h"
#include "Mimics/DrawingD2D/WindowsBindings/StringPropertyCollectionObject.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"

namespace Drawing {
class IDataProvider;
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The concatenation of its sub-strings, in order and with nothing between
// them, written again whenever one of them changes. Clones share the list.
class StringInterpolateBinding : public TypedBinding<StringPDTraits>, public IFormulaBinding {
public:
    static const TypeDescriptor StaticType;
    static TypedObjectPropertyDescriptor<IPropertyCollectionObject> SubStringListPD; // "SubStringList"

    StringInterpolateBinding();
    StringInterpolateBinding(const StringInterpolateBinding& other);

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    // The sub-strings' bindings register with the page too.
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    void Activate() override;
    void Deactivate() override;

    StringPropertyCollectionObject* GetSubStringList() const noexcept { return _subStrings.Get(); }
    // Anything but a string collection is taken as none; no notification.
    void SetSubStringList(IPropertyCollectionObject* list);

private:
    void Write();

    ObjectRef<StringPropertyCollectionObject> _subStrings;
    EventConnection _changed;
};

} // namespace Drawing::Windows
