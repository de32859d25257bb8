#pragma once

#include "dialogs/properties/CAccessSheetPage.h"

#include <string>

class IShowPageActions;
class ISheetChoosers;
class QLabel;
class QLineEdit;
struct StationSettings;

namespace platform {
class IMessageBox;
}

// "Show": tooltips, the download window, the screen saver, the alarm
// pop-up, channel naming, page and pick-action times, button bars on
// full-screen pages, mimic enhancement, the carousel, the alarm pages, the
// bottom alarm lines and the splash colour. Saves nothing when it was shown
// read-only. GUI thread.
class CAccessSheetShow final : public CAccessSheetPage {
public:
    static constexpr int32_t kProtectedAction = 13;
    static constexpr int kFileNameLength = 255;

    CAccessSheetShow(const RequiredLevelTable& levels, StationSettings& settings, IShowPageActions& actions,
                     ISheetChoosers& choosers, platform::IMessageBox& messageBox, QWidget* parent = nullptr);

    void Load() override;
    void Save(IProfileWriter& ini) override;
    bool Validate() override;

protected:
    void BuildControls() override;

private:
    QLineEdit* NumberEdit(int id, int spinId, int32_t value, int low, int high);
    void ApplyAlarmPageRule();
    void ApplyTagNameRule();
    void ApplyEnableRules();
    void ReadOnClose();

    StationSettings& _settings;
    IShowPageActions& _actions;
    ISheetChoosers& _choosers;
    platform::IMessageBox& _messageBox;

    int32_t _showTooltips = 0;
    int32_t _showDownloadStatus = 0;
    int32_t _useScreenSaver = 0;
    int32_t _enableAlarmPopup = 0;
    int32_t _tagNameMode = 0;
    int32_t _remindPageSec = 0;
    int32_t _usePickActionTimer = 0;
    int32_t _pickActionTimerSec = 0;
    int32_t _useButtomBarsOnFsm = 0;
    int32_t _useButtomBarsOnFsmTimer = 0;
    int32_t _enhanceMimicView = 0;
    int32_t _minimumEnhancePixels = 0;
    std::string _easMimicFileName;
    int32_t _refreshTimeCarousel = 0;
    int32_t _enableAlarmPage = 0;
    int32_t _enableAlarmPageSort = 0;
    int32_t _defaultAlarmPage = 0;
    int32_t _defaultAlarmPageSort = 0;
    // 0: unsorted, 1: sorted on report type.
    int32_t _defaultAlarmPageKind = 1;
    int32_t _maxLinesLastAlarm = 1;
    uint32_t _splashColor = 0;
    QLabel* _swatch = nullptr;
};
