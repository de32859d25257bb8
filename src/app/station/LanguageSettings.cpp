/*
 * Keeps the alternative-language flag in step with the server's job message and the station INI,
 * and passes changes on to the main frame, the dictionary and the languageInUse callback.
 * CheckLanguageJobMessage compares each new message with the stored one and acts on the
 * differences. LoadAltLanguageFont reads the flag that check may change, so a check made first
 * decides whether an unforced font load asks the server at all.
 */
#include "app/station/LanguageSettings.h"

#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "app/desktop/IMainFrame.h"
#include "app/desktop/IShellFonts.h"
#include "app/station/StationIni.h"
#include "connection/CServerConnection.h"

#include "platform/Utf.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The dictionary's languages: the first, and the alternative one.
constexpr int32_t kMainLanguage = 0;
constexpr int32_t kAlternativeLanguage = 1;

// Font data texts hold 255 units; a LOGFONT keeps 31 and the terminator.
constexpr std::size_t kFontDataFaceUnits = 255;

// The detour through unsigned keeps just the lowest eight bits: 256 becomes 0 and -1 becomes 255.
uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu); }

} // namespace

LanguageSettings::LanguageSettings(Services services)
    : _services(services)
{}

// Sets the flag and tells the callback, no more; the dictionary and the main frame's texts are
// switched in CheckLanguageJobMessage.
void LanguageSettings::SetUseAltLanguage(int32_t value)
{
    _useAltLanguage = value;
    if (_services.languageInUse)
        _services.languageInUse(value);
}

void LanguageSettings::CheckLanguageJobMessage(bool force)
{
    JobMessageList received{};
    const bool answered = _services.connection.GetJobMessageList(_useAltLanguage, received);
    if (!answered) {
        // A failed call permits no alternative language; the rest of the
        // last answer stays, its job name in magenta, until the next one.
        received = _jobMessage;
        // If the stored message permitted the language, this 0 differs from it, and the branch
        // below switches to the main language. The 0 is then stored, so the next answer that
        // permits it counts as a change and the INI is read again.
        received.alternativeLanguage = 0;
        received.colour = kJobMessageFailedColour;
    }

    const int32_t previousLanguage = _useAltLanguage;
    // While the permission stays the same and nothing is forced, the flag is left alone, so a
    // value given to SetUseAltLanguage survives repeated checks.
    if (received.alternativeLanguage != _jobMessage.alternativeLanguage || force) {
        if (received.alternativeLanguage != 0) {
            // An INI that cannot be read keeps the language shown.
            _useAltLanguage = _services.ini.GetProfileInt("Settings", "USEALTLANGUAGE", 0).Or(_useAltLanguage);
        } else {
            // The INI keeps the operator's choice for when the server permits it again.
            _useAltLanguage = 0;
        }
    }

    const bool languageChanged = _useAltLanguage != previousLanguage;
    IMainFrame& mainFrame = _services.mainFrame;
    if (languageChanged || received.cabinTextsFromServer != _jobMessage.cabinTextsFromServer || force) {
        mainFrame.RefreshBarsAndView();
        // A forced check or a change in the source of the cabin texts refreshes the bars, but
        // texts and dictionary are reloaded only for a real language change.
        if (languageChanged) {
            if (_services.languageInUse)
                _services.languageInUse(_useAltLanguage);
            mainFrame.LoadTexts();
            _services.dictionary.SetCurrentLanguage(_useAltLanguage != 0 ? kAlternativeLanguage : kMainLanguage);
            mainFrame.ApplyLanguageToActiveView(_useAltLanguage);
        }
    }

    std::array<std::u16string, IMainFrame::kCabinTextCount> cabinTexts;
    for (std::size_t i = 0; i < cabinTexts.size(); ++i)
        cabinTexts[i] = std::u16string(platform::TextOfField(received.texts[i]));
    mainFrame.SetJobTexts(std::u16string(platform::TextOfField(received.text)), cabinTexts);
    // Stored last, because the comparisons above need the previous message.
    _jobMessage = received;
}

void LanguageSettings::LoadAltLanguageFont(bool force)
{
    if (_useAltLanguage == 0 && !force)
        return;
    AltFontValues values;
    std::array<char16_t, kFontDataFaceUnits> face{};
    if (!_services.connection.GetAltFontData(values, face.data()))
        return;

    platform::LogFont font{};
    font.weight = values.weight;
    font.height = values.height;
    font.charSet = LowByte(values.charSet);
    font.outPrecision = LowByte(values.outPrecision);
    font.clipPrecision = LowByte(values.clipPrecision);
    font.quality = LowByte(values.quality);
    font.pitchAndFamily = LowByte(values.pitchAndFamily);
    const std::u16string_view faceText = platform::TextOfField(face.data(), face.size());
    // Copies at most one unit less than the field holds; the font was zeroed above, so the
    // terminator is already there.
    std::copy_n(faceText.begin(), std::min(faceText.size(), std::size(font.faceName) - 1), font.faceName);
    // The whole record is compared, so a font equal to the last one ends here, even with force,
    // which lifts only the language condition.
    if (font == _altLogFont)
        return;

    _altLogFont = font;
    const std::u16string faceName(platform::TextOfField(font.faceName));
    platform::LogFont made{};
    if (_services.fonts.CreatePointFont(font.height, faceName, made))
        _altFaceName = faceName;
    else
        _altFaceName.clear();
    _services.mainFrame.RefreshBarsAndView();
}
