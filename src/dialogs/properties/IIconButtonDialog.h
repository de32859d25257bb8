#pragma once

class QWidget;

// The free configurable icon button's dialog, run modally; it saves on its
// own OK. GUI thread.
class IIconButtonDialog {
public:
    virtual ~IIconButtonDialog() = default;
    virtual void Run(QWidget* parent) = 0;
};
