/*
 * Shows a message in a modal box over the parent's current dialog window and reduces the outcome
 * to two results.
 */
#include "main/wiring/AppMessageBoxes.h"

#include "dialogs/CMessageBox.h"
#include "frame/IDialogParent.h"

AppMessageBoxes::AppMessageBoxes(const IDialogParent& parent)
    : _parent(parent)
{}

int AppMessageBoxes::DoModal(std::u16string_view message, int32_t iconType)
{
    CMessageBox box(_parent.DialogParent());
    box.message = message;
    box.iconType = iconType;
    // Every result other than OK counts as cancel.
    return box.DoModal() == CMessageBox::kIdOk ? kIdOk : kIdCancel;
}
