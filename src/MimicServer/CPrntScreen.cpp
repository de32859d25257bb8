/*
 * Scales a captured picture onto one landscape page and sends it to a printer, a PDF file or a
 * preview window. Print and Preview both refuse a null picture with ShowError and both draw
 * through PaintPage, so preview and paper share one layout, computed by PrintedSize. CaptureSize
 * and CaptureRect work out beforehand which part of a window lies on its screen. The PDF path is
 * one static value shared by all instances, and an empty path makes Print ask through the print
 * dialog.
 */
#include "MimicServer/CPrntScreen.h"

#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QString>

#include <algorithm>

namespace {

std::filesystem::path& PdfFile()
{
    static std::filesystem::path file;
    return file;
}

// The picture goes to the top left of the printable area; the rest of that area stays white.
void PaintPage(QPrinter& printer, const QImage& capture, QSize screen)
{
    QPainter painter(&printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize paper = page.size();
    painter.fillRect(QRect(QPoint(0, 0), paper), Qt::white);
    const QSize printed = CPrntScreen::PrintedSize(screen, capture.size(), paper);
    painter.drawImage(QRect(QPoint(0, 0), printed), capture);
}

} // namespace

CPrntScreen::CPrntScreen(std::u16string errorText, std::u16string caption)
    : _errorText(errorText.empty() ? std::u16string(kDefaultError) : std::move(errorText))
    , _caption(caption.empty() ? std::u16string(kDefaultCaption) : std::move(caption))
{}

CPrntScreen::~CPrntScreen() = default;

void CPrntScreen::SetPdfOutput(std::filesystem::path file) { PdfFile() = std::move(file); }

void CPrntScreen::SetBackgroundColour(uint32_t colour) { _background = colour; }

// The edges are cut to the screen before subtracting: on a screen 1920 wide, left -100 and right
// 500 give a width of 500. A window wholly outside would give a negative size, which becomes 0.
QSize CPrntScreen::CaptureSize(int left, int top, int right, int bottom, QSize screen)
{
    const int width = std::min(screen.width(), right) - std::max(left, 0);
    const int height = std::min(screen.height(), bottom) - std::max(top, 0);
    return QSize(std::max(width, 0), std::max(height, 0));
}

// Works relative to the screen's corner. A window at x 1820, 300 wide, on a screen starting at
// 1920 has origin -100, so its visible part starts at its own pixel 100 and is 200 wide.
QRect CPrntScreen::CaptureRect(QRect window, QRect screen)
{
    const QPoint origin = window.topLeft() - screen.topLeft();
    const QSize size
        = CaptureSize(origin.x(), origin.y(), origin.x() + window.width(), origin.y() + window.height(), screen.size());
    return QRect(QPoint(std::max(0, -origin.x()), std::max(0, -origin.y())), size);
}

// Keeps the capture's share of the screen, with the whole screen fitted to the paper. For a full
// 1920 x 1080 capture on 1000 x 800 paper, a is 1.78 and b is 1.25, so d becomes 0.703 and the
// result is 1000 x 562. Fractions are cut off.
QSize CPrntScreen::PrintedSize(QSize screen, QSize capture, QSize paper)
{
    // Guards the divisions below against a zero width or height.
    if (screen.isEmpty() || paper.isEmpty())
        return QSize(0, 0);
    const double a = static_cast<double>(screen.width()) / screen.height();
    const double b = static_cast<double>(paper.width()) / paper.height();
    double c = static_cast<double>(capture.width()) / screen.width();
    double d = static_cast<double>(capture.height()) / screen.height();
    if (a > b)
        d *= b / a;
    else
        c *= a / b;
    // A capture larger than the screen would run off the paper. Both shares shrink together, and d
    // has to be divided before c is reset to 1.
    if (c > 1) {
        d /= c;
        c = 1;
    }
    const double width = (d > 1 ? c / d : c) * paper.width();
    const double height = (d > 1 ? 1 : d) * paper.height();
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

// Opens without blocking, so the box must outlive this call; it deletes itself when closed.
void CPrntScreen::ShowError(QWidget* parent) const
{
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromStdU16String(_caption),
                                QString::fromStdU16String(_errorText), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Returns while the window is still open. The dialog deletes itself on closing, so the returned
// pointer must not be used after that.
QPrintPreviewDialog* CPrntScreen::Preview(const QImage& capture, QSize screen, QWidget* dialogParent)
{
    if (capture.isNull()) {
        ShowError(dialogParent);
        return nullptr;
    }
    auto* dialog = new QPrintPreviewDialog(dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("PrintPreview"));
    dialog->setWindowTitle(QString::fromStdU16String(_caption));
    dialog->printer()->setDocName(QString::fromStdU16String(_caption));
    dialog->printer()->setPageOrientation(QPageLayout::Landscape);
    // The picture is captured by value because pages are painted after this call returns, and
    // again whenever the preview is refreshed.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [capture, screen](QPrinter* printer) { PaintPage(*printer, capture, screen); });
    dialog->open();
    return dialog;
}

bool CPrntScreen::Print(const QImage& capture, QSize screen, QWidget* dialogParent)
{
    if (capture.isNull()) {
        ShowError(dialogParent);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdU16String(_caption));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setCopyCount(1);
    printer.setFromTo(1, 1);
    // With a file set, no dialog appears and the page goes straight to the PDF.
    if (!PdfFile().empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(PdfFile().string()));
    } else {
        // Held on the heap: the page may go in the dialog's loop and take
        // it along; then nothing is printed.
        const QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, dialogParent);
        const int result = dialog->exec();
        // The pointer clears itself if the dialog was destroyed during exec, which prevents a
        // second delete.
        if (dialog == nullptr)
            return false;
        delete dialog;
        if (result != QDialog::Accepted)
            return false;
        // The operator may have turned the page; the picture goes landscape.
        printer.setPageOrientation(QPageLayout::Landscape);
    }
    // Checked last, once the output file or the operator's choice of printer is settled.
    if (!printer.isValid()) {
        ShowError(dialogParent);
        return false;
    }
    PaintPage(printer, capture, screen);
    return true;
}
