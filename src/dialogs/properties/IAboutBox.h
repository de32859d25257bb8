#pragma once

class QWidget;

// The about box, run modally. GUI thread.
class IAboutBox {
public:
    virtual ~IAboutBox() = default;
    virtual void Run(QWidget* parent) = 0;
};
