/*
 * Keeps clipboard texts in a growing list under one mutex, so a run can set them, read back the
 * newest and look through the whole history.
 */
#include "platform/HeadlessClipboard.h"

namespace platform {

bool HeadlessClipboard::SetText(std::u16string_view text)
{
    std::lock_guard lock(_mutex);
    if (!_available)
        return false;
    _texts.emplace_back(text);
    return true;
}

bool HeadlessClipboard::GetText(std::u16string& text)
{
    std::lock_guard lock(_mutex);
    // Being unavailable hides the texts without dropping them.
    if (!_available || _texts.empty())
        return false;
    text = _texts.back();
    return true;
}

void HeadlessClipboard::SetAvailable(bool available)
{
    std::lock_guard lock(_mutex);
    _available = available;
}

std::vector<std::u16string> HeadlessClipboard::Texts() const
{
    std::lock_guard lock(_mutex);
    return _texts;
}

} // namespace platform
