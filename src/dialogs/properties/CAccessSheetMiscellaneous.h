#pragma once

#include "SystemUtilities/IniFileIo.h"
#include "dialogs/properties/CAccessSheetPage.h"

#include <array>
#include <cstdint>
#include <filesystem>

class IAboutBox;
class IIconButtonDialog;
class IMiscellaneousServices;
class ITimeZoneSystem;
class ISheetChoosers;
class QCheckBox;
class QComboBox;
class QLineEdit;
struct StationSettings;
namespace platform {
class IMessageBox;
}

// "Miscellaneous": time synchronisation and the start time zone, the local
// horn's wave file, quitting, the free configurable icon button, key
// assignment, the menu font, the shutdown and user-interaction channels, the
// application number and title and the channels that activate a mimic.
// GUI thread.
class CAccessSheetMiscellaneous : public CAccessSheetPage {
public:
    static constexpr int32_t kProtectedAction = 12;
    static constexpr int32_t kTimeZoneCombo = 1275;
    static constexpr int32_t kWaveFileEdit = 1082;
    static constexpr int32_t kSoundButton = 1079;
    static constexpr int32_t kAboutButton = 1113;
    static constexpr int32_t kConfigureIconButton = 1114;
    static constexpr int32_t kTitleEdit = 1141;
    static constexpr int kTitleMaxLength = 40;
    static constexpr const char* kTitleRestartNotice
        = "The Zentavial needs to be restarted\nto activate the change done in the Zentavial Application Title!.";

    // The check boxes, in the order of the page's members.
    enum Check : std::size_t {
        kTimeSync,
        kTimeZoneSync,
        kNotifyDateTimeChange,
        kUpdateTime,
        kOperateLocalHorn,
        kExitOnFKey,
        kUseExtraIconButton,
        kUsePasswordExtraIcon,
        kUseKeyAssignAlways,
        kChangeSystemMenuFont,
        kUserActionOnly,
        kUserActionKeys,
        kUserActionMouse,
        kCheckCount
    };
    static constexpr std::array<int32_t, kCheckCount> kCheckIds{1105, 1106, 1176, 1274, 1115, 1107, 1130,
                                                                1128, 1135, 1132, 1150, 1151, 1152};
    // Shutdown, user interaction, application number, mimic status, mimic
    // number, minimum reactivation time.
    static constexpr std::size_t kNumberCount = 6;
    static constexpr std::array<int32_t, kNumberCount> kNumberEdits{1134, 1137, 1139, 1145, 1143, 1147};

    struct Services {
        IMiscellaneousServices& program;
        // TIMEZONE.ini lies in timeZoneFolder.
        ITimeZoneSystem& timeZoneSystem;
        std::filesystem::path timeZoneFolder;
        platform::IMessageBox& messageBox;
        // The wave file's file-open dialog.
        ISheetChoosers& choosers;
        IAboutBox& about;
        IIconButtonDialog& iconButton;
        // How TIMEZONE.ini is read.
        const IniFileIo& timeZoneIo = IniFileIo::System();
    };

    CAccessSheetMiscellaneous(const RequiredLevelTable& levels, StationSettings& settings, Services services,
                              QWidget* parent = nullptr);

    void Load() override;
    void Save(IProfileWriter& ini) override;
    void ShowSaveNotices() override;
    bool Validate() override;

    // 0 none, 1 standard time, 2 daylight time.
    int64_t StartupTimeZoneChoice() const { return _startupTzId; }

protected:
    void BuildControls() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyEnableRules();
    void ShowTimeZoneChoice();
    void OnSound();

    StationSettings& _settings;
    Services _services;
    std::array<int, kCheckCount> _checks{};
    std::array<QString, kNumberCount> _numbers;
    QString _title;
    bool _noticePending = false;
    QString _waveFilePath;
    int64_t _startupTzId = 0;
    // TIMEZONE.ini was read: its two settings are shown and saved.
    bool _timeZoneRead = false;

    std::array<QCheckBox*, kCheckCount> _boxes{};
    std::array<QLineEdit*, kNumberCount> _numberEdits{};
    QLineEdit* _titleEdit = nullptr;
    QLineEdit* _waveFileEdit = nullptr;
    QComboBox* _timeZone = nullptr;
};
