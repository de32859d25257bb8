#include "frame/commands/FrameCommands.h"

#include "app/desktop/ScreenPlacement.h"
#include "connection/LocalDevices/IReplayServerView.h"
#include "dialogs/CReplayDialog.h"
#include "dialogs/CReplayServerDlg.h"
#include "dialogs/IReplayServer.h"
#include "dialogs/IReplayStation.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/commands/IFrameCommandTarget.h"

#include <QWidget>

void FrameCommands::OpenReplayPlayer()
{
    if (_services.replayServer == nullptr || _services.replayStation == nullptr) {
        NotAvailable("replay player");
        return;
    }
    if (_replayPlayer == nullptr) {
        _replayPlayer = new CReplayDialog(&_frame.Window(), *_services.replayServer, *_services.replayStation);
        _replayPlayer->adjustSize();
        // Centred at the bottom of the main window's screen, kept there inside
        // the screen at every size the bar takes, and above the alarm line and
        // the bottom bar, which an operator needs in an alarm.
        ScreenPlacement::Keep(*_replayPlayer, &_frame.Window(), ScreenPlacement::Anchor::BottomCenter,
                              {_frame.GetBottomAlarmLine(), _frame.GetBottomBar()});
    } else {
        _replayPlayer->show();
        _replayPlayer->StartReplayMode();
    }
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
        _replayServerDialog->adjustSize();
        ScreenPlacement::Keep(*_replayServerDialog, &_frame.Window(), ScreenPlacement::Anchor::Center);
    }
    _replayServerDialog->show();
    _replayServerDialog->raise();
    _replayServerDialog->activateWindow();
}

void FrameCommands::CloseReplayPlayer()
{
    // A station that never opened the player leaves the server's replay alone.
    if (_replayPlayer == nullptr)
        return;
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
