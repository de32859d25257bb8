#pragma once

#include <cstdint>
#include <string>

// What the bars ask of the main frame. GUI thread.
class IBarCommands {
public:
    virtual ~IBarCommands() = default;
    // The client caption of a text id (empty: the built-in text).
    virtual std::u16string Text(int32_t textId) const = 0;
    // A bar button's command id.
    virtual void RunCommand(int32_t commandId) = 0;
    virtual void ShowSystemInformation() = 0;
    // The EAS page is the page shown (the bottom bar then hides page up and
    // down).
    virtual bool EasPageShown() const { return false; }
};
