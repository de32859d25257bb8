/*
 * Runs Qt's modal colour and file dialogs and hands the pick back through the out parameter, which
 * keeps its old value when the operator cancels.
 */
#include "dialogs/properties/QtSheetChoosers.h"

#include "app/desktop/FileDialogColumns.h"
#include "app/desktop/FileDialogIcons.h"
#include "dialogs/properties/SheetControls.h"

#include <QColorDialog>
#include <QFileDialog>

bool QtSheetChoosers::ChooseColour(QWidget* parent, uint32_t initial, uint32_t& chosen)
{
    const QColor colour = QColorDialog::getColor(SheetControls::FromColorRef(initial), parent);
    // getColor reports a cancel as an invalid colour, so black stays a valid choice.
    if (!colour.isValid())
        return false;
    chosen = SheetControls::ToColorRef(colour);
    return true;
}

bool QtSheetChoosers::ChooseWaveFile(QWidget* parent, const std::string& current, std::string& chosen)
{
    QFileDialog dialog(parent, QString(), QString::fromStdString(current), QStringLiteral("Wave Files (*.wav)"));
    // One existing file can be picked, so front() below is the whole selection.
    dialog.setFileMode(QFileDialog::ExistingFile);
    FileDialogColumns::ShowWhole(dialog);
    FileDialogIcons::FollowScheme(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().front().toStdString();
    return true;
}
