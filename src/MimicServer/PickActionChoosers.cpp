/*
 * Runs Qt's modal dialogs to choose a colour or a file, converting colours and strings on the way
 * in and out. The file dialog is remembered while it runs, so that it can be cancelled from within
 * its own event loop.
 */
#include "MimicServer/PickActionChoosers.h"

#include "app/desktop/FileDialogColumns.h"
#include "app/desktop/FileDialogIcons.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

using platform::ToQString;

namespace {

// Red sits in the low byte: 0x000080FF gives red 255, green 128, blue 0.
QColor FromColourRef(uint32_t colour) { return QColor(colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu); }

uint32_t ToColourRef(const QColor& colour)
{
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8)
        | (static_cast<uint32_t>(colour.blue()) << 16);
}

} // namespace

bool PickActionChoosers::ChooseColour(QWidget* parent, uint32_t initial, uint32_t& chosen)
{
    const QColor colour = QColorDialog::getColor(FromColourRef(initial), parent);
    // A cancelled dialog returns an invalid colour; chosen then keeps its value.
    if (!colour.isValid())
        return false;
    chosen = ToColourRef(colour);
    return true;
}

bool PickActionChoosers::ChooseFile(QWidget* parent, const std::u16string& folder, const std::u16string& filter,
                                    std::u16string& chosen)
{
    QFileDialog dialog(parent, QString(), ToQString(folder), ToQString(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    FileDialogColumns::ShowWhole(dialog);
    FileDialogIcons::FollowScheme(dialog);
    _fileDialog = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    _fileDialog = nullptr;
    if (accepted)
        chosen = platform::ToU16String(dialog.selectedFiles().front());
    return accepted;
}

void PickActionChoosers::CancelFileChooser()
{
    // Rejecting ends exec() in ChooseFile, which then answers false and leaves chosen alone.
    if (_fileDialog != nullptr)
        _fileDialog->reject();
}

void PickActionChoosers::ShowMessage(QWidget* parent, const std::u16string& text)
{
    QMessageBox::information(parent, QStringLiteral("Zentavial"), ToQString(text));
}
