#pragma once

#include "platform/IClipboard.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A clipboard for runs without a display: keeps every text it is given.
// Thread-safe.
class HeadlessClipboard : public IClipboard {
public:
    bool SetText(std::u16string_view text) override;
    // The last text given.
    bool GetText(std::u16string& text) override;

    // While unavailable, SetText records nothing and fails.
    void SetAvailable(bool available);
    std::vector<std::u16string> Texts() const;

private:
    mutable std::mutex _mutex;
    bool _available = true;
    std::vector<std::u16string> _texts;
};

} // namespace platform
