#pragma once

#include "platform/LogFont.h"

#include <cstdint>

// What the rights dialogs read of the station and its screen. GUI thread.
class IDialogStation {
public:
    virtual ~IDialogStation() = default;
    // AUTOLOGIN: the dialogs accept without asking and are never shown.
    virtual bool IsAutoLoginMarked() const = 0;
    // REFRESHTIME in milliseconds.
    virtual int32_t RefreshTimeMs() const = 0;
    // Non-zero while the alternative language is in use (USEALTLANGUAGE).
    virtual int32_t UseAltLanguage() const = 0;
    // The alternative language's font as the IO server gave it (height in
    // points); its face is empty while the application holds none.
    virtual platform::LogFont AltLanguageFont() const = 0;
    // The station's logical pixels per inch (LogPixels).
    virtual int32_t LogPixels() const = 0;
};
