#pragma once

class CMainFrame;
class CZentavialApp;

namespace platform {
class IMessageBox;
}

// Hands the application's page and group positions to the main frame's
// page cycle and wires its choosers to the configuration database, the
// password check, the server's lists and the application's texts.
void WireAppPageCycle(CZentavialApp& app, CMainFrame& frame, platform::IMessageBox& messageBox);
