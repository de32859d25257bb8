#pragma once

#include <cstdint>
#include <functional>

// The operator's settings commands: the alternative language, the time
// display (local time or GMT) and the colour scheme with its dimming
// value, and what each applies to the bars and the page shown. GUI thread.
class ClientSettingsCommands {
public:
    static constexpr int32_t kColorSchemeCommandBase = 35000;
    static constexpr int32_t kDisplayLocalTimeCommand = 21;
    static constexpr int32_t kServerTimeChangedCommand = 7;
    static constexpr int32_t kTimeChangedHint = 2;

    enum class ActiveView { Other, CurrentPage, OlderPage };

    // Every member may be empty.
    struct Services {
        // --- language ---
        // The server's job message permits the alternative language.
        std::function<bool()> offersAltLanguage;
        std::function<int32_t()> useAltLanguage;
        // Stores USEALTLANGUAGE and writes it to [Settings].
        std::function<void(int32_t value)> writeUseAltLanguage;
        // The caption texts again: 0 when the built-in texts stood in.
        std::function<int32_t()> loadCaptionTexts;
        // Timer 4 loads the text tables from the server on its next tick.
        std::function<void()> invertSaveChangesWord;
        std::function<void()> refreshBarsAndView;
        // The groups enumerated again and the group tables reloaded.
        std::function<void()> reloadGroups;
        std::function<ActiveView()> activeView;
        std::function<int32_t()> lastPage;
        // The server's answer whether a page has a language-specific file;
        // false when it could not be asked.
        std::function<bool(int32_t page, int32_t& answer)> queryPageLanguage;
        // The page's renderer is told the language.
        std::function<void(int32_t useAltLanguage)> tellPageLanguage;
        // The page engine's current translation language.
        std::function<void(int32_t useAltLanguage)> setEngineLanguage;
        std::function<void(int32_t page)> displayPage;

        // --- time display ---
        std::function<int32_t()> displayLocalTime;
        std::function<void(int32_t flag)> setDisplayLocalTime;
        std::function<void(int32_t command, int32_t argument)> forceCommand;
        std::function<void()> requestTimeZoneCheck;
        std::function<void()> refreshStatusBarTime;
        std::function<bool()> isServerMachine;
        std::function<void(int32_t hint)> updateViews;

        // --- colour scheme ---
        std::function<int32_t()> defaultColorSchema;
        // Makes the index current in the scheme store and reloads the
        // configuration tables.
        std::function<void(int32_t index)> selectColorScheme;
        std::function<int32_t()> dimmingChannel;
        std::function<bool(int32_t channel, int32_t& value)> readChannelInt;
        std::function<bool(int32_t channel, double value)> writeChannelValue;
        std::function<void()> skipNextDimmingSync;
        // DIMMING into this INI and the running screen instances' INIs.
        std::function<void(int32_t value)> writeDimming;
        std::function<void()> reapplySystemColors;
        std::function<void()> recolourBars;
        std::function<void()> redrawActiveView;
        // The older page shown again: the page the current page kind and
        // page-cycle position name; 0 for none.
        std::function<int32_t()> olderPageToRedisplay;
    };

    explicit ClientSettingsCommands(Services services);

    void OnUseAlternativeLanguage();
    void ApplyLanguageToActiveView(int32_t useAltLanguage);
    void OnDisplayLocalTime();
    void OnTimeChange();
    void OnSelectColorScheme(int32_t commandId);
    void ApplyDimming(int32_t dimming);
    // The scheme index a colour command selects.
    static int32_t SchemeIndexOfCommand(int32_t commandId, bool defaultColorSchema) noexcept;

private:
    Services _services;
};
