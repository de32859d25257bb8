#pragma once

#include "dialogs/properties/CAccessSheetPage.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QLineEdit;
struct StationSettings;

// "Joystick Configuration": the channels of the game controller's axes,
// sliders and buttons. GUI thread.
class CAccessSheetJoystick : public CAccessSheetPage {
public:
    static constexpr int32_t kProtectedAction = 16;
    static constexpr int32_t kUseCheck = 1340;
    // Use flag, nine axis channels, twelve button channels.
    static constexpr std::size_t kValueCount = 22;
    static constexpr std::size_t kAxisCount = 9;
    static constexpr std::size_t kButtonCount = 12;
    static constexpr std::array<int32_t, kAxisCount> kAxisEdits{1342, 1136, 1138, 1368, 1140, 1142, 1370, 1144, 1146};
    static constexpr int32_t kFirstButtonEdit = 1344;

    CAccessSheetJoystick(const RequiredLevelTable& levels, StationSettings& settings, QWidget* parent = nullptr);

    void Load() override;
    void Save(IProfileWriter& ini) override;

protected:
    void BuildControls() override;

private:
    void ApplyUseRule();

    StationSettings& _settings;
    std::array<int32_t, kValueCount> _values{};
    int _useChecked = 0;
    QCheckBox* _use = nullptr;
    // Axis edits, then button edits: value index - 1.
    std::array<QLineEdit*, kValueCount - 1> _edits{};
};
