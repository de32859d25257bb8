#include "frame/bars/QtAlarmPopupBox.h"

#include <QGuiApplication>
#include <QMessageBox>

QtAlarmPopupBox::~QtAlarmPopupBox()
{
    *_alive = false;
    Close();
}

int32_t QtAlarmPopupBox::ShowModal(const std::u16string& caption, const std::u16string& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdU16String(caption), QString::fromStdU16String(text),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    _box = &box;
    const std::shared_ptr<bool> alive = _alive;
    // The main window is hidden while the box shows: closing the box must
    // not count as closing the program's last window.
    const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const int answer = box.exec();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    if (*alive)
        _box = nullptr;
    return answer == QMessageBox::Ok ? 1 : 2;
}

void QtAlarmPopupBox::SetText(const std::u16string& text)
{
    if (_box != nullptr)
        _box->setText(QString::fromStdU16String(text));
}

void QtAlarmPopupBox::Close()
{
    if (_box != nullptr)
        _box->reject();
}
