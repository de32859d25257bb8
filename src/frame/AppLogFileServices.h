#pragma once

#include "frame/LogFileServices.h"

class CZentavialApp;

namespace platform {
class IMessageBox;
}

// The log file chooser's and page's services over the application object
// and its IO-server client. app must outlive what is returned; messageBox
// may be null (a warning is then only logged).
LogFileServices MakeAppLogFileServices(CZentavialApp& app, platform::IMessageBox* messageBox);
