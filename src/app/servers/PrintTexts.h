#pragma once

#include "platform/LogFont.h"

#include <cstdint>
#include <string>
#include <string_view>

class IMainFrame;
class IServerDetails;
class IShellFonts;
class LanguageSettings;
struct StationSettings;
namespace platform {
class IClock;
} // namespace platform

// Header and footer lines of printed lists, the printer and screen fonts that
// follow the alternative language, and the date and time texts. GUI thread.
class PrintTexts {
public:
    static constexpr int32_t kDefaultRulerWidth = 111;
    static constexpr uint8_t kFixedPitchModern = 49;
    static constexpr int32_t kCaptionUniversalTime = 10601;
    static constexpr int32_t kCaptionLocalTime = 10602;

    // Each must outlive this object; the program's clock when clock is null.
    struct Services {
        LanguageSettings& language;
        IMainFrame& mainFrame;
        IShellFonts& fonts;
        IServerDetails& serverDetails;
        const platform::IClock* clock = nullptr;
    };

    PrintTexts(const StationSettings& settings, Services services);

    // Local time shown (the default) or universal time.
    void SetLocalTime(bool local) { _localTime = local; }
    bool LocalTime() const { return _localTime; }
    // The screen's logical pixels per inch.
    void SetLogPixels(int32_t logPixels) { _logPixels = logPixels; }
    int32_t LogPixels() const { return _logPixels; }

    void PrintPageHeader(std::u16string_view title, int32_t page, int32_t pages, int32_t width,
                         std::u16string& rulerAbove, std::u16string& header, std::u16string& rulerBelow) const;
    void PrintPageFooter(std::u16string_view title, int32_t page, int32_t pages, int32_t width,
                         std::u16string& rulerAbove, std::u16string& footer, std::u16string& rulerBelow) const;

    void CreatePrintFonts(platform::LogFont& normal, platform::LogFont& bold, int32_t horizontalPixelsPerInch,
                          int32_t verticalPixelsPerInch, bool wide) const;
    // Each gives the description of the font made; false when none was made.
    bool CreateListFont(platform::LogFont& font, int32_t size, bool bold, bool large);
    bool CreateDialogFont(platform::LogFont& font, int32_t pointSizeTenths, bool bold, bool italic);

    std::u16string FormatDateTime(int32_t kind, int32_t variant);

    // a × b / c rounded half away from zero; -1 when c is 0 or the result
    // does not fit.
    static int32_t MulDiv(int32_t a, int32_t b, int32_t c);
    static std::u16string Ruler(int32_t width);

private:
    bool UseAltFace() const;
    bool CreateScreenFont(platform::LogFont& font, int32_t pointSizeTenths, bool bold, bool italic);
    std::u16string TimeLabel() const;
    int64_t NowMs() const;

    const StationSettings& _settings;
    Services _services;
    bool _localTime = true;
    int32_t _logPixels = 96;
};
