#pragma once

#include <cstdint>

// The operator's language choice as it reaches the settings and the page
// shown. GUI thread.
class ILanguageChoice {
public:
    virtual ~ILanguageChoice() = default;
    // Stores USEALTLANGUAGE and writes it to [Settings].
    virtual void WriteUseAltLanguage(int32_t value) = 0;
    // The server's answer whether a page has a language-specific file;
    // false when it could not be asked.
    virtual bool QueryPageLanguage(int32_t page, int32_t& answer) = 0;
    // The page's renderer is told the language.
    virtual void TellPageLanguage(int32_t useAltLanguage) = 0;
    // The page engine's current translation language.
    virtual void SetEngineLanguage(int32_t useAltLanguage) = 0;
};
