#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class IMessageTexts;

// A caption fetched by text item with a fallback, and whether the display
// language changed since it was last asked. GUI thread.
class CMessage {
public:
    // application: null when there is none; else it must outlive this object.
    explicit CMessage(const IMessageTexts* application);
    virtual ~CMessage();
    CMessage(const CMessage&) = default;
    CMessage& operator=(const CMessage&) = default;

    // True when the language flag differs from the copy, which follows it;
    // false without an application.
    bool HasLanguageChanged();
    // The item's text, the fallback when that is empty or there is no
    // application. An item the table lacks gives its placeholder text.
    const std::u16string& GetText(int32_t item, std::u16string_view fallback);
    // "<first> <second>" when both texts are there, else the fallback.
    std::u16string GetTextPair(int32_t firstItem, int32_t secondItem, std::u16string_view fallback) const;

    const std::u16string& Text() const { return _message; }

private:
    const IMessageTexts* _application;
    std::u16string _message;
    bool _useAltLanguage;
};
