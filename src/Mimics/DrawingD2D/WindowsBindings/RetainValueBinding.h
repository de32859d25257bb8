#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/RetainValueType.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/NonFrameBinding.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {
class TypeDescriptor;
}

namespace Drawing::Windows {

class ILocalRetainService;
class RetainValue;

// Shows a locally retained value of one key and kind: written when the
// page starts it and whenever the host's retain store announces a write of
// that key and kind. Kept for older pages; its properties are hidden from
// editors. GUI thread.
class RetainValueBinding : public NonFrameBinding, public IFormulaBinding {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> RetainKeyPD;                // "RetainKey"
    static StaticValuePropertyDescriptor<RetainValueTypePDTraits> RetainValueTypePD; // "RetainValueType"

    RetainValueBinding() noexcept;
    // The clone shares the prototype and is not started.
    RetainValueBinding(const RetainValueBinding& other);
    ~RetainValueBinding() override;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    const char16_t* GetSourceTypeName() const override;
    ObjectRef<Object> Clone() const override;
    bool IsCompatibleConvertParams(ConvertParams* cp) override;
    bool CanWriteDirectly(PropertyDescriptor* targetPD) override;

    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Activate() override;
    void Deactivate() override;

    const StringBuffer& GetRetainKey() const noexcept { return _retainKey; }
    void SetRetainKey(const StringBuffer& key);
    RetainValueType GetRetainValueType() const noexcept { return _valueType; }
    // Refused silently when neither a direct write nor a converter carries
    // values of the kind to the target property.
    void SetRetainValueType(RetainValueType valueType);

private:
    static void OnAfterWrite(void* context, const StringBuffer* key, RetainValueType valueType);
    static ILocalRetainService* Service();
    void WriteCurrentValue();

    StringBuffer _retainKey;
    RetainValueType _valueType;
    bool _addedHandler = false;
    ObjectRef<RetainValue> _prototype;
    EventConnection _tick;
    EventConnection _beforeWrite;
    EventConnection _afterWrite;
};

} // namespace Drawing::Windows
