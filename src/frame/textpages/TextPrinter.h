#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;
namespace platform {
struct LogFont;
}

// Prints lines of text page by page in a fixed-pitch font: to the printer
// the operator picks in the print dialog, or, when a PDF file is set, into
// that file without asking (tests, stations without a printer). GUI thread.
class TextPrinter {
public:
    // The lines above and below the body of one page (page counts from 1).
    using PageLines = std::function<std::vector<std::u16string>(int32_t page, int32_t pages)>;

    // How one body line prints when it is not plain.
    struct LineStyle {
        bool bold = false;
        bool colored = false;
        uint32_t color = 0; // COLORREF
    };

    struct Layout {
        std::u16string documentName;
        PageLines header;
        PageLines footer;
        // The normal and bold fonts at the printer's horizontal and vertical
        // pixels per inch; without them, or when they give none, a
        // fixed-pitch face of pointSize.
        std::function<bool(platform::LogFont& normal, platform::LogFont& bold, int32_t horizontal, int32_t vertical)>
            fonts;
        int32_t pointSize = 9;
        // The print dialog offers printing the selection; without a dialog
        // (a PDF file set) wholeList is the answer.
        bool offerSelection = false;
        bool wholeList = true;
        // The style of body line i; empty prints every line plain.
        std::function<LineStyle(std::size_t line)> lineStyle;
    };
    // The lines to print; wholeList is false when the operator asked for the
    // selection or a page range. No lines (nullopt) cancels the printout.
    using LineSource = std::function<std::optional<std::vector<std::u16string>>(bool wholeList)>;

    // Every later printout goes into this PDF file; empty returns to the
    // print dialog.
    static void SetPdfOutput(std::filesystem::path file);

    explicit TextPrinter(QWidget* dialogParent = nullptr);

    // False when the operator cancelled or nothing could be printed; the
    // reason is in LastError().
    bool Print(const std::vector<std::u16string>& lines, const Layout& layout);
    bool PrintFrom(const LineSource& lines, const Layout& layout);
    // The whole printout in a preview window over the dialog parent, which
    // owns it; it closes by itself and prints from its own print button.
    // Null when the lines could not be read.
    QPrintPreviewDialog* Preview(const LineSource& lines, const Layout& layout);
    const std::string& LastError() const { return _lastError; }

private:
    // The lines onto the printer's pages with the layout's decoration.
    static bool Render(QPrinter& printer, const std::vector<std::u16string>& lines, const Layout& layout,
                       std::string& error);

    QWidget* _dialogParent;
    std::string _lastError;
};
