#pragma once

#include <cstdint>
#include <string>

class TextTable;

// The application's texts and the operator's language choice. GUI thread.
class ILanguageTexts {
public:
    virtual ~ILanguageTexts() = default;
    // The application's text table; null until start-up made it.
    virtual TextTable* Texts() const = 0;
    // The text of a text id, empty when the table has none.
    virtual std::u16string Text(int32_t textId) const = 0;
    // USEALTLANGUAGE: 1 while the alternative language is in use.
    virtual int32_t UseAltLanguage() const = 0;
    // The server's job message permits the alternative language.
    virtual bool AltLanguageOffered() const = 0;
    // The alternative language's font face; empty when there is none.
    virtual std::u16string AltFontFace() const = 0;
};
