/*
 * Holds the smoothing switch for older pages and logs one message on the first install call;
 * removing hooks and ending enhancement both just clear the switch.
 */
#include "app/GdiHooks.h"

#include "SystemUtilities/CQORLog.h"
#include "app/station/StationSettings.h"

GdiHooks::GdiHooks(const StationSettings& settings)
    : _settings(settings)
{}

void GdiHooks::InstallGdiHooks()
{
    if (_installLogged)
        return;
    _installLogged = true;
    CQORLog::AddLog(kNotAvailableMessage, CQORLog::kReportInformation, "CZentavialApp::InstallGdiHooks");
}

void GdiHooks::RemoveGdiHooks() { _enhancementActive = false; }

// Read at this call, so a later settings change waits for the next one.
void GdiHooks::StartEnhancement() { _enhancementActive = _settings.enhanceMimicView != 0; }

void GdiHooks::EndEnhancement() { _enhancementActive = false; }

int GdiHooks::MinimumEnhancePixels() const { return _settings.minimumEnhancePixels; }
