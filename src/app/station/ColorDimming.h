#pragma once

#include "SystemUtilities/IniRegistry.h"
#include "SystemUtilities/IniValue.h"
#include "app/station/IColorTableReader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IColorSchemeStore;
class IMainFrame;
class ISoundPlayer;
class ISystemColors;
class LanguageSettings;
class StationIni;
struct StationSettings;

// The selected colour scheme applied to every colour the shell draws: the
// per-component factors of each scheme, dimmed colours, the mimic colour
// table's explicit replacements, the dimmed system colours and the sound
// played when a scheme switches the panel backlight (over a sounding local
// horn, by the horn's owner, the main frame). GUI thread.
class ColorDimming {
public:
    static constexpr int kSystemColorCount = 31;
    static constexpr int kColorTableColumns = IColorTableReader::kColumns;
    static constexpr int32_t kColorTableClientId = 101;
    static constexpr int32_t kColorTableClientIndex = 1;

    using ColorTableRow = IColorTableReader::Row;

    struct SchemeFactors {
        double red = 0.0;
        double green = 0.0;
        double blue = 0.0;
        int32_t backlightOff = 0;
    };

    // Each must outlive this object. Without colour schemes nothing is
    // dimmed; without the system colours or the sound player those are
    // left alone.
    struct Services {
        StationIni& ini;
        const LanguageSettings& language;
        IMainFrame& mainFrame;
        IColorTableReader& colorTable;
        const IColorSchemeStore* schemes = nullptr;
        ISystemColors* systemColors = nullptr;
        ISoundPlayer* sound = nullptr;
        // Where the user's colour settings are read from.
        IniRegistry registry;
    };

    // The registry key of the user's display colours.
    static constexpr const char* kSystemColorsKey = "Control Panel\\Colors";

    ColorDimming(const StationSettings& settings, Services services);
    ~ColorDimming();
    ColorDimming(const ColorDimming&) = delete;
    ColorDimming& operator=(const ColorDimming&) = delete;

    void BuildSchemeFactors();
    const std::vector<SchemeFactors>& GetSchemeFactors() const { return _factors; }

    uint32_t DimColor(int32_t red, int32_t green, int32_t blue) const;
    uint32_t DimColorRef(uint32_t color) const;
    static void SplitColorRef(uint32_t color, int32_t& red, int32_t& green, int32_t& blue);
    uint32_t GetSchemeColor(uint32_t color) const;
    bool IsDimmingSchemeBeyondDefault() const;

    void ReadSystemColors();
    // Sets the elements whose colours were read; the others keep theirs.
    void ApplyDimmedSystemColors();
    // The colour read for the system colour index (0..30), 0 outside.
    uint32_t GetSystemColor(int32_t index) const;

    // With colour-table dimming, the rows read anew: false, with the last
    // whole table kept and ColorTableError saying why, when the table cannot
    // be read.
    bool LoadConfigTables();
    const std::string& ColorTableError() const { return _colorTableError; }
    // The last read failed: the table waits to be read again.
    bool ColorTableReadPending() const { return _colorTableReadPending; }
    // Reads the table again when the last read failed; true when none is
    // pending or this read succeeded.
    bool RetryPendingColorTable() { return !_colorTableReadPending || LoadConfigTables(); }
    // Colour-table dimming switched off: no row replaces a colour any more.
    void ClearColorTable()
    {
        _colorTable.clear();
        _colorTableReadPending = false;
    }
    const std::vector<ColorTableRow>& GetColorTable() const { return _colorTable; }

    IniValue<int32_t> ReadDimmingSetting() const;
    uint32_t GetDimmedColorOrRaw(bool dim) const;
    void PlaySchemeChangeSound();

private:
    SchemeFactors CurrentFactors() const;
    // Index of the row whose first column holds the colour; -1 when none.
    int32_t FindColorRow(uint32_t rgb) const;
    int32_t FindColorRowLinear(uint32_t rgb) const;

    const StationSettings& _settings;
    Services _services;
    std::vector<SchemeFactors> _factors;
    std::vector<ColorTableRow> _colorTable;
    bool _colorTableReadPending = false;
    std::string _colorTableError;
    std::array<uint32_t, kSystemColorCount> _systemColors{};
    std::array<bool, kSystemColorCount> _systemColorRead{};
    int32_t _lastBacklightOff = 0;
};
