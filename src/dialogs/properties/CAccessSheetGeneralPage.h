#pragma once

#include "dialogs/properties/CAccessSheetPage.h"

#include <array>
#include <cstdint>

class QCheckBox;
struct StationSettings;

// "General Page Permissions": which entries the General page menu offers on
// this station. GUI thread.
class CAccessSheetGeneralPage : public CAccessSheetPage {
public:
    static constexpr int32_t kProtectedAction = 17;
    static constexpr std::size_t kEntryCount = 16;
    // In the order of the keys and of the application's flags.
    static constexpr std::array<int32_t, kEntryCount> kEntryIds{1000, 1001, 1002, 1003, 1012, 1011, 1013, 1014,
                                                                1015, 1004, 1005, 1006, 1007, 1008, 1009, 1010};

    CAccessSheetGeneralPage(const RequiredLevelTable& levels, StationSettings& settings, QWidget* parent = nullptr);

    void Load() override;
    void Save(IProfileWriter& ini) override;
    bool Validate() override;

protected:
    void BuildControls() override;
    void showEvent(QShowEvent* event) override;

private:
    // The sub-entries follow the first entry's check.
    void ApplySubEntryRule();

    StationSettings& _settings;
    std::array<int, kEntryCount> _flags{};
    std::array<QCheckBox*, kEntryCount> _boxes{};
};
