/*
 * Holds the button captions in an array indexed by the button number itself. Load reads the rows
 * into a local vector first, then clears the slots and refills them through Set, so a failed read
 * never touches them. Get hands out references into the same array.
 */
#include "app/station/TopButtonCaptions.h"

#include "SystemUtilities/CQORLog.h"
#include "app/station/ConfigDatabase.h"
#include "platform/Utf.h"

#include <vector>

void TopButtonCaptions::Clear() { _slots = {}; }

void TopButtonCaptions::Set(int32_t button, std::u16string_view text)
{
    if (button < 1 || button > kButtonCount)
        return;
    _slots[static_cast<std::size_t>(button)] = std::u16string(text.substr(0, kMaxLength));
}

const std::u16string& TopButtonCaptions::Get(int32_t button) const
{
    // Set refuses numbers below 1, so slot 0 stays empty and can serve as the reference returned
    // for a wrong number.
    if (button < 1 || button > kButtonCount)
        return _slots[0];
    return _slots[static_cast<std::size_t>(button)];
}

bool TopButtonCaptions::Load(const std::filesystem::path& database, int32_t clientId, int32_t clientIndex,
                             bool altLanguage)
{
    ConfigDatabase db;
    std::vector<ConfigDatabase::ButtonDescriptionRow> rows;
    if (!db.Open(database, ConfigDatabase::Access::ReadOnly)
        || !db.ReadButtonDescriptionRows(clientId, clientIndex, kMaxRows, rows)) {
        // The buttons keep the captions they show until a read succeeds.
        CQORLog::AddLog("The button captions cannot be read; the last ones read stay: " + db.LastError(),
                        CQORLog::kReportError, "TopButtonCaptions::Load");
        _lastError = db.LastError();
        return false;
    }
    _lastError.clear();
    Clear();
    for (const ConfigDatabase::ButtonDescriptionRow& row : rows) {
        const std::string& text = altLanguage && !row.descriptionAlt.empty() ? row.descriptionAlt : row.description;
        // Text that is not valid UTF-8 empties the caption, even one set by an earlier row of the
        // same button.
        Set(row.buttonId, platform::IsUtf8(text) ? platform::ToUtf16(text) : std::u16string());
    }
    return true;
}
