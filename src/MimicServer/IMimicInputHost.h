#pragma once

#include <cstdint>
#include <string>

class IDlgMsgBoxScreen;
class IPickActionChoosers;
class PickTemplates;

// The station settings an older page's input reads, as they are now.
struct MimicInputSettings {
    bool touchScreen = false;     // TOUCHSCREEN
    bool pickSingleClick = false; // PICKACTIONSINGLECLICK
    bool printBackground = false; // PRINTBACKGROUND
    bool editorAllowed = false;
    // The channel the configuration tool would open; 0 for none.
    int32_t configChannel = 0;
};

// What an older page's view needs of the shell to answer the operator: the
// tick count, the settings, the change-value selection and the pick-action
// dialogs' services. GUI thread.
class IMimicInputHost {
public:
    virtual ~IMimicInputHost() = default;
    // Milliseconds on the system's wrapping 32-bit counter.
    virtual uint32_t GetTickCount() const = 0;
    virtual MimicInputSettings GetInputSettings() const = 0;
    // This client's application number; 0 when it has none.
    virtual double GetApplicationNumber() const = 0;
    // The change-value function's selected channel and whether it counts.
    virtual void SetChangeValueSelection(int32_t channel, bool active) = 0;
    virtual bool HasChangeValueSelection() const = 0;
    // Null when no templates can be had: no pick action opens.
    virtual PickTemplates* GetPickTemplates() = 0;
    virtual IPickActionChoosers& GetPickActionChoosers() = 0;
    virtual const IDlgMsgBoxScreen& GetDialogScreen() const = 0;
    // The frame shows the page of that number (again).
    virtual void ShowOrReloadMimic(int32_t number) = 0;
    // The page list's position of the page shown, 0-based.
    virtual int32_t CurrentPagePosition() const = 0;
    virtual void ShowMessage(const std::u16string& text) = 0;
    // A push button's page and group: false when the main frame's page or
    // group table does not hold the number; otherwise it is shown next.
    virtual bool ShowPageFromTable(int32_t page) = 0;
    virtual bool ShowGroupFromTable(int32_t group) = 0;
};
