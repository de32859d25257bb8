/*
 * Declares a check box action that holds one key, one value type and a value object for each state
 * of the box. The key and type setters act on both objects, while the value setters each replace a
 * single one through ReplaceValue. Execute and GetDescription pick their object through
 * ChosenValue, so they agree on which value is meant.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValueType.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// A check box's write of a retained value, one value object per state; kept
// for the pages that have it, not offered for new pages.
class SetRetainValueCheckBoxAction : public UserAction, public ICheckBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<RetainValueTypePDTraits> RetainValueTypePD; // "RetainValueType"
    static StaticValuePropertyDescriptor<StringPDTraits> RetainKeyPD;                // "RetainKey"
    static TypedObjectPropertyDescriptor<RetainValue> CheckedRetainValuePD;          // "CheckedRetainValue"
    static TypedObjectPropertyDescriptor<RetainValue> UnCheckedRetainValuePD;        // "UnCheckedRetainValue"

    SetRetainValueCheckBoxAction();
    // Clone uses this copy. The references are copied, not the value objects, so the copy and its
    // source share both.
    SetRetainValueCheckBoxAction(const SetRetainValueCheckBoxAction& other) = default;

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
    // Borrowed pointers, here and for the unchecked state: either may be null, and a change of
    // type replaces both objects.
    RetainValue* GetCheckedRetainValue() const noexcept { return _checked.Get(); }
    void SetCheckedRetainValue(RetainValue* value);
    RetainValue* GetUnCheckedRetainValue() const noexcept { return _unchecked.Get(); }
    void SetUnCheckedRetainValue(RetainValue* value);

private:
    // The value object of the box's state; null outside a check box.
    RetainValue* ChosenValue() const;
    // Pass _checked or _unchecked together with its own descriptor. A null value clears that
    // state.
    void ReplaceValue(ObjectRef<RetainValue>& held, RetainValue* value, PropertyDescriptor* pd);

    StringBuffer _retainKey;
    // Starts at None so that the constructor's switch to the default type is seen as a change and
    // creates both objects.
    RetainValueType _retainValueType = RetainValueType::None;
    ObjectRef<RetainValue> _checked;
    ObjectRef<RetainValue> _unchecked;
};

} // namespace Drawing::Windows
