#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>
#include <filesystem>
#include <string>

class QImage;
class QPrintPreviewDialog;
class QWidget;

// Prints what a window shows on one landscape page, scaled to the page with
// the screen's proportions: to the printer the operator picks, or into a
// PDF file when one is set (tests, stations without a printer); or shown in
// a print preview window. GUI thread.
class CPrntScreen {
public:
    static constexpr const char16_t* kDefaultError = u"Unable to print screen!";
    static constexpr const char16_t* kDefaultCaption = u"CPrntScreen";

    // Empty texts take the defaults.
    CPrntScreen(std::u16string errorText, std::u16string caption);
    virtual ~CPrntScreen();

    // Every later printout goes into this PDF file; empty returns to the
    // print dialog.
    static void SetPdfOutput(std::filesystem::path file);

    // Kept for the caller; the printed picture does not depend on it.
    void SetBackgroundColour(uint32_t colour);
    // Prints the window's picture (capture), taken from a screen of the
    // given size; false when nothing was printed. A failure shows the error
    // text; a cancelled dialog shows nothing.
    bool Print(const QImage& capture, QSize screen, QWidget* dialogParent);
    // The same page in a preview window over the dialog parent, which owns
    // it; it closes by itself and prints from its own print button. Null,
    // with the error text shown, when there is no picture.
    QPrintPreviewDialog* Preview(const QImage& capture, QSize screen, QWidget* dialogParent);

    // The printed picture's size on a paper of that size.
    static QSize PrintedSize(QSize screen, QSize capture, QSize paper);
    // The part of a window (its rectangle on the screen) that is on the
    // screen: negative coordinates count as 0.
    static QSize CaptureSize(int left, int top, int right, int bottom, QSize screen);
    // The part of a window that its screen shows, in the window's own
    // pixels; both rectangles in global pixels, where a screen beside
    // another does not start at 0,0.
    static QRect CaptureRect(QRect window, QRect screen);

    const std::u16string& ErrorText() const { return _errorText; }
    const std::u16string& Caption() const { return _caption; }

private:
    void ShowError(QWidget* parent) const;

    std::u16string _errorText;
    std::u16string _caption;
    uint32_t _background = 0;
};
