/*
 * Stores schemes by value; a scheme's position is its index.
 */
#pragma once

#include "frame/colors/CColorScheme.h"

#include <vector>

// An ordered list of colour schemes.
class CColorSchemes {
public:
    CColorSchemes() = default;
    virtual ~CColorSchemes() = default;
    CColorSchemes(const CColorSchemes&) = default;
    CColorSchemes& operator=(const CColorSchemes&) = default;

    const std::vector<CColorScheme>& Schemes() const { return _schemes; }
    // Appends a copy; the vector may reallocate, so references into Schemes() do not survive it.
    void Append(const CColorScheme& scheme) { _schemes.push_back(scheme); }

protected:
    std::vector<CColorScheme> _schemes;
};
