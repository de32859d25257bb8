#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The captions of the 14 configurable buttons (CL_ButtonDescriptions) that
// the top bar and the pages' top-button texts show. GUI thread.
class TopButtonCaptions {
public:
    static constexpr int32_t kButtonCount = 14;
    static constexpr std::size_t kMaxLength = 14;
    static constexpr int32_t kMaxRows = 256;

    void Clear();
    // button 1..14, cut to kMaxLength; other buttons are ignored.
    void Set(int32_t button, std::u16string_view text);
    // Empty for a button without a caption or out of range.
    const std::u16string& Get(int32_t button) const;

    // Replaces every caption by the client's rows: the alternative caption
    // when asked for and not empty, else the caption; a later row of a button
    // wins. On a read error every caption stays as it was; false then.
    bool Load(const std::filesystem::path& database, int32_t clientId, int32_t clientIndex, bool altLanguage);
    // Why the last load failed; empty after one that read.
    const std::string& LastError() const { return _lastError; }

private:
    // Slot 0 is not used.
    std::array<std::u16string, kButtonCount + 1> _slots;
    std::string _lastError;
};
