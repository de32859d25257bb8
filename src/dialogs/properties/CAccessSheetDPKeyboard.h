#pragma once

#include "app/DpKeyboardPlugin.h"
#include "dialogs/properties/CAccessSheetPage.h"

#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;
struct StationSettings;

// "DP Keyboard Configuration": the desk keyboard's channels (axes, inputs
// and outputs, life check, buzzer, dimming, 17 buttons with set values and
// LEDs) and the calibration of its three axes from the plug-in's raw
// values. GUI thread.
class CAccessSheetDPKeyboard : public CAccessSheetPage {
public:
    static constexpr int32_t kProtectedAction = 18;
    static constexpr int32_t kUseCheck = 1367;
    static constexpr int32_t kDoCalibrate = 1454;
    static constexpr int32_t kStartButton = 1232;
    static constexpr int32_t kSaveButton = 1233;
    static constexpr int32_t kDeadBandEdit = 1473;
    static constexpr std::size_t kButtonRows = 17;
    static constexpr std::size_t kLedRows = 10;
    static constexpr std::array<int32_t, kButtonRows> kButtonEdits{1376, 1377, 1378, 1379, 1380, 1381, 1382, 1383, 1384,
                                                                   1385, 1386, 1387, 1400, 1402, 1404, 1406, 1408};
    static constexpr std::array<int32_t, kButtonRows> kSetValueEdits{
        1435, 1436, 1437, 1438, 1439, 1441, 1442, 1443, 1444, 1445, 1447, 1448, 1449, 1450, 1451, 1452, 1453};
    static constexpr std::array<int32_t, kLedRows> kLedEdits{1409, 1410, 1411, 1412, 1413,
                                                             1414, 1415, 1416, 1417, 1418};
    // Current raw X, Y, Z; minimum and maximum X, Y, Z; mid X, Y, Z.
    static constexpr std::array<int32_t, 3> kValueEdits{1464, 1465, 1466};
    static constexpr std::array<int32_t, 6> kMinMaxEdits{1456, 1457, 1458, 1459, 1460, 1468};
    static constexpr std::array<int32_t, 3> kMidEdits{1469, 1470, 1471};
    // The plug-in's raw X, Y and Z inputs.
    static constexpr int32_t kFirstAxisInput = 3;
    static constexpr int kCalibrationTimerMs = 150;
    static constexpr int32_t kStartMinimum = 1000;
    static constexpr int32_t kStartMaximum = -1000;

    // The page's copy of the application's desk-keyboard block.
    struct Block {
        int32_t use = 0;
        DpKeyboardPlugin::ChannelSet channels;
        // X1, X2, Y1, Y2, Z1, Z2: minimum and maximum raw value of each axis.
        std::array<int32_t, 6> calibration{};
        std::array<int32_t, 3> nullPosition{};
        int32_t deadBand = 0;
    };

    // plugin may be null: no inputs are read and nothing is loaded.
    CAccessSheetDPKeyboard(const RequiredLevelTable& levels, StationSettings& settings, DpKeyboardPlugin* plugin,
                           QWidget* parent = nullptr);

    void Load() override;
    void Save(IProfileWriter& ini) override;

    const Block& Copy() const { return _copy; }
    bool IsCalibrated() const { return _calibrated; }
    bool IsCalibrationTimerRunning() const;
    // One tick of the calibration timer: the raw axis values, and while the
    // calibration runs, the new minima and maxima.
    void OnCalibrationTimer();

protected:
    void BuildControls() override;
    void showEvent(QShowEvent* event) override;

private:
    // Application values -> controls; the change notifications refresh the copy.
    void Fill();
    void ApplyUseRule();
    void OnDoCalibrate();
    void OnStart();
    void OnSaveMids();
    void KeepUnsampledLimits();
    void HideCalibrationControls();
    void ReadAxes(std::array<int32_t, 3>& values);
    QLineEdit* AddEdit(QWidget* parent, int32_t id, int32_t* value);

    StationSettings& _settings;
    DpKeyboardPlugin* _plugin;
    Block _copy;
    int _useChecked = 0;
    bool _calibrated = false;
    // The channel set came from the INI (or a save): only then is it shown and written.
    bool _channelsRead = false;
    bool _calibrationStarted = false;
    // Per axis since Start: a value was read; the limits before Start, which
    // an axis that gave none keeps.
    std::array<bool, 3> _sampled{};
    std::array<int32_t, 6> _limitsBeforeStart{};
    std::array<int32_t, 3> _raw{};

    QCheckBox* _use = nullptr;
    QCheckBox* _doCalibrate = nullptr;
    QPushButton* _start = nullptr;
    QTimer* _timer = nullptr;
    QGroupBox* _buttons = nullptr;
    std::array<QLineEdit*, 3> _axisEdits{};
    std::array<QLineEdit*, 3> _valueEdits{};
    std::array<QLineEdit*, 6> _minMaxEdits{};
    std::array<QLineEdit*, 3> _midEdits{};
    QLineEdit* _deadBand = nullptr;
    // The other channel edits with their labels, hidden while calibrating.
    std::vector<QWidget*> _otherChannels;
    std::vector<QLineEdit*> _otherChannelEdits;
    std::vector<QLineEdit*> _buttonPartEdits;
    std::vector<QWidget*> _calibrationControls;
};
