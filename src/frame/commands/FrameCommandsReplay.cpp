#include "frame/commands/FrameCommands.h"

#include "connection/LocalDevices/IReplayServerView.h"
#include "dialogs/CReplayDialog.h"
#include "dialogs/CReplayServerDlg.h"
#include "dialogs/IReplayServer.h"
#include "dialogs/IReplayStation.h"
#include "frame/commands/IFrameCommandTarget.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {

QRect ScreenOf(QWidget& window)
{
    QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

void FrameCommands::OpenReplayPlayer()
{
    if (_services.replayServer == nullptr || _services.replayStation == nullptr) {
        NotAvailable("replay player");
        return;
    }
    if (_replayPlayer == nullptr) {
        _replayPlayer = new CReplayDialog(&_frame.Window(), *_services.replayServer, *_services.replayStation);
        _replayPlayer->adjustSize();
    } else {
        _replayPlayer->show();
        _replayPlayer->StartReplayMode();
    }
    const QRect screen = ScreenOf(_frame.Window());
    const QSize size = _replayPlayer->sizeHint().expandedTo(_replayPlayer->size());
    _replayPlayer->setGeometry(screen.left() + (screen.width() - size.width()) / 2, screen.bottom() + 1 - size.height(),
                               size.width(), size.height());
    _replayPlayer->show();
    _replayPlayer->raise();
}

void FrameCommands::OpenReplayServerDialog()
{
    if (_services.replayServer == nullptr || _services.replayStation == nullptr) {
        NotAvailable("replay-server dialog");
        return;
    }
    if (_replayServerDialog == nullptr) {
        _replayServerDialog = new CReplayServerDlg(&_frame.Window(), *_services.replayServer, *_services.replayStation);
        _replayServerDialog->setWindowFlag(Qt::Dialog, true);
        _services.replayStation->SetNmeaView(_replayServerDialog);
    }
    _replayServerDialog->adjustSize();
    const QRect frame = _frame.Window().geometry();
    QRect placed(QPoint(), _replayServerDialog->size());
    placed.moveCenter(frame.center());
    _replayServerDialog->move(placed.topLeft());
    _replayServerDialog->show();
    _replayServerDialog->raise();
    _replayServerDialog->activateWindow();
}

void FrameCommands::CloseReplayPlayer()
{
    if (_replayPlayer != nullptr)
        _replayPlayer->LeaveReplayMode();
    if (_services.replayServer != nullptr)
        _services.replayServer->ForceCommand(IReplayServer::kCommandSingleFile, 0);
}

void FrameCommands::ReleaseReplayDialogs()
{
    // The NMEA reader lets go of the dialog before it goes.
    if (_replayServerDialog != nullptr && _services.replayStation != nullptr)
        _services.replayStation->SetNmeaView(nullptr);
    delete _replayServerDialog;
    _replayServerDialog = nullptr;
    delete _replayPlayer;
    _replayPlayer = nullptr;
}
