#pragma once

#include <cstdint>
#include <string>

// What a CMessage reads of the application: its text items and the language
// in use. GUI thread.
class IMessageTexts {
public:
    virtual ~IMessageTexts() = default;
    // The item's text in the language in use; "ITEM <id> NOT FOUND" for an
    // item the table lacks, empty while there is no table.
    virtual std::u16string GetTextItem(int32_t item) const = 0;
    // USEALTLANGUAGE.
    virtual bool UseAltLanguage() const = 0;
};
