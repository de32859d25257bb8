#pragma once

#include <QListWidget>

class CQORGrid;
class CQORPopupListBoxType;

// The list inside a drop-list cell's popup: hot tracking, Enter or a click
// chooses, Esc hides the popup without a choice. GUI thread.
class CQORPopupListBox : public QListWidget {
public:
    CQORPopupListBox(CQORGrid& grid, CQORPopupListBoxType& type, QWidget* parent);

    void SetOpenedUpwards(bool upwards) { _openedUpwards = upwards; }
    void SetTracking(bool tracking) { _tracking = tracking; }
    void SetIgnoreNextButtonUp(bool ignore) { _ignoreNextButtonUp = ignore; }
    bool IsActive() const { return _active; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChooseSelection();

    CQORGrid& _grid;
    CQORPopupListBoxType& _type;
    bool _active = false;
    bool _ignoreNextButtonUp = false;
    bool _tracking = false;
    bool _openedUpwards = false;
};
