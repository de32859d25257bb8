#pragma once

#include <cstdint>
#include <vector>

// The process-wide colour schemes (day, dusk, night ...) and the selected
// one. Read under the store's own lock; any thread.
class IColorSchemeStore {
public:
    struct Scheme {
        uint32_t baseColor = 0; // COLORREF: red in the low byte
        int32_t backlightOff = 0;
    };

    virtual ~IColorSchemeStore() = default;
    virtual std::vector<Scheme> GetColorSchemes() const = 0;
    virtual int32_t GetCurrentColorSchemeIndex() const = 0;
};
