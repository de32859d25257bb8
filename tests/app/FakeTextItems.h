#pragma once

#include "app/station/ITextItems.h"

#include <cstdint>
#include <map>
#include <string>

// Application texts for the services' tests: an id not set answers empty.
class FakeTextItems : public ITextItems {
public:
    std::u16string TextItem(int32_t textId) const override
    {
        const auto found = texts.find(textId);
        return found != texts.end() ? found->second : std::u16string();
    }

    std::map<int32_t, std::u16string> texts;
};
