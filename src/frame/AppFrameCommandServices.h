#pragma once

#include "frame/FrameCommands.h"

class CZentavialApp;
class IPasswordPrompt;

namespace platform {
class IMessageBox;
}

// The main frame's command services over the application object and its
// lifecycle; each looks them up when called. app and the two pointers (each
// may be null) must outlive the frame.
FrameCommands::Services MakeAppFrameCommandServices(CZentavialApp& app, platform::IMessageBox* messageBox,
                                                    IPasswordPrompt* passwordPrompt);
