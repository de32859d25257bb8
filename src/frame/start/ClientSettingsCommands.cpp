/*
 * Turns the operator's choices of language, time base and colour scheme into stored settings,
 * IO-server commands and a refreshed frame. Each On method first changes the setting through a
 * service and then has the frame redraw what depends on it. The language path ends in
 * ApplyLanguageToActiveView, the time path in OnTimeChange and the colour path in ApplyDimming.
 * The object keeps no state beyond its references, so every toggle reads the present value from
 * its service.
 */
#include "frame/start/ClientSettingsCommands.h"

#include "app/station/SchemeIndex.h"
#include "app/station/StationSettings.h"
#include "frame/services/IChannelValues.h"
#include "frame/services/IColorSchemes.h"
#include "frame/services/IConfigurationReloads.h"
#include "frame/services/IFrameLog.h"
#include "frame/services/ILanguageTexts.h"
#include "frame/services/ILocalTimeDisplay.h"
#include "frame/services/IServerCommands.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/start/ILanguageChoice.h"

#include <string>

ClientSettingsCommands::ClientSettingsCommands(IClientSettingsTarget& frame, Services services)
    : _frame(frame)
    , _services(services)
{}

void ClientSettingsCommands::ForceCommand(int32_t command, int32_t argument)
{
    // The callers get no result: a refused command is logged and their remaining steps still run.
    if (!_services.server.ForceCommand(command, argument))
        _services.log.LogRefusedCommand(command, argument);
}

void ClientSettingsCommands::OnUseAlternativeLanguage()
{
    if (!_services.texts.AltLanguageOffered())
        return;
    const int32_t use = _services.texts.UseAltLanguage() != 0 ? 0 : 1;
    // Stored before the reloads below, since none of those calls is given the language.
    _services.language.WriteUseAltLanguage(use);
    if (_frame.LoadCaptionTexts() == 0)
        _frame.RetryTextTables();
    _frame.RefreshBarsAndView();
    if (!_services.reloads.ReloadGroups()) {
        // The last whole groups stay; the groups' word tries again.
        _services.log.LogError("The groups cannot be read again in the language chosen",
                               "CMainFrame::OnUseAlternativeLanguage");
        // A failed reload doesn't end the switch: the groups are left to the timer and the page
        // below still changes language.
        _frame.RetryGroupTables();
    }
    ApplyLanguageToActiveView(1);
}

void ClientSettingsCommands::ApplyLanguageToActiveView(int32_t flag)
{
    const ActiveView view = _frame.CurrentView();
    if (view == ActiveView::Other)
        return;
    const int32_t page = _frame.LastPage();
    const int32_t useAlt = _services.texts.UseAltLanguage();
    // A query that fails counts as no language file, so the page is then not loaded again.
    const auto hasLanguageFile = [this, page] {
        int32_t answer = 0;
        return _services.language.QueryPageLanguage(page, answer) && answer != 0;
    };
    if (view == ActiveView::CurrentPage) {
        // With flag 0 the server isn't asked at all. The page stays loaded and its renderer alone
        // learns the language.
        if (flag == 0 || !hasLanguageFile()) {
            _services.language.TellPageLanguage(useAlt);
            return;
        }
        // The engine gets the language before the page is displayed, so that the new load already
        // translates with it.
        _services.language.SetEngineLanguage(useAlt);
        _frame.DisplayPage(page);
        return;
    }
    if (flag != 0 && hasLanguageFile())
        _frame.DisplayPage(page);
}

void ClientSettingsCommands::OnDisplayLocalTime()
{
    const int32_t flag = _services.localTime.DisplayLocalTime() != 0 ? 0 : 1;
    _services.localTime.SetDisplayLocalTime(flag);
    // The server is sent the new flag, not the old one: 0 before the toggle sends 1.
    ForceCommand(kDisplayLocalTimeCommand, flag);
    OnTimeChange();
}

void ClientSettingsCommands::OnTimeChange()
{
    _services.localTime.RequestTimeZoneCheck();
    if (_services.server.IsServerMachine())
        ForceCommand(kServerTimeChangedCommand, 0);
    _frame.AnnounceTimeBaseChange();
}

void ClientSettingsCommands::OnSelectColorScheme(int32_t commandId)
{
    // Menu ids map to a zero-based scheme: 35002 gives 2, which is written to the channel as 2 and
    // passed to ApplyDimming as 3.
    const int32_t i = commandId - kColorSchemeCommandBase;
    const StationSettings* settings = _services.settings.Settings();
    // The store's form, not the setting: a saved DEFAULTCOLORSCHEMA waits
    // for the restart that builds the store anew.
    _services.schemes.Select(SchemeIndex::StoreIndexOf(i, _services.schemes.TintedSchemes()));
    const int32_t channel = settings != nullptr ? settings->dimmingChannel : 0;
    if (channel > 0) {
        _frame.SkipNextDimmingSync();
        int32_t value = 0;
        // The value read is not used. The read is a test that the channel answers, and without it
        // nothing is written.
        if (_services.channels.ReadChannelInt(channel, value))
            _services.channels.WriteChannelValue(channel, i);
    }
    ApplyDimming(i + 1);
}

void ClientSettingsCommands::ApplyDimming(int32_t dimming)
{
    // The new value and system colours come first, because the bars and the view are repainted
    // from them.
    _services.schemes.WriteDimming(dimming);
    _services.schemes.ReapplySystemColors();
    _frame.RecolourBars();
    _frame.RedrawActiveView();
    if (_frame.CurrentView() == ActiveView::OlderPage) {
        if (const int32_t page = _frame.OlderPageToRedisplay(); page != 0)
            _frame.DisplayPage(page);
    }
}
