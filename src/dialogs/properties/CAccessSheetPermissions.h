#pragma once

#include "dialogs/properties/CAccessSheetPage.h"

#include <array>
#include <string>
#include <vector>

class QComboBox;
struct StationSettings;

// "Permissions": what the operator on this station may do, with the lock
// channels of those permissions, and the engineers' EAS page calls. Saves
// only while editable. GUI thread.
namespace platform {
class IMessageBox;
}

class CAccessSheetPermissions final : public CAccessSheetPage {
public:
    static constexpr int32_t kProtectedAction = 14;
    static constexpr int kChannelLength = 6;
    static constexpr int kSecondsLength = 3;
    static constexpr int32_t kCallFromNone = 8;
    static constexpr int32_t kLevelNone = 100;
    static constexpr int kStationCount = 8;
    static constexpr int kStationNameLength = 21;
    static constexpr int kHornRows = 4;

    // What the page shows besides the settings: the text of "None"
    // (application text 10426) and the EAS stations' names. The horn rows
    // are those of the installation's global horns the settings name.
    struct Sources {
        std::u16string noneText = u"None";
        std::array<std::u16string, kStationCount> stationNames;
    };

    // messageBox tells the operator of an edit over its length; it must
    // outlive the page.
    CAccessSheetPermissions(const RequiredLevelTable& levels, StationSettings& settings, Sources sources,
                            platform::IMessageBox& messageBox, QWidget* parent = nullptr);

    void Load() override;
    void Save(IProfileWriter& ini) override;
    // An edit over its length (6 for channels, 3 for the two valid times)
    // keeps the sheet on the page.
    bool Validate() override;

    int32_t LevelEas() const { return _levelEas; }
    int32_t CallFrom() const { return _callFrom; }

protected:
    void BuildControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Value {
        int id = 0;
        QString text; // the edits' text; the check boxes' and combos' value is in flag
        int32_t flag = 0;
    };

    Value& ValueOf(int id);
    void WriteValue(IProfileWriter& ini, int id);
    void CopyValue(int id);
    void ApplyRules();
    void ApplyHornRows();
    void ShowLevel();
    void ShowFunction();
    void FillCallFrom();
    void OnLevelText(const QString& text);
    void OnFunctionChosen(const QString& text);
    void OnCallFromChosen(const QString& text);

    StationSettings& _settings;
    Sources _sources;
    platform::IMessageBox& _messageBox;
    std::vector<Value> _values;
    int32_t _levelEas = kLevelNone;
    int32_t _selFunction = 2;
    int32_t _callFrom = kCallFromNone;
    QComboBox* _level = nullptr;
    QComboBox* _function = nullptr;
    QComboBox* _callFromCombo = nullptr;
};
