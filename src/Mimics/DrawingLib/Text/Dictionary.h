#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace Drawing {

class IArchiveMemberReader;

// FNV-1a of the text's UTF-16 units (low byte first) and whether the text
// holds at least two letters, the only texts worth translating.
struct PhraseHash {
    static constexpr uint32_t kEmptyPhrase = 0x811C9DC5u;

    uint32_t hash = kEmptyPhrase;
    bool translatable = false;
};

PhraseHash HashTranslatablePhrase(std::u16string_view text);

// The phrases of all pages by the hash of their first-language text, with
// their translations from translation workbooks. Only grows. GUI thread only.
class Dictionary {
public:
    // Texts of one phrase by language index; language 0 comes first.
    using Phrase = std::map<int32_t, StringBuffer>;

    // The one the program uses.
    static Dictionary& Instance();

    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    virtual ~Dictionary() = default;

    // Where workbooks are read from; set by the host at start-up. Without
    // one, Load with a path alone reads nothing and answers false.
    void SetArchiveMemberReader(IArchiveMemberReader* host) noexcept { _host = host; }
    IArchiveMemberReader* GetArchiveMemberReader() const noexcept { return _host; }

    int32_t GetCurrentLanguage() const noexcept { return _currentLanguage; }
    void SetCurrentLanguage(int32_t language) noexcept { _currentLanguage = language; }
    const std::vector<StringBuffer>& GetLanguages() const noexcept { return _languages; }

    // The text to show for a text with this hash. Outside play every text
    // met is collected as a phrase of its own.
    StringBuffer Translate(const StringBuffer& text, uint32_t hash, bool playing);
    // Throws std::out_of_range "empty phrase" for the empty phrase, and the
    // map's own error for an unknown hash.
    const Phrase& GetPhrase(uint32_t hash) const;

    // Reads a workbook unless its path was read before; false with the
    // reason in errorText. Format errors in its members raise LineNumberError.
    bool Load(const StringBuffer& path, IArchiveMemberReader& host, StringBuffer* errorText = nullptr);
    // Through the host's reader.
    bool Load(const StringBuffer& path, StringBuffer* errorText = nullptr);
    // Reads it again, for a workbook that changed.
    bool Reload(const StringBuffer& path, IArchiveMemberReader& host, StringBuffer* errorText = nullptr);
    bool IsLoaded(const StringBuffer& path) const;

    int32_t AddLanguage(const StringBuffer& name);
    void AddPhrase(int32_t language, const StringBuffer& key, const StringBuffer& text);

private:
    bool Read(const StringBuffer& path, IArchiveMemberReader& host, StringBuffer* errorText);

    IArchiveMemberReader* _host = nullptr;
    int32_t _currentLanguage = 0;
    std::vector<StringBuffer> _languages;
    // Looked up by every text set: a hash table, not a tree.
    std::unordered_map<uint32_t, Phrase> _phrases;
    std::vector<StringBuffer> _loadedWorkbooks;
};

} // namespace Drawing
