/*
 * Hashes texts and keeps, under that hash, each phrase with its translations. Load and Reload both
 * end in Read, which hands this dictionary to a workbook reader; AddLanguage and AddPhrase fill
 * the tables, and Translate looks a text up under the current language. Translate uses the hash it
 * is given without checking it against the text, so callers must take it from
 * HashTranslatablePhrase, as AddPhrase does for its key; otherwise the two miss each other's
 * entries.
 */
#include "Mimics/DrawingLib/Text/Dictionary.h"

#include "Mimics/DrawingLib/Text/TranslationTableFile.h"

#include <algorithm>
#include <locale>
#include <stdexcept>

namespace Drawing {

namespace {

constexpr uint32_t kFnvPrime = 16777619u;
// Unsigned arithmetic wraps modulo 2^32, here and in the hash, so one multiplication by this
// equals two by the prime exactly.
constexpr uint32_t kFnvPrimeSquared = kFnvPrime * kFnvPrime;

bool IsLetter(char16_t unit)
{
    // ASCII, nearly every unit of a page's texts, as the classic locale
    // classifies it, without the facet's call.
    if (unit < 0x80)
        return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
    // The classic locale's classification, whatever the process locale is.
    static const std::ctype<wchar_t>& classic = std::use_facet<std::ctype<wchar_t>>(std::locale::classic());
    return classic.is(std::ctype_base::alpha, static_cast<wchar_t>(unit));
}

bool IsBlank(const StringBuffer& text)
{
    // all_of holds for an empty range, so an empty text counts as blank too.
    return std::all_of(text.View().begin(), text.View().end(),
                       [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); });
}

} // namespace

PhraseHash HashTranslatablePhrase(std::u16string_view text)
{
    PhraseHash result;
    const char16_t* unit = text.data();
    const char16_t* const end = unit + text.size();
    const auto add = [&result](char16_t value) {
        // A zero high byte leaves its step a bare multiplication: the two
        // steps are one by the prime squared.
        if (value < 0x100u) {
            result.hash = (result.hash ^ value) * kFnvPrimeSquared;
            return;
        }
        result.hash = (result.hash ^ (value & 0xFFu)) * kFnvPrime;
        result.hash = (result.hash ^ (value >> 8)) * kFnvPrime;
    };
    // Letters are counted only up to the second: the rest is hashed alone.
    int32_t letters = 0;
    // "1 kg" leaves this loop after the g with two letters and is translatable; "5 V" runs out
    // with one and is not, though its hash is complete either way.
    for (; unit != end && letters < 2; ++unit) {
        add(*unit);
        if (IsLetter(*unit))
            ++letters;
    }
    for (; unit != end; ++unit)
        add(*unit);
    result.translatable = letters >= 2;
    return result;
}

Dictionary& Dictionary::Instance()
{
    static Dictionary dictionary;
    return dictionary;
}

StringBuffer Dictionary::Translate(const StringBuffer& text, uint32_t hash, bool playing)
{
    if (hash == PhraseHash::kEmptyPhrase)
        return text;
    auto found = _phrases.find(hash);
    if (playing) {
        if (found == _phrases.end())
            return text;
    } else if (found == _phrases.end()) {
        // The text becomes its own language 0 entry, so a later call with this hash finds it,
        // playing or not.
        _phrases.emplace(hash, Phrase{{0, text}});
        if (_languages.empty()) {
            _languages.emplace_back(u"English");
            _languages.emplace_back(u"AltLanguage");
        }
        return text;
    }
    const Phrase& phrase = found->second;
    auto current = phrase.find(_currentLanguage);
    // A language without an entry, or with an empty one, falls back to the first text. Phrases are
    // created with an entry for language 0, so begin() never meets an empty map.
    if (current == phrase.end() || current->second.IsEmpty())
        return phrase.begin()->second;
    return current->second;
}

const Dictionary::Phrase& Dictionary::GetPhrase(uint32_t hash) const
{
    if (hash == PhraseHash::kEmptyPhrase)
        throw std::out_of_range("empty phrase");
    auto found = _phrases.find(hash);
    if (found == _phrases.end())
        throw std::out_of_range("invalid map<K, T> key");
    // The reference outlives later insertions: unordered_map keeps its elements in place when it
    // rehashes, and nothing here erases one.
    return found->second;
}

bool Dictionary::IsLoaded(const StringBuffer& path) const
{
    return std::find(_loadedWorkbooks.begin(), _loadedWorkbooks.end(), path) != _loadedWorkbooks.end();
}

bool Dictionary::Load(const StringBuffer& path, IArchiveMemberReader& host, StringBuffer* errorText)
{
    if (IsLoaded(path))
        return true;
    return Read(path, host, errorText);
}

bool Dictionary::Load(const StringBuffer& path, StringBuffer* errorText)
{
    if (_host == nullptr) {
        if (errorText != nullptr)
            *errorText = u"No archive reader";
        return false;
    }
    return Load(path, *_host, errorText);
}

bool Dictionary::Reload(const StringBuffer& path, IArchiveMemberReader& host, StringBuffer* errorText)
{
    return Read(path, host, errorText);
}

bool Dictionary::Read(const StringBuffer& path, IArchiveMemberReader& host, StringBuffer* errorText)
{
    TranslationTableFile file(*this, path);
    if (!file.ReadSheet1(host)) {
        if (errorText != nullptr)
            *errorText = file.GetErrorText();
        return false;
    }
    // Reload gets here with a path already listed, which must not be listed twice. A failed read
    // has returned before this, so Load tries that path again.
    if (!IsLoaded(path))
        _loadedWorkbooks.push_back(path);
    return true;
}

int32_t Dictionary::AddLanguage(const StringBuffer& name)
{
    auto found = std::find(_languages.begin(), _languages.end(), name);
    if (found != _languages.end())
        return static_cast<int32_t>(found - _languages.begin());
    // With only English listed, adding German appends AltLanguage as index 1 first, and German
    // gets index 2.
    if (_languages.size() == 1 && !name.EqualsCString(u"AltLanguage"))
        _languages.emplace_back(u"AltLanguage");
    _languages.push_back(name);
    return static_cast<int32_t>(_languages.size() - 1);
}

void Dictionary::AddPhrase(int32_t language, const StringBuffer& key, const StringBuffer& text)
{
    const uint32_t hash = HashTranslatablePhrase(key.View()).hash;
    if (hash == PhraseHash::kEmptyPhrase)
        return;
    if (language == 0 || IsBlank(text)) {
        _phrases.emplace(hash, Phrase{{0, text}});
        return;
    }
    // A new phrase takes its key as the language 0 text, which Translate needs to fall back on.
    // For a known phrase emplace changes nothing, and the assignment below sets or replaces this
    // one language.
    auto [entry, inserted] = _phrases.emplace(hash, Phrase{{0, key}, {language, text}});
    if (!inserted)
        entry->second[language] = text;
}

} // namespace Drawing
