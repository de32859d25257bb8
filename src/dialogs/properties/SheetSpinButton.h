#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The up-down arrows beside a number edit: each click steps the edit's
// number by one within the range and writes it back into the edit. GUI
// thread.
class SheetSpinButton : public QWidget {
public:
    // Named after its control id; buddy must outlive it.
    SheetSpinButton(QWidget* parent, int id, QLineEdit* buddy, int low, int high);

    int Low() const { return _low; }
    int High() const { return _high; }
    // One step up (+1) or down (-1) from the edit's number, kept in range.
    void Step(int steps);
    QToolButton* UpButton() const { return _up; }
    QToolButton* DownButton() const { return _down; }

private:
    QLineEdit* _buddy;
    int _low;
    int _high;
    QToolButton* _up;
    QToolButton* _down;
};
