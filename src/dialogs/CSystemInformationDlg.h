#pragma once

#include "dialogs/CMessage.h"

#include <QDialog>
#include <QRect>
#include <QTimer>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

class CComputer;
class CServerControl;
class IDialogStation;
class IMessageTexts;
class IPasswordPrompt;
class ISystemInformationServices;
class QAbstractButton;

// "System Information": for Server_1, Server_2 and Server_L their activity,
// name, status, fieldbus and remote-data health and the counts of missing
// peripherals, refreshed every 6 x REFRESHTIME; an authorised operator makes
// one main server active or returns both to redundant operation. One
// instance per main window: closing hides it, the next opening asks the
// password again. GUI thread.
class CSystemInformationDlg : public QDialog {
public:
    static constexpr int32_t kDialogId = 324;
    static constexpr int32_t kPasswordAction = 0;
    static constexpr int kRefreshFactor = 6;
    static constexpr int kToolTipDurationMs = 32767;
    static constexpr int kColorPairCount = 26;

    // Control identifiers, one row per server: Server_1, Server_2, Server_L.
    static constexpr int32_t kClose = 1;
    static constexpr std::array<int32_t, 3> kRowHeading{1216, 1217, 1230};
    static constexpr std::array<int32_t, 3> kActivity{1215, 1256, 1212};
    static constexpr std::array<int32_t, 3> kName{1219, 1220, 1224};
    static constexpr std::array<int32_t, 3> kServerStatus{1222, 1223, 1225};
    static constexpr std::array<int32_t, 3> kFieldbusStatus{1228, 1229, 1231};
    static constexpr std::array<int32_t, 3> kRemoteDataStatus{1240, 1241, 1260};
    static constexpr std::array<int32_t, 3> kNotAvailableBoards{1243, 1244, 1248};
    static constexpr std::array<int32_t, 3> kNotAvailablePanels{1246, 1247, 1258};
    static constexpr std::array<int32_t, 3> kNotHealthyRds{1307, 1308, 1309};
    static constexpr std::array<int32_t, 3> kSwitch{1250, 1251, 1259};
    static constexpr int32_t kRedundant = 1249;
    static constexpr int32_t kPreferMain = 1262;
    static constexpr int32_t kPreferBackup = 1263;

    // Status types of the texts and their colours.
    enum StatusType : int32_t {
        kHealthy = 1,
        kNotHealthy = 2,
        kUnavailable = 3,
        kNone = 4,
        kActive = 6,
        kStandby = 7,
        kSyncAlarms = 8,
        kMdbError = 9,
    };

    // Every service must outlive the dialog; texts and password may be null
    // (built-in texts; nothing is confirmed).
    CSystemInformationDlg(ISystemInformationServices& services, const IDialogStation& station,
                          const IMessageTexts* texts, IPasswordPrompt* password, QWidget* parent = nullptr);
    ~CSystemInformationDlg() override;

    // Raised when open; otherwise opened after the password of protected
    // action 0 (a refusal says nothing).
    void ShowSystemInformationDialog(QWidget* parent);
    bool IsOpen() const { return _open; }

    QWidget* Control(int32_t id) const;
    QString ControlText(int32_t id) const;
    // The colour type the control's text is drawn with.
    int32_t ColorType(int32_t id) const;
    // The timer's work: a full refresh, the texts again after a language change.
    void OnTimer();
    // 0 while closed.
    int TimerIntervalMs() const { return _timer.isActive() ? _timer.interval() : 0; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();
    void MakeControls();
    void ApplyFonts();
    void ApplyTexts();
    void CreateToolTips();
    void FullRefresh();
    void UpdateActivityRow(std::size_t row, CServerControl* control, bool redundant, bool enabled);
    void UpdateDetails(std::size_t row, CServerControl* control);
    void SetStatusText(int32_t id, int32_t type, int32_t colorType);
    void SetText(int32_t id, const std::u16string& text);
    void SetColor(int32_t id, int32_t colorType);
    void ApplyColor(int32_t id);
    uint32_t ColorOf(int32_t colorType) const;
    std::u16string StatusWord(int32_t type);
    void OnSwitch(std::size_t row);
    void OnRedundant();
    void OnPreferred(int32_t server);
    void OnCloseButton();
    void CloseWindow();
    QAbstractButton* Button(int32_t id) const;

    ISystemInformationServices& _services;
    const IDialogStation& _station;
    IPasswordPrompt* _password;
    CMessage _message;
    bool _open = false;
    QRect _rect;
    bool _toolTipsMade = false;
    std::array<std::string, 3> _fieldbusTexts;
    std::array<std::string, 3> _remoteDataTexts;
    std::array<std::pair<int32_t, int32_t>, kColorPairCount> _colors{};
    std::map<int32_t, QWidget*> _controls;
    // The computer of a slot without one: no name.
    std::unique_ptr<CComputer> _noComputer;
    QTimer _timer;
};
