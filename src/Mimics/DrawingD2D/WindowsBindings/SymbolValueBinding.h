#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ISymbolBinding.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/ISymbol.h"
#include "Mimics/DrawingLib/Bindings/NonFrameBinding.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"

namespace Drawing {
class TypeDescriptor;
}

namespace Drawing::Windows {

class ISymbolCollector;

// Shows a named symbol of the IO servers: registered with the host's symbol
// collector while attached, written when the page starts it and whenever
// the collector announces a new value of that name. GUI thread.
class SymbolValueBinding : public NonFrameBinding, public ISymbolBinding, public IFormulaBinding {
public:
    static const TypeDescriptor StaticType;
    static TypedObjectPropertyDescriptor<ISymbol> SymbolPD;      // "Symbol"
    static StaticValuePropertyDescriptor<StringPDTraits> NamePD; // "Name"

    SymbolValueBinding();
    SymbolValueBinding(const SymbolValueBinding& other);
    ~SymbolValueBinding() override;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    const char16_t* GetSourceTypeName() const override;
    ObjectRef<Object> Clone() const override;
    bool IsCompatibleConvertParams(ConvertParams* cp) override;
    bool CanWriteDirectly(PropertyDescriptor* targetPD) override;

    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    PropertyDescriptor* GetSymbolNamePD() override { return &NamePD; }
    void Activate() override;
    void Deactivate() override {}

    const StringBuffer& GetName() const noexcept { return _name; }
    void SetName(const StringBuffer& name);
    // The symbol the collector gives for the name, or null.
    ISymbol* GetSymbol() const;

private:
    static void OnAfterWrite(void* context, ISymbol* symbol);
    void Disconnect();

    ISymbolCollector* _collector;
    StringBuffer _name;
    bool _registered = false;
    EventConnection _beforeWrite;
    EventConnection _afterWrite;
};

} // namespace Drawing::Windows
