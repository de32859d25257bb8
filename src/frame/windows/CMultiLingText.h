#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class TextTable;

// The captions of the bars, pages and dialogs by numeric text ID, in the
// primary or the alternative language, with a built-in English and Dutch
// table for a station whose server supplied no usable texts. GUI thread.
class CMultiLingText {
public:
    static constexpr int kAreaNameCount = 22;
    static constexpr int kCabinTextCount = 24;
    static constexpr int kCheckedEntryCount = 11;

    struct Services {
        // The application's text table; null reads as an empty table.
        TextTable* texts = nullptr;
        // USEALTLANGUAGE.
        std::function<int32_t()> useAltLanguage;
    };

    explicit CMultiLingText(Services services);
    virtual ~CMultiLingText() = default;

    // Fills the table from the built-ins when it is not usable, then every
    // caption slot; 1 when the table was usable, 0 when it was refilled.
    int32_t LoadTexts();
    // What the last LoadTexts answered (the constructor's included).
    int32_t LastLoadResult() const { return _lastLoadResult; }
    // The application's text, else the built-in one, else empty.
    std::u16string GetText(int32_t textId) const;
    static std::u16string GetText(const TextTable* texts, int32_t useAltLanguage, int32_t textId);
    static bool GetBuiltInText(int32_t textId, std::u16string& english, std::u16string& dutch);
    int32_t EnsureBuiltInTexts();
    static std::size_t BuiltInCount();

    // The caption slot of the ID as last loaded; empty for an ID without one.
    std::u16string GetCaption(int32_t textId) const;
    const std::u16string& GetAreaName(int index) const;
    std::u16string& CabinText(int index) { return _cabinTexts.at(static_cast<std::size_t>(index)); }
    const std::u16string& GetCabinText(int index) const { return _cabinTexts.at(static_cast<std::size_t>(index)); }
    std::u16string& JobName() { return _jobName; }

private:
    static constexpr std::size_t kCaptionCount = 54;

    Services _services;
    std::array<std::u16string, kAreaNameCount> _areaNames;
    std::array<std::u16string, kCabinTextCount> _cabinTexts;
    std::u16string _jobName;
    std::array<std::u16string, kCaptionCount> _captions;
    int32_t _lastLoadResult = 0;
};
