#pragma once

#include "dialogs/properties/CAccessSheetPage.h"

#include <array>
#include <vector>

class IPrinterList;
class ISheetChoosers;
class QComboBox;
class QLabel;
struct StationSettings;

// "Printing": page printing, the demand log and clearing the alarm
// printer's buffer, each with a printer of the IO server's list. Saves only
// while editable. GUI thread.
class CAccessSheetPrinting final : public CAccessSheetPage {
public:
    static constexpr int32_t kProtectedAction = 15;
    static constexpr int kPrinterRecords = 16;
    static constexpr int kPrinterRecordBytes = 520;
    static constexpr int32_t kNoPrinter = -1;

    CAccessSheetPrinting(const RequiredLevelTable& levels, StationSettings& settings, IPrinterList& printers,
                         ISheetChoosers& choosers, QWidget* parent = nullptr);

    void Load() override;
    void Save(IProfileWriter& ini) override;

protected:
    void BuildControls() override;

private:
    // The three printer choices: page printing, demand log, buffer clearing.
    enum Choice { kLinePages = 0, kDemandLog = 1, kClearBuffer = 2 };

    void FillPrinters();
    void ApplyRules();
    int32_t ChosenPrinter(Choice choice) const;

    StationSettings& _settings;
    IPrinterList& _printers;
    ISheetChoosers& _choosers;
    int32_t _allowPrint = 0;
    int32_t _printBackground = 0;
    int32_t _allowDemandLog = 0;
    int32_t _allowPrintBufferClear = 0;
    int32_t _printNewAlarmBold = 0;
    int32_t _printNewAlarmColor = 0;
    uint32_t _alarmColor = 0;
    std::array<int32_t, 3> _printerNumbers{};
    std::array<QComboBox*, 3> _combos{};
    // The printer number behind each entry of the combos.
    std::array<std::vector<int32_t>, 3> _comboNumbers;
    bool _initialised = false;
    QLabel* _swatch = nullptr;
    // Says why a printer set is kept though its list does not show it.
    QLabel* _printerNote = nullptr;
};
