#pragma once

#include <array>
#include <cstdint>
#include <string>

struct IoServerDetails;

// What the shell's services ask of the main frame and its caption texts.
// The main frame implements it; tests use a fake. GUI thread.
class IMainFrame {
public:
    static constexpr int kCabinTextCount = 24;

    virtual ~IMainFrame() = default;

    // Re-applies texts and colours to the bars and repaints the active view.
    virtual void RefreshBarsAndView() = 0;
    // Passes the use-alternative-language value to the page on show.
    virtual void ApplyLanguageToActiveView(int32_t useAltLanguage) = 0;
    // Re-reads the caption texts from the application's text table; non-zero
    // when the table was usable.
    virtual int32_t LoadTexts() = 0;
    // The caption slot loaded from the text ID (empty for an ID without one).
    virtual std::u16string GetCaption(int32_t textId) const = 0;
    // The job name and the cabin texts of the server's job message.
    virtual void SetJobTexts(const std::u16string& jobName,
                             const std::array<std::u16string, kCabinTextCount>& cabinTexts) = 0;
    virtual std::u16string GetCabinText(int32_t index) const = 0;
    // The status bar's combined date and time format (strftime form).
    virtual std::u16string GetDateTimeFormat() const = 0;

    virtual bool IsChannelPageShown() const = 0;
    // The channel selected on the channel page.
    virtual int32_t GetSelectedChannel() const = 0;

    virtual bool IsLocalHornSounding() const = 0;
    virtual void StopLocalHorn() = 0;

    // The replay flag of the IO server's details changed.
    virtual void OnServerDetailsChanged(const IoServerDetails& details) = 0;
};
