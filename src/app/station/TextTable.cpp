#include "app/station/TextTable.h"

#include "app/desktop/IMainFrame.h"
#include "app/station/LanguageSettings.h"
#include "connection/CServerConnection.h"
#include "connection/TextRecords.h"
#include "platform/IMessageBox.h"

#include "platform/Utf.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

std::u16string TextTable::NotFoundText(int32_t textId)
{
    const std::string text = "ITEM " + std::to_string(textId) + " NOT FOUND";
    return std::u16string(text.begin(), text.end());
}

TextTable::TextTable(Services services)
    : _services(services)
{}

std::u16string TextTable::GetTextItem(int32_t textId, bool noPlaceholder) const
{
    const int64_t count = static_cast<int64_t>(_ids.size());
    int64_t index = count / 2;
    int64_t step = count / 2;
    while (index >= 0 && index < count) {
        const auto i = static_cast<std::size_t>(index);
        if (_ids[i] == textId) {
            const bool alternative
                = _services.language != nullptr && _services.language->UseAltLanguage() != 0 && !_altTexts[i].empty();
            return alternative ? _altTexts[i] : _texts[i];
        }
        const int64_t move = (step + 1) / 2;
        const bool wasLastStep = step == 0;
        index += _ids[i] > textId ? -move : move;
        if (wasLastStep)
            break;
        step /= 2;
    }
    return noPlaceholder ? std::u16string() : NotFoundText(textId);
}

void TextTable::AddTextItem(int32_t textId, std::u16string text, std::u16string altText)
{
    // After the entries with the same or a lower ID: the same as appending
    // and sorting stably, and a plain append for texts in ascending order.
    const auto position = std::upper_bound(_ids.begin(), _ids.end(), textId);
    const auto offset = position - _ids.begin();
    _ids.insert(position, textId);
    _texts.insert(_texts.begin() + offset, std::move(text));
    _altTexts.insert(_altTexts.begin() + offset, std::move(altText));
}

void TextTable::ClearTextTables()
{
    _ids.clear();
    _texts.clear();
    _altTexts.clear();
}

int32_t TextTable::LoadTextTablesFromServer()
{
    CServerConnection* connection = _services.connection;
    if (connection == nullptr || !connection->HasActiveServer(kSelectActive))
        return 0;
    int32_t total = 0;
    int32_t count = 0;
    if (!connection->GetLangTextStruct(0, 0, total, nullptr, count))
        return 0;
    // Read aside: a read that breaks off keeps the last whole table, whose
    // texts the captions and messages go on showing.
    TextTable read(_services);
    std::vector<LanguageTextRecord> block(kTextsPerBlock);
    int32_t index = 0;
    while (index < total) {
        int32_t blockTotal = 0;
        // An empty block before the total cuts the read short: not done.
        if (!connection->GetLangTextStruct(index, kTextsPerBlock, blockTotal, block.data(), count) || count <= 0)
            return 0;
        for (int32_t i = 0; i < count; ++i) {
            const LanguageTextRecord& record = block[static_cast<std::size_t>(i)];
            read.AddTextItem(record.textId, std::u16string(platform::TextOfField(record.mainText)),
                             std::u16string(platform::TextOfField(record.alternativeText)));
        }
        index += count;
    }
    _ids = std::move(read._ids);
    _texts = std::move(read._texts);
    _altTexts = std::move(read._altTexts);
    // Without a main frame there are no captions to re-read.
    return _services.mainFrame != nullptr ? _services.mainFrame->LoadTexts() : 1;
}

void TextTable::ShowTextItemMessage()
{
    if (_services.messageBox != nullptr)
        _services.messageBox->Show(GetTextItem(kPasswordRefusedTextId), platform::kMbOk);
}
