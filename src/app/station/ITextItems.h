#pragma once

#include <cstdint>
#include <string>

// The application's texts by id, in the language in use. GUI thread.
class ITextItems {
public:
    virtual ~ITextItems() = default;
    // "ITEM <id> NOT FOUND" for an id the table does not hold.
    virtual std::u16string TextItem(int32_t textId) const = 0;
};
