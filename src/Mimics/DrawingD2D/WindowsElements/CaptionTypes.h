#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Drawing::Windows {

// The client's captions by caption type: the column headers, status and
// limit texts of the lists and the older pages' areas. Most types name a
// caption text of the client's text table, some cut to a width; a few are
// fixed texts.
class CaptionTypes {
public:
    static constexpr int32_t kCount = 44;

    // The caption of type; captionOfText gives a text ID's caption in the
    // language in use. Empty for an unknown type.
    static std::u16string Caption(int32_t type, const std::function<std::u16string(int32_t textId)>& captionOfText);
};

} // namespace Drawing::Windows
