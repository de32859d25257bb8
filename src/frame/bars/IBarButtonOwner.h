#pragma once

class IListFonts;

// What a bar button reads of the bar it sits on and tells it. GUI thread.
class IBarButtonOwner {
public:
    virtual ~IBarButtonOwner() = default;
    // The bar's flash phase, for paints outside PaintFace.
    virtual bool ButtonFlashOn() const = 0;
    // Every release of an enabled button: the operator was active.
    virtual void ButtonReleased() = 0;
    // The application's fonts for the captions; null: a fixed face.
    virtual IListFonts* ButtonFonts() const = 0;
};
