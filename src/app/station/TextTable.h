#pragma once

#include "app/station/ITextItems.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CServerConnection;
class IMainFrame;
class LanguageSettings;

namespace platform {
class IMessageBox;
}

// The application's texts by numeric ID, each in the main and the
// alternative language, as the IO server delivers them. Kept in ascending
// ID order whatever order they arrive in, since the lookup halves its way
// through the IDs. GUI thread.
class TextTable : public ITextItems {
public:
    static constexpr int32_t kTextsPerBlock = 241;
    static constexpr int32_t kPasswordRefusedTextId = 10803;

    // Every pointer may be null; each must outlive this object.
    struct Services {
        CServerConnection* connection = nullptr;
        IMainFrame* mainFrame = nullptr;
        const LanguageSettings* language = nullptr;
        platform::IMessageBox* messageBox = nullptr;
    };

    TextTable() = default;
    explicit TextTable(Services services);

    // The text of the ID in the language in use; for an ID not held,
    // "ITEM <id> NOT FOUND", or the empty text when noPlaceholder is set.
    std::u16string GetTextItem(int32_t textId, bool noPlaceholder = false) const;
    // "ITEM <id> NOT FOUND": what stands for a text the table does not hold.
    static std::u16string NotFoundText(int32_t textId);
    std::u16string TextItem(int32_t textId) const override { return GetTextItem(textId); }
    void AddTextItem(int32_t textId, std::u16string text, std::u16string altText);
    void ClearTextTables();
    // Replaces the table with the active server's texts, then lets the main
    // frame re-read its captions. 0 when no server answers or a call fails
    // (the table stays as it was).
    int32_t LoadTextTablesFromServer();
    // Text 10803 in a box with only an OK button.
    void ShowTextItemMessage();

    std::size_t Count() const { return _ids.size(); }
    // The main-language text of the entry at index (ascending ID order).
    const std::u16string& TextAt(std::size_t index) const { return _texts.at(index); }

private:
    Services _services;
    // Parallel: entry i of each belongs together.
    std::vector<int32_t> _ids;
    std::vector<std::u16string> _texts;
    std::vector<std::u16string> _altTexts;
};
