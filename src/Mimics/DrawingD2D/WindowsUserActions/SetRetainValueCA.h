/*
 * Declares a button action that holds a key, a value type and the value object to be written. The
 * setters are linked: SetRetainValueType makes a fresh object and SetRetainKey renames the current
 * one, while SetRetainValue leaves both key and type as they are. The data provider calls are
 * overridden because the value object has to follow the action on and off its provider.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValueType.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// A button's write of a retained value, kept for the pages that have it: not
// offered for new pages. A copy shares the value object.
class SetRetainValueClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<RetainValueTypePDTraits> RetainValueTypePD; // "RetainValueType"
    static StaticValuePropertyDescriptor<StringPDTraits> RetainKeyPD;                // "RetainKey"
    static TypedObjectPropertyDescriptor<RetainValue> RetainValuePD;                 // "RetainValue"

    SetRetainValueClickAction();
    SetRetainValueClickAction(const SetRetainValueClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    RetainValueType GetRetainValueType() const noexcept { return _retainValueType; }
    void SetRetainValueType(RetainValueType type);
    const StringBuffer& GetRetainKey() const noexcept { return _retainKey; }
    void SetRetainKey(const StringBuffer& key);
    // A borrowed pointer, possibly null. The action's reference to it ends when SetRetainValue or
    // a change of type swaps the object.
    RetainValue* GetRetainValue() const noexcept { return _retainValue.Get(); }
    void SetRetainValue(RetainValue* value);

private:
    StringBuffer _retainKey;
    // Has to differ from the descriptor's default, Float, or the constructor's SetRetainValueType
    // call would return early and create no value object.
    RetainValueType _retainValueType = RetainValueType::None;
    ObjectRef<RetainValue> _retainValue;
};

} // namespace Drawing::Windows
