#pragma once

#include "connection/TextRecords.h"
#include "platform/LogFont.h"

#include <cstdint>
#include <functional>
#include <string>

class CServerConnection;
class IMainFrame;
class IShellFonts;
class StationIni;

namespace Drawing {
class Dictionary;
}

// The station's language state: whether the alternative language is in
// use, the server's last job message (job name, cabin texts, whether the
// alternative language is permitted) and the alternative language's font.
// GUI thread.
class LanguageSettings {
public:
    // Each must outlive this object.
    struct Services {
        StationIni& ini;
        CServerConnection& connection;
        IMainFrame& mainFrame;
        IShellFonts& fonts;
        // The page engine's translation dictionary.
        Drawing::Dictionary& dictionary;
        // Told the language in use whenever it is set or the job message
        // changes it: the pages' channel and group reads ask in it.
        std::function<void(int32_t useAltLanguage)> languageInUse = {};
    };

    // The job-name colour (a COLORREF) while the server's job message cannot be had.
    static constexpr int32_t kJobMessageFailedColour = 0x00FF00FF;

    explicit LanguageSettings(Services services);

    int32_t UseAltLanguage() const { return _useAltLanguage; }
    void SetUseAltLanguage(int32_t value);

    const JobMessageList& GetJobMessage() const { return _jobMessage; }
    void SetJobMessage(const JobMessageList& message) { _jobMessage = message; }
    // The server runs the EAS function: its job message says the cabin texts
    // are the server's.
    bool IsEasFunctionAvailable() const { return _jobMessage.cabinTextsFromServer != 0; }
    // The server's job message offers the last-alarm and report pages.
    bool AreLastPagesAvailable() const { return _jobMessage.lastPagesAvailable != 0; }

    const platform::LogFont& AltLogFont() const { return _altLogFont; }
    // Empty when the alternative font could not be made: Arial stands in.
    const std::u16string& AltFaceName() const { return _altFaceName; }
    void ClearAltFaceName() { _altFaceName.clear(); }

    // Fetches the server's job message: whether the alternative language is
    // permitted (a failed call permits it not), the job name and cabin
    // texts. Switches the language and refreshes the main frame when that
    // changed, or always with force.
    void CheckLanguageJobMessage(bool force);
    // Fetches the alternative language's font (only while that language is
    // in use, unless forced) and makes it when it changed.
    void LoadAltLanguageFont(bool force);

private:
    Services _services;
    int32_t _useAltLanguage = 0;
    JobMessageList _jobMessage{};
    platform::LogFont _altLogFont{};
    std::u16string _altFaceName;
};
