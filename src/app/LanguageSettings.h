#pragma once

#include "connection/TextRecords.h"
#include "platform/LogFont.h"

#include <cstdint>
#include <string>

class CServerConnection;
class IMainFrame;
class IShellFonts;
class StationIni;

// The station's language state: whether the alternative language is in
// use, the server's last job message (job name, cabin texts, whether the
// alternative language is permitted) and the alternative language's font.
// GUI thread.
class LanguageSettings {
public:
    // Every pointer may be null; each must outlive this object.
    struct Services {
        StationIni* ini = nullptr;
        CServerConnection* connection = nullptr;
        IMainFrame* mainFrame = nullptr;
        IShellFonts* fonts = nullptr;
    };

    LanguageSettings();
    explicit LanguageSettings(Services services);

    int32_t UseAltLanguage() const { return _useAltLanguage; }
    void SetUseAltLanguage(int32_t value) { _useAltLanguage = value; }

    const JobMessageList& GetJobMessage() const { return _jobMessage; }
    void SetJobMessage(const JobMessageList& message) { _jobMessage = message; }

    const platform::LogFont& AltLogFont() const { return _altLogFont; }
    // Empty when the alternative font could not be made: Arial stands in.
    const std::u16string& AltFaceName() const { return _altFaceName; }
    void ClearAltFaceName() { _altFaceName.clear(); }

private:
    Services _services;
    int32_t _useAltLanguage = 0;
    JobMessageList _jobMessage{};
    platform::LogFont _altLogFont{};
    std::u16string _altFaceName;
};
