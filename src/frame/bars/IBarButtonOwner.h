#pragma once

// What a bar button reads of the bar it sits on and tells it. GUI thread.
class IBarButtonOwner {
public:
    virtual ~IBarButtonOwner() = default;
    // The bar's flash phase, for paints outside PaintFace.
    virtual bool ButtonFlashOn() const = 0;
    // Every release of an enabled button: the operator was active.
    virtual void ButtonReleased() = 0;
};
