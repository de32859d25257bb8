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
    // The store holds the tinted schemes (DEFAULTCOLORSCHEMA set when it was
    // built): the operator's scheme numbers skip its index 1 (SchemeIndex).
    // The setting may change later; the store keeps the form it was built in.
    virtual bool TintedSchemes() const = 0;
};
