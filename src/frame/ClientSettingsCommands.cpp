/*
 * Switches the language, the time display and the colour scheme through optional callbacks; an
 * empty callback skips its step. Each command stores the new value first and then makes the bars
 * and the shown page follow. The language command ends in ApplyLanguageToActiveView, which reads
 * the stored setting back, the local time command in OnTimeChange and the colour command in
 * ApplyDimming.
 */
#include "frame/ClientSettingsCommands.h"

ClientSettingsCommands::ClientSettingsCommands(Services services)
    : _services(std::move(services))
{
}

void ClientSettingsCommands::OnUseAlternativeLanguage()
{
    if (!_services.offersAltLanguage || !_services.offersAltLanguage())
        return;
    // Toggles: a non-zero setting becomes 0, while 0 or an empty callback gives 1.
    const int32_t use = _services.useAltLanguage && _services.useAltLanguage() != 0 ? 0 : 1;
    if (_services.writeUseAltLanguage)
        _services.writeUseAltLanguage(use);
    // An answer of 0 means the built-in texts stood in, and only then is the word inverted.
    if (_services.loadCaptionTexts && _services.loadCaptionTexts() == 0 && _services.invertSaveChangesWord)
        _services.invertSaveChangesWord();
    if (_services.refreshBarsAndView)
        _services.refreshBarsAndView();
    if (_services.reloadGroups)
        _services.reloadGroups();
    ApplyLanguageToActiveView(1);
}

// The flag only decides whether the server is asked about a language file; the language itself
// comes from useAltLanguage.
void ClientSettingsCommands::ApplyLanguageToActiveView(int32_t flag)
{
    const ActiveView view = _services.activeView ? _services.activeView() : ActiveView::Other;
    if (view == ActiveView::Other)
        return;
    const int32_t page = _services.lastPage ? _services.lastPage() : 0;
    const int32_t useAlt = _services.useAltLanguage ? _services.useAltLanguage() : 0;
    // Kept as a lambda so that the server is asked only after the cheaper tests; a query that
    // fails counts as no language file.
    const auto hasLanguageFile = [this, page] {
        int32_t answer = 0;
        return _services.queryPageLanguage && _services.queryPageLanguage(page, answer) && answer != 0;
    };
    if (view == ActiveView::CurrentPage) {
        if (flag == 0 || !hasLanguageFile()) {
            if (_services.tellPageLanguage)
                _services.tellPageLanguage(useAlt);
            return;
        }
        // The engine gets the language before the page is displayed again, so the new display
        // already runs with it.
        if (_services.setEngineLanguage)
            _services.setEngineLanguage(useAlt);
        if (_services.displayPage)
            _services.displayPage(page);
        return;
    }
    // An older page is only displayed again when it has its own language file; otherwise nothing
    // is told to it.
    if (flag != 0 && hasLanguageFile() && _services.displayPage)
        _services.displayPage(page);
}

void ClientSettingsCommands::OnDisplayLocalTime()
{
    const int32_t flag = _services.displayLocalTime && _services.displayLocalTime() != 0 ? 0 : 1;
    if (_services.setDisplayLocalTime)
        _services.setDisplayLocalTime(flag);
    if (_services.forceCommand)
        _services.forceCommand(kDisplayLocalTimeCommand, flag);
    OnTimeChange();
}

void ClientSettingsCommands::OnTimeChange()
{
    if (_services.requestTimeZoneCheck)
        _services.requestTimeZoneCheck();
    if (_services.refreshStatusBarTime)
        _services.refreshStatusBarTime();
    // Only the server machine passes the time change on as a command; other stations just update
    // themselves.
    if (_services.isServerMachine && _services.isServerMachine() && _services.forceCommand)
        _services.forceCommand(kServerTimeChangedCommand, 0);
    if (_services.updateViews)
        _services.updateViews(kTimeChangedHint);
}

// Command 35002 has offset 2 and selects index 3 with the tinted schemes, index 2 without them;
// 35000 selects 0 in both cases.
int32_t ClientSettingsCommands::SchemeIndexOfCommand(int32_t commandId, bool defaultColorSchema) noexcept
{
    const int32_t i = commandId - kColorSchemeCommandBase;
    // The tinted schemes keep index 1 for themselves: no command selects it.
    return defaultColorSchema && i != 0 ? i + 1 : i;
}

void ClientSettingsCommands::OnSelectColorScheme(int32_t commandId)
{
    const int32_t i = commandId - kColorSchemeCommandBase;
    const bool tinted = _services.defaultColorSchema && _services.defaultColorSchema() != 0;
    if (_services.selectColorScheme)
        _services.selectColorScheme(SchemeIndexOfCommand(commandId, tinted));
    const int32_t channel = _services.dimmingChannel ? _services.dimmingChannel() : 0;
    if (channel > 0) {
        if (_services.skipNextDimmingSync)
            _services.skipNextDimmingSync();
        int32_t value = 0;
        // The read only tests that the channel answers, and its value is dropped. The channel gets
        // the plain offset: command 35002 writes 2 here, while the dimming below becomes 3.
        if (_services.readChannelInt && _services.readChannelInt(channel, value) && _services.writeChannelValue)
            _services.writeChannelValue(channel, i);
    }
    ApplyDimming(i + 1);
}

void ClientSettingsCommands::ApplyDimming(int32_t dimming)
{
    if (_services.writeDimming)
        _services.writeDimming(dimming);
    if (_services.reapplySystemColors)
        _services.reapplySystemColors();
    if (_services.recolourBars)
        _services.recolourBars();
    if (_services.redrawActiveView)
        _services.redrawActiveView();
    // Comes last so that the older page is shown again after the dimming is stored and the system
    // colours are reapplied.
    if (_services.activeView && _services.activeView() == ActiveView::OlderPage && _services.olderPageToRedisplay
        && _services.displayPage) {
        if (const int32_t page = _services.olderPageToRedisplay(); page != 0)
            _services.displayPage(page);
    }
}
