/*
 * Puts the chooser interface on Qt dialogs, keeping hold of the open file dialog for a later
 * cancel.
 */
#pragma once

#include "MimicServer/IPickActionChoosers.h"

#include <QPointer>

class QFileDialog;

// The pick-action dialog's choosers as Qt's standard dialogs. GUI thread.
class PickActionChoosers : public IPickActionChoosers {
public:
    bool ChooseColour(QWidget* parent, uint32_t initial, uint32_t& chosen) override;
    bool ChooseFile(QWidget* parent, const std::u16string& folder, const std::u16string& filter,
                    std::u16string& chosen) override;
    void CancelFileChooser() override;
    void ShowMessage(QWidget* parent, const std::u16string& text) override;

private:
    // Set only while ChooseFile runs its dialog, which lives on that call's stack; null otherwise.
    QPointer<QFileDialog> _fileDialog;
};
