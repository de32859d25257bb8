/*
 * Builds the header, footer and ruler lines of printed lists, fills in printer and screen fonts,
 * and formats date and time texts. Times start as milliseconds since 1970, which BreakDown splits
 * into local or universal parts and FormatTime writes with English names. Page headers take the
 * time from NowMs, while FormatDateTime switches to the replay clock when the active server
 * reports a replay. Fonts use the alternative face only while UseAltFace allows it; a failed
 * attempt in CreateScreenFont clears that face name, which also changes what later print fonts
 * get.
 */
#include "app/servers/PrintTexts.h"

#include "SystemUtilities/TimeConversions.h"
#include "app/desktop/IMainFrame.h"
#include "app/desktop/IShellFonts.h"
#include "app/servers/IServerDetails.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationSettings.h"
#include "connection/ServerRecords.h"
#include "platform/ProgramClock.h"
#include "platform/Utf.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr std::u16string_view kPrinterFace = u"Courier New";
constexpr std::u16string_view kListFace = u"Arial";
constexpr char16_t kReplayPrefix[] = u"(R) ";

std::u16string Number(int64_t value)
{
    // Digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::u16string PagePart(int32_t page, int32_t pages)
{
    // Zero for both leaves the part out; page 2 of 5 gives " (2/5)".
    if (page == 0 && pages == 0)
        return {};
    return u" (" + Number(page) + u"/" + Number(pages) + u")";
}

// Broken down in the local zone or as universal time.
std::tm BreakDown(int64_t milliseconds, bool local)
{
    // Rounds down before 1970 too: -1 ms becomes second -1, where plain division would give 0.
    const int64_t seconds = milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000;
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (local)
        localtime_r(&value, &parts);
    else
        gmtime_r(&value, &parts);
    return parts;
}

// English names whatever the process's locale.
std::u16string FormatTime(const std::tm& parts, std::string_view pattern)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&parts, std::string(pattern).c_str());
    return platform::ToUtf16(text.str());
}

void SetFace(platform::LogFont& font, std::u16string_view face)
{
    // Clearing the whole field first ends the name with a zero and removes what a longer earlier
    // name left; a face too long for the field is cut.
    std::fill(std::begin(font.faceName), std::end(font.faceName), u'\0');
    const std::size_t length = std::min(face.size(), std::size(font.faceName) - 1);
    std::copy_n(face.begin(), length, font.faceName);
}

// The character set, precisions, quality and pitch of the alternative font.
void TakeAltCharacteristics(platform::LogFont& font, const platform::LogFont& alt)
{
    font.charSet = alt.charSet;
    font.outPrecision = alt.outPrecision;
    font.clipPrecision = alt.clipPrecision;
    font.quality = alt.quality;
    font.pitchAndFamily = alt.pitchAndFamily;
}

// Null means no fixed pattern: FormatDateTime then handles kinds 3 and 4 itself.
const char* DateTimePattern(int32_t kind, int32_t variant)
{
    switch (kind) {
    case 0:
        return variant == 0 ? "%H:%M:%S" : variant == 1 ? "%H:%M" : nullptr;
    case 1: {
        static constexpr const char* kDates[]
            = {"%y-%m-%d", "%d/%m/%y", "%d/%m/%Y", "%m/%d/%y", "%m/%d/%Y", "%B %d, %Y", "%A, %B %d, %Y"};
        return variant >= 0 && variant < static_cast<int32_t>(std::size(kDates)) ? kDates[variant] : nullptr;
    }
    case 2:
        return variant == 0 ? "%H:%M:%S %y-%m-%d" : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

PrintTexts::PrintTexts(const StationSettings& settings, Services services)
    : _settings(settings)
    , _services(services)
{}

int32_t PrintTexts::MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    // The product is taken in 64 bits, so two large 32-bit factors cannot overflow before the
    // division.
    const int64_t product = static_cast<int64_t>(a) * b;
    // Half the divisor is added to the magnitude and the sign is put back afterwards: 30 × 96 /
    // 600 is (2880 + 300) / 600 = 5, and -5 × 1 / 2 is -3.
    const int64_t magnitude
        = (std::abs(product) + std::abs(static_cast<int64_t>(c)) / 2) / std::abs(static_cast<int64_t>(c));
    const int64_t result = (product < 0) != (c < 0) ? -magnitude : magnitude;
    if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min())
        return -1;
    return static_cast<int32_t>(result);
}

std::u16string PrintTexts::Ruler(int32_t width)
{
    // A width below 1 gives the default length, so the conversion to an unsigned size never sees a
    // negative number.
    return std::u16string(static_cast<std::size_t>(width < 1 ? kDefaultRulerWidth : width), u'-');
}

int64_t PrintTexts::NowMs() const
{
    if (_services.clock == nullptr)
        return platform::WallNowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(_services.clock->WallNow().time_since_epoch()).count();
}

std::u16string PrintTexts::TimeLabel() const
{
    return _services.mainFrame.GetCaption(_localTime ? kCaptionLocalTime : kCaptionUniversalTime);
}

bool PrintTexts::UseAltFace() const
{
    // Both the language switch and a face name are needed; once CreateScreenFont has cleared the
    // name, this stays false until a name is set again.
    return _services.language.UseAltLanguage() != 0 && !_services.language.AltFaceName().empty();
}

void PrintTexts::PrintPageHeader(std::u16string_view title, int32_t page, int32_t pages, int32_t width,
                                 std::u16string& rulerAbove, std::u16string& header, std::u16string& rulerBelow) const
{
    // The clock is read once, so the date and the time in the header belong to the same moment
    // even around midnight.
    const std::tm now = BreakDown(NowMs(), _localTime);
    // The alternative language gets a numeric date and the translated zone caption, because
    // FormatTime would write weekday and month names in English.
    if (_services.language.UseAltLanguage() != 0) {
        header = u"  " + FormatTime(now, "%Y-%m-%d") + u" " + TimeLabel() + u" " + FormatTime(now, "%H:%M:%S") + u"  ";
    } else {
        header = u"  " + FormatTime(now, _localTime ? "%A, %B %d, %Y, LT %H:%M:%S" : "%A, %B %d, %Y, UT %H:%M:%S")
            + u"   ";
    }
    header += title;
    header += PagePart(page, pages);
    rulerAbove = Ruler(width);
    rulerBelow = rulerAbove;
}

void PrintTexts::PrintPageFooter(std::u16string_view title, int32_t page, int32_t pages, int32_t width,
                                 std::u16string& rulerAbove, std::u16string& footer, std::u16string& rulerBelow) const
{
    footer = u"  End of " + std::u16string(title) + PagePart(page, pages);
    rulerAbove = Ruler(width);
    rulerBelow = rulerAbove;
}

void PrintTexts::CreatePrintFonts(platform::LogFont& normal, platform::LogFont& bold, int32_t horizontalPixelsPerInch,
                                  int32_t verticalPixelsPerInch, bool wide) const
{
    // Character width in 1/600 inch. The wide layout takes precedence over the tag name mode.
    int32_t factor = 30;
    if (wide)
        factor = 36;
    else if (_settings.displayTagNameChannelNrMode == 1)
        factor = 31;
    else if (_settings.displayTagNameChannelNrMode == 2)
        factor = 29;

    platform::LogFont font{};
    // Scaled from 600 to the printer's resolution: at 300 pixels per inch the height is 50 and the
    // default width 15, while factor 31 gives 15.5, rounded to 16.
    font.height = MulDiv(100, verticalPixelsPerInch, 600);
    font.width = MulDiv(factor, horizontalPixelsPerInch, 600);
    if (UseAltFace()) {
        TakeAltCharacteristics(font, _services.language.AltLogFont());
        SetFace(font, _services.language.AltFaceName());
    } else {
        font.charSet = platform::kDefaultCharSet;
        font.pitchAndFamily = kFixedPitchModern;
        SetFace(font, kPrinterFace);
    }
    // Both fonts share everything but the weight.
    normal = font;
    normal.weight = platform::kFontWeightNormal;
    bold = font;
    bold.weight = platform::kFontWeightBold;
}

bool PrintTexts::CreateScreenFont(platform::LogFont& font, int32_t pointSizeTenths, bool bold, bool italic)
{
    platform::LogFont made{};
    bool altUsed = false;
    if (UseAltFace()) {
        altUsed = _services.fonts.CreatePointFont(pointSizeTenths, _services.language.AltFaceName(), made);
        // A face the system cannot give is not asked for again.
        if (!altUsed)
            _services.language.ClearAltFaceName();
    }
    bool ok = altUsed;
    if (!altUsed) {
        // Starts from an empty description again, so nothing from a failed attempt with the
        // alternative face reaches the list face.
        made = platform::LogFont{};
        ok = _services.fonts.CreatePointFont(pointSizeTenths, kListFace, made);
    }
    // A plain list face is used as it was made. Any style or alternative characteristic changes
    // the description, so the font has to be made again from it.
    if (ok && (altUsed || bold || italic)) {
        made.italic = italic ? 1 : 0;
        if (bold)
            made.weight = platform::kFontWeightHeavy;
        if (altUsed)
            TakeAltCharacteristics(made, _services.language.AltLogFont());
        ok = _services.fonts.CreateFontIndirect(made);
    }
    // Written on failure as well, so callers must go by the result and not by the description.
    font = made;
    return ok;
}

bool PrintTexts::CreateListFont(platform::LogFont& font, int32_t size, bool bold, bool large)
{
    // Multiplies before dividing to keep the tenths: size 16 gives 464 / 5 = 92, or 96 when large;
    // above 110 pixels per inch the divisor 6 gives 77 and 80.
    const int32_t tenths = size * (large ? 30 : 29) / (_logPixels > 110 ? 6 : 5);
    return CreateScreenFont(font, tenths, bold, false);
}

bool PrintTexts::CreateDialogFont(platform::LogFont& font, int32_t pointSizeTenths, bool bold, bool italic)
{
    return CreateScreenFont(font, pointSizeTenths, bold, italic);
}

std::u16string PrintTexts::FormatDateTime(int32_t kind, int32_t variant)
{
    std::u16string text;
    int64_t timeMs = NowMs();
    IoServerDetails details{};
    // A failed refresh counts as no replay, and the text then shows the current time.
    const bool replaying = _services.serverDetails.RefreshServerDetails(details) && details.replayFlag != 0;
    if (replaying) {
        text = kReplayPrefix;
        timeMs = static_cast<int64_t>(details.replayClock);
    }
    const std::tm parts = BreakDown(timeMs, _localTime);
    if (const char* pattern = DateTimePattern(kind, variant))
        return text + FormatTime(parts, pattern);
    if (kind == 3 && variant == 0) {
        // The pattern comes from the main frame in UTF-16 and passes through UTF-8 because
        // FormatTime works on narrow text.
        const std::u16string format = _services.mainFrame.GetDateTimeFormat();
        text += TimeLabel() + u" " + FormatTime(parts, platform::ToUtf8(format));
        // A file recorded in another zone than this PC's: the player shows
        // its time in the file's zone, this text in the PC's; both say which.
        const int64_t pcBias = -parts.tm_gmtoff / 60;
        // The bias is minutes with the sign reversed, so one hour east of UTC is 3600 s and gives
        // -60. Universal time needs no zone note.
        if (replaying && _localTime && details.fileLoaded != 0 && details.bias != pcBias)
            text += platform::ToUtf16("  TZ:" + ZoneOffsetText(static_cast<int32_t>(pcBias)));
        return text;
    }
    if (kind == 4)
        return text + TimeLabel();
    // An unknown kind or variant gives an empty text, or the replay prefix alone during a replay.
    return text;
}
