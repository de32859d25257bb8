/*
 * Answers the password and login dialogs from two places in the application: the lifecycle gives
 * the refresh time and the text table, the started services give the auto-login mark, language,
 * font and pixel density. Either may still be null, so each getter has its own default. Services()
 * hands out this object itself in two roles, together with _users and the message box.
 */
#include "main/wiring/AppRightsDialogServices.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/servers/PrintTexts.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "app/station/TextTable.h"
#include "frame/windows/CMultiLingText.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kLogPixelsBeforeStart = 96;

} // namespace

AppRightsDialogServices::AppRightsDialogServices(CZentavialApp& app, platform::IMessageBox& messageBox)
    : _app(app)
    , _messageBox(messageBox)
    , _users(app)
{}

bool AppRightsDialogServices::IsAutoLoginMarked() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->stationServices.IsAutoLoginMarked();
}

int32_t AppRightsDialogServices::RefreshTimeMs() const
{
    // 0: the dialogs' own default.
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr ? lifecycle->Settings().refreshTime : 0;
}

int32_t AppRightsDialogServices::UseAltLanguage() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? started->language.UseAltLanguage() : 0;
}

platform::LogFont AppRightsDialogServices::AltLanguageFont() const
{
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return {};
    // The face the application made, empty when it has none.
    platform::LogFont font = started->language.AltLogFont();
    const std::u16string& face = started->language.AltFaceName();
    // Clearing the whole array first leaves a zero after the copied name, which takes at most one
    // character less than the array holds: of a 40-character face, an array of 32 would keep 31.
    std::fill(std::begin(font.faceName), std::end(font.faceName), u'\0');
    std::copy_n(face.begin(), std::min(face.size(), std::size(font.faceName) - 1), font.faceName);
    return font;
}

int32_t AppRightsDialogServices::LogPixels() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? started->printTexts.LogPixels() : kLogPixelsBeforeStart;
}

std::u16string AppRightsDialogServices::TextItem(int32_t textId) const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (const TextTable* texts = lifecycle != nullptr ? lifecycle->Texts() : nullptr)
        return texts->GetTextItem(textId);
    // Without a table the built-in text is looked up by the same id; UseAltLanguage() gives 0 here
    // while the services have not started.
    std::u16string builtIn = CMultiLingText::GetText(nullptr, UseAltLanguage(), textId);
    return builtIn.empty() ? TextTable::NotFoundText(textId) : builtIn;
}
