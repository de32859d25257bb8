/*
 * Lays out lines of text on pages and sends them to a printer, a PDF file or a preview window.
 * Print and PrintFrom first settle the output device, then ask the source for its lines and pass
 * them to Render. Preview reads its lines up front and keeps them, since its window calls Render
 * later. Render does the same work for each device: it picks the fonts, finds how many lines fit,
 * and draws header, body and footer page by page.
 */
#include "frame/textpages/TextPrinter.h"

#include "platform/QtPlatform/QtLogFont.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QString>

#include <algorithm>
#include <utility>

using platform::ToQString;

namespace {

std::filesystem::path& PdfFile()
{
    // One path shared by every TextPrinter in the process, created on first use; empty means that
    // the print dialog is shown.
    static std::filesystem::path file;
    return file;
}

} // namespace

void TextPrinter::SetPdfOutput(std::filesystem::path file) { PdfFile() = std::move(file); }

TextPrinter::TextPrinter(QWidget* dialogParent)
    : _dialogParent(dialogParent)
{}

bool TextPrinter::Print(const std::vector<std::u16string>& lines, const Layout& layout)
{
    // The source ignores its flag, so a fixed list prints whole whatever range was picked.
    // Capturing by reference is enough because PrintFrom calls it before returning.
    return PrintFrom([&lines](bool) { return std::optional<std::vector<std::u16string>>(lines); }, layout);
}

bool TextPrinter::PrintFrom(const LineSource& source, const Layout& layout)
{
    _lastError.clear();
    bool wholeList = layout.wholeList;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ToQString(layout.documentName));
    if (!PdfFile().empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(PdfFile().string()));
    } else {
        QPrintDialog dialog(&printer, _dialogParent);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, layout.offerSelection);
        if (dialog.exec() != QDialog::Accepted) {
            _lastError = "cancelled";
            return false;
        }
        // Page range, current page and selection all count as "not the whole list"; the source
        // decides which lines that means.
        wholeList = printer.printRange() == QPrinter::AllPages;
    }
    // Reading comes after the dialog, so a cancelled printout reads nothing and the source knows
    // the chosen range. An empty source counts as an empty list, not as a failure.
    std::optional<std::vector<std::u16string>> read
        = source ? source(wholeList) : std::optional<std::vector<std::u16string>>(std::vector<std::u16string>{});
    if (!read) {
        _lastError = "the lines to print could not be read";
        return false;
    }
    return Render(printer, *read, layout, _lastError);
}

QPrintPreviewDialog* TextPrinter::Preview(const LineSource& source, const Layout& layout)
{
    _lastError.clear();
    std::optional<std::vector<std::u16string>> read
        = source ? source(true) : std::optional<std::vector<std::u16string>>(std::vector<std::u16string>{});
    if (!read) {
        _lastError = "the lines to print could not be read";
        return nullptr;
    }
    auto* dialog = new QPrintPreviewDialog(_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("PrintPreview"));
    dialog->setWindowTitle(ToQString(layout.documentName));
    dialog->printer()->setDocName(ToQString(layout.documentName));
    // The handler runs after Preview has returned, possibly several times, so it owns the lines
    // and a copy of the layout. Whatever the layout's callbacks refer to must live as long as the
    // window.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [lines = std::move(*read), layout](QPrinter* printer) {
                         std::string error;
                         Render(*printer, lines, layout, error);
                     });
    dialog->open();
    return dialog;
}

bool TextPrinter::Render(QPrinter& printer, const std::vector<std::u16string>& lines, const Layout& layout,
                         std::string& error)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = "the printer could not be opened";
        return false;
    }
    QFont font;
    QFont boldFont;
    platform::LogFont normal{};
    platform::LogFont bold{};
    if (layout.fonts && layout.fonts(normal, bold, printer.logicalDpiX(), printer.logicalDpiY())) {
        font = platform::ToQFont(normal);
        boldFont = platform::ToQFont(bold);
    } else {
        font = QFont(QStringLiteral("Monospace"));
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSize(layout.pointSize);
        boldFont = font;
        boldFont.setBold(true);
    }
    painter.setFont(font);
    // Measured against the printer, so that the line height is in the same device pixels as the
    // page height below.
    const QFontMetricsF metrics(font, &printer);
    const double lineHeight = metrics.lineSpacing();
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());

    // The header and footer line counts can depend on the page count, so the
    // count is found with the first page's decoration.
    const auto decoration = [&](const PageLines& make, int32_t number, int32_t pages) {
        return make ? make(number, pages) : std::vector<std::u16string>{};
    };
    const std::size_t fixedLines = decoration(layout.header, 1, 1).size() + decoration(layout.footer, 1, 1).size();
    // With a page height of 6000, a line height of 100 and 5 header and footer lines, 60 - 5 = 55
    // body lines fit. At most 10 decoration lines are reserved. The minimum of 1 keeps the next
    // division from dividing by zero.
    const std::size_t perPage = std::max<std::size_t>(
        1, static_cast<std::size_t>(page.height() / lineHeight) - std::min<std::size_t>(fixedLines, 10));
    // Rounds up: 130 lines at 55 per page give 184 / 55 = 3 pages. An empty list still prints one
    // page with its header and footer.
    const int32_t pages = static_cast<int32_t>(std::max<std::size_t>(1, (lines.size() + perPage - 1) / perPage));

    for (int32_t number = 1; number <= pages; ++number) {
        // Starting the painter already opened page 1, so only later pages ask for a new one.
        if (number > 1 && !printer.newPage()) {
            error = "the printer refused a new page";
            return false;
        }
        // drawText takes the baseline, so the first line starts one ascent down to stay whole.
        double y = metrics.ascent();
        const auto draw = [&](const std::u16string& text) {
            painter.drawText(QPointF(0, y), ToQString(text));
            y += lineHeight;
        };
        for (const std::u16string& text : decoration(layout.header, number, pages))
            draw(text);
        const std::size_t first = static_cast<std::size_t>(number - 1) * perPage;
        for (std::size_t i = first; i < std::min(lines.size(), first + perPage); ++i) {
            // The style is asked for by index in the whole list, not by row on the page.
            const LineStyle style = layout.lineStyle ? layout.lineStyle(i) : LineStyle{};
            if (!style.bold && !style.colored) {
                draw(lines[i]);
                continue;
            }
            // The page's font and colour return after the line.
            painter.save();
            painter.setFont(style.bold ? boldFont : font);
            // The lowest byte is red: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
            if (style.colored)
                painter.setPen(QColor(static_cast<int>(style.color & 0xFF), static_cast<int>((style.color >> 8) & 0xFF),
                                      static_cast<int>((style.color >> 16) & 0xFF)));
            draw(lines[i]);
            painter.restore();
        }
        for (const std::u16string& text : decoration(layout.footer, number, pages))
            draw(text);
    }
    return painter.end();
}
