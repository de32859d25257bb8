/*
 * Looks up display texts through the application's text table and falls back to the caller's text
 * when nothing is found. It also keeps a copy of the language flag to detect a switch.
 */
#include "dialogs/CMessage.h"

#include "dialogs/IMessageTexts.h"

CMessage::CMessage(const IMessageTexts* application)
    : _application(application)
    , _useAltLanguage(application != nullptr && application->UseAltLanguage())
{}

CMessage::~CMessage() = default;

bool CMessage::HasLanguageChanged()
{
    if (_application == nullptr)
        return false;
    const bool useAltLanguage = _application->UseAltLanguage();
    if (useAltLanguage == _useAltLanguage)
        return false;
    // Taking the new flag over means one switch is reported once; the next call returns false.
    _useAltLanguage = useAltLanguage;
    return true;
}

const std::u16string& CMessage::GetText(int32_t item, std::u16string_view fallback)
{
    if (_application != nullptr)
        _message = _application->GetTextItem(item);
    if (_application == nullptr || _message.empty())
        _message = fallback;
    // Refers to the member, so the next GetText() call changes what an earlier caller still holds.
    return _message;
}

std::u16string CMessage::GetTextPair(int32_t firstItem, int32_t secondItem, std::u16string_view fallback) const
{
    if (_application == nullptr)
        return std::u16string(fallback);
    const std::u16string first = _application->GetTextItem(firstItem);
    const std::u16string second = _application->GetTextItem(secondItem);
    // One missing half drops both, so a half-translated pair is not shown.
    if (first.empty() || second.empty())
        return std::u16string(fallback);
    return first + u" " + second;
}
