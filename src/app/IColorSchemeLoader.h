#pragma once

#include <cstdint>

class IColorSchemeStore;
class StationIni;

// Builds the process's colour schemes from the station INI. GUI thread.
class IColorSchemeLoader {
public:
    virtual ~IColorSchemeLoader() = default;
    // defaultColorSchema (DEFAULTCOLORSCHEMA) picks tinted or built-in
    // schemes; answers the store, which outlives the shell's services.
    virtual const IColorSchemeStore* LoadColorSchemes(StationIni& ini, int32_t defaultColorSchema) = 0;
};
