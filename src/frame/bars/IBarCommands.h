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
    // Another IO server became the active one: an older page shown reads
    // its channels anew.
    virtual void OnActiveServerChanged() {}
    // The control state of the older page shown when the operator may
    // control it (1 free, 2 locked by another station, 3 not allowed); 0
    // without such a page.
    virtual int32_t OlderPageLockState() const { return 0; }
};
