#pragma once

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/IBindingToExportedPD.h"

namespace Drawing {

class IExportedPD;

// Binds a property of an element of a framed page to a property that the
// page exports: the frame showing the page turns every exported name into a
// property of its own and feeds its value through this binding. IBinding is
// a virtual base of both bases, so the binding has one binding interface.
class FrameBinding : public Binding, public IBindingToExportedPD {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> ExportedPropertyNamePD;

    static Object* Create();

    FrameBinding() noexcept;
    // The copy serves no exported property.
    FrameBinding(const FrameBinding& other);

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;
    // The converter's source type, else the target property's type.
    const char16_t* GetSourceTypeName() const override;
    const char16_t* GetDescription() const override;
    // No source-type test: the exported property takes its type from the
    // converter.
    std::vector<const TypeDescriptor*> GetCompatibleConvertParams(PropertyDescriptor* targetPD) override;
    bool CanWrite() override;

    BindableObject* GetTargetObject() override { return Binding::GetTargetObject(); }
    PropertyDescriptor* GetTargetPropertyDescriptor() override { return Binding::GetTargetPropertyDescriptor(); }
    ConvertParams* GetConvertParams() override { return Binding::GetConvertParams(); }

    void SetParentExportedPD(IExportedPD* parentExportedPD) override;
    void ClearParentExportedPD(IExportedPD* parentExportedPD) override;

    const StringBuffer& GetExportedPropertyName() const noexcept { return _exportedPropertyName; }
    void SetExportedPropertyName(const StringBuffer& name);

private:
    IExportedPD* _parentExportedPD;
    StringBuffer _exportedPropertyName;
};

} // namespace Drawing
