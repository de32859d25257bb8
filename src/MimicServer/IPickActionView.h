#pragma once

#include <cstdint>
#include <string>

class CPickActionDlg;
struct PickTemplateDialogRecord;

// What a pick-action dialog asks of the older page view that opened it: the
// control access check, the active mimic, forgetting a closed dialog, the
// page moves its buttons ask for and the dialog's font. GUI thread.
class IPickActionView {
public:
    virtual ~IPickActionView() = default;
    // The mimic lock, the page's lock channel and its level; showMessages
    // lets the check tell the operator why not.
    virtual bool CheckControlAccess(bool showMessages) = 0;
    // False when no older page view is active.
    virtual bool GetActiveMimicNumber(int32_t& number) const = 0;
    // The view's mimic-lock flag: set while the page runs under its page
    // settings, whoever holds the lock; an idle dialog closes while it is.
    virtual bool IsMimicLocked() const = 0;
    // The dialog of that element has closed; called once, before it goes.
    virtual void RemovePickActionDialog(const std::u16string& elementName) = 0;
    virtual void FocusMimicView() = 0;
    // Shows the mimic, reloading it when it is shown already.
    virtual void ShowOrReloadMimic(int32_t number) = 0;
    // The main frame's position in its page list, 0-based.
    virtual int32_t CurrentPagePosition() const = 0;
    // Gives the dialog the font of its template.
    virtual void CreatePickDialogFont(const PickTemplateDialogRecord& record, CPickActionDlg& dialog) const = 0;
};
