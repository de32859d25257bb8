#include "frame/bars/QtAlarmPopupBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

QtAlarmPopupBox::QtAlarmPopupBox(const IDlgMsgBoxScreen& screen)
    : _screen(screen)
{}

QtAlarmPopupBox::~QtAlarmPopupBox()
{
    *_alive = false;
    Close();
}

int32_t QtAlarmPopupBox::ShowModal(const std::u16string& caption, const std::u16string& text)
{
    const QPointer<QWidget> previous = QApplication::activeWindow();
    CDlgMsgBox box(_screen);
    box.caption = caption;
    box.message = text;
    box.iconType = kIconType;
    _box = &box;
    const std::shared_ptr<bool> alive = _alive;
    // The main window is hidden while the box shows: closing the box must
    // not count as closing the program's last window.
    const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const int answer = box.DoModal();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    if (*alive)
        _box = nullptr;
    if (answer != CDlgMsgBox::kIdOk)
        return 2;
    // Another program's window is beyond Qt's reach; ours comes back.
    if (previous != nullptr && previous->isVisible())
        previous->activateWindow();
    return 1;
}

void QtAlarmPopupBox::SetText(const std::u16string& text)
{
    if (_box == nullptr)
        return;
    _box->message = text;
    _box->LayoutAndShow();
}

void QtAlarmPopupBox::Close()
{
    if (_box != nullptr)
        _box->Dismiss();
}
