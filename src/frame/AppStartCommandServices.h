#pragma once

#include "frame/StartCommandServices.h"

class CZentavialApp;

namespace platform {
class IMessageBox;
}

// The start and settings work's services over the application object and
// its lifecycle; each looks them up when called. The page's language
// (tellPageLanguage) is left to the program, which owns the page windows.
// app and messageBox must outlive the frame.
StartCommandServices MakeAppStartCommandServices(CZentavialApp& app, platform::IMessageBox& messageBox);
