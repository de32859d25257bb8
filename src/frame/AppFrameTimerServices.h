#pragma once

#include "frame/CMainFrame.h"

class CZentavialApp;

// Fills the main frame's timed services (alarm refresh, dimming, logging
// channel, configuration reloads ...) from the application object and its
// lifecycle; each looks them up when called, so it may run before start-up.
// app must outlive the frame.
void AddAppFrameTimerServices(CZentavialApp& app, CMainFrame::Services& services);
