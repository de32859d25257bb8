#pragma once

#include "dialogs/properties/CAccessSheetPage.h"

#include <array>
#include <optional>
#include <string>

class IDimmingPageActions;
class ISheetChoosers;
class QLineEdit;
class QSlider;
struct StationSettings;

namespace platform {
class IMessageBox;
}

// "Dimming": the colour offsets of the six dimming schemes in a primary
// and an alternate set, which schemes are used, backlight and its sounds,
// the dimming channel and colour-table dimming. Always saves; colour
// changes ask for a restart. GUI thread.
class CAccessSheetDimming final : public CAccessSheetPage {
public:
    static constexpr int32_t kProtectedAction = 10;
    static constexpr int kRowCount = 6;
    static constexpr int kColorLength = 4;
    static constexpr int kChannelLength = 6;
    static constexpr int32_t kColorLow = -100;
    static constexpr int32_t kColorHigh = 100;
    static constexpr int32_t kChannelLow = 0;
    static constexpr int32_t kChannelHigh = 119999;
    static constexpr std::u16string_view kRestartNotice
        = u"The Zentavial needs to be restarted\nto activate the change(s) done in the Dimming!.";

    // Red, green and blue offsets as typed, and the backlight-off flag.
    struct ColorRecord {
        QString red;
        QString green;
        QString blue;
        int32_t backlightOff = 0;
        bool operator==(const ColorRecord&) const = default;
    };

    // profile: where the colour records are read from.
    CAccessSheetDimming(const RequiredLevelTable& levels, StationSettings& settings, IProfileWriter& profile,
                        IDimmingPageActions& actions, ISheetChoosers& choosers, platform::IMessageBox& messageBox,
                        QWidget* parent = nullptr);

    void Load() override;
    void Save(IProfileWriter& ini) override;
    void ShowSaveNotices() override;
    void ResetToDefaults();

    // A record from [Settings]: "red,green,blue,flag"; an empty value leaves
    // the record as it was, and so does a read that failed (false).
    static bool ReadRecord(IProfileWriter& profile, ColorRecord& record, std::string_view key);
    bool ShowsAlternateSet() const { return _shownAlternate; }

protected:
    void BuildControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ColorRecord& Shown(int row) { return _records[static_cast<std::size_t>(row + (_shownAlternate ? kRowCount : 0))]; }
    ColorRecord& ShownAccepted(int row)
    {
        return _accepted[static_cast<std::size_t>(row + (_shownAlternate ? kRowCount : 0))];
    }
    // False when the value was refused and the previous one came back.
    bool CheckRange(QString& text, QString& accepted, QLineEdit* edit, int32_t low, int32_t high);
    void SelectRow(int row);
    void SetSliders(const ColorRecord& record);
    void ShowColorEdits();
    void OnSlider(int component, int position);
    void ChooseWave(bool off);
    void ReadOnClose();

    StationSettings& _settings;
    IProfileWriter& _profile;
    IDimmingPageActions& _actions;
    ISheetChoosers& _choosers;
    platform::IMessageBox& _messageBox;

    std::array<ColorRecord, 2 * kRowCount> _records;
    std::array<ColorRecord, 2 * kRowCount> _accepted;
    // Records the INI could not give, as they stood then: left unwritten
    // unless the operator changed them.
    std::array<std::optional<ColorRecord>, 2 * kRowCount> _unread;
    std::array<int32_t, kRowCount> _useFlags{};
    int32_t _changeSysColors = 0;
    int32_t _changeDimmingMultipleClient = 0;
    int32_t _useMimicColorTable = 0;
    int32_t _defaultColorSchema = 1;
    int32_t _loadedColorSchema = 1;
    bool _shownAlternate = false;
    QString _channel;
    QString _acceptedChannel;
    std::string _waveOff;
    std::string _waveOn;
    int _selectedRow = 0;
    bool _restart = false;
    bool _noticePending = false;
    std::array<QSlider*, 3> _sliders{};
    std::array<std::array<QLineEdit*, 3>, kRowCount> _colorEdits{};
    QLineEdit* _channelEdit = nullptr;
};
