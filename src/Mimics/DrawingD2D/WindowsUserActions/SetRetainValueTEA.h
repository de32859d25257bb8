/*
 * Declares a text box action that holds a key and a value type and takes the value itself from its
 * owner's text. Setting either field only prepares the next Execute, which uses both to get the
 * entry from the store.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/RetainValueType.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// A text box's write of a retained value, kept for the pages that have it: not offered
// for new pages.
class SetRetainValueTextEditAction : public UserAction, public ITextBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> RetainKeyPD;                // "RetainKey"
    static StaticValuePropertyDescriptor<RetainValueTypePDTraits> RetainValueTypePD; // "RetainValueType"

    SetRetainValueTextEditAction();
    // Clone uses this copy; with a key and a type as the only fields here, there is no value
    // object to share.
    SetRetainValueTextEditAction(const SetRetainValueTextEditAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    const StringBuffer& GetRetainKey() const noexcept { return _retainKey; }
    void SetRetainKey(const StringBuffer& key);
    RetainValueType GetRetainValueType() const noexcept { return _retainValueType; }
    void SetRetainValueType(RetainValueType type);

private:
    StringBuffer _retainKey;
    // Has no initializer, so any constructor added later must set it, as the default one does.
    RetainValueType _retainValueType;
};

} // namespace Drawing::Windows
