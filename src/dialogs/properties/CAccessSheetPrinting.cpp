/*
 * Edits the station's print settings and lets the operator pick a printer for each of three uses
 * from the list an IPrinterList supplies. Load copies StationSettings into members, the check
 * boxes write to those members when toggled, and the combos are read only in Save, through
 * ChosenPrinter. Each combo has a list of printer numbers in _comboNumbers with matching indexes,
 * filled by FillPrinters and emptied by Save. A stored number the list lacks is kept while its use
 * stays ticked. Save writes the INI first and StationSettings after it.
 */
#include "dialogs/properties/CAccessSheetPrinting.h"

#include "app/station/StationSettings.h"
#include "connection/VariableRecords.h"
#include "dialogs/properties/IPrinterList.h"
#include "dialogs/properties/IProfileWriter.h"
#include "dialogs/properties/ISheetChoosers.h"
#include "dialogs/properties/SheetControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

namespace {

using namespace SheetControls;

// 256 name units take 512 bytes, so the number follows at 512 and the four-byte flag at 516; a
// record has to be at least 520 bytes long.
constexpr int kPrinterNameUnits = 256;
constexpr int kPrinterNumberOffset = 512;
constexpr int kPrinterFlagOffset = 516;

QString PrinterEntryName(const uint8_t* record, uint32_t number)
{
    // One zeroed unit more than the name field, so a name that fills all 256 units is still
    // terminated.
    char16_t name[kPrinterNameUnits + 1] = {};
    std::memcpy(name, record, sizeof(char16_t) * kPrinterNameUnits);
    const QString text = QString::fromStdU16String(std::u16string(name));
    if (!text.isEmpty())
        return text;
    // The number is padded to two digits: 3 gives "PRINTER:03 on Server", while 123 stays 123.
    return QStringLiteral("PRINTER:%1 on Server").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

CAccessSheetPrinting::CAccessSheetPrinting(const RequiredLevelTable& levels, StationSettings& settings,
                                           IPrinterList& printers, ISheetChoosers& choosers, QWidget* parent)
    : CAccessSheetPage(QStringLiteral("Printing"), kProtectedAction, levels, parent)
    , _settings(settings)
    , _printers(printers)
    , _choosers(choosers)
{}

void CAccessSheetPrinting::Load()
{
    const StationSettings& s = _settings;
    _allowPrint = s.allowPrint;
    _printBackground = s.printBackground;
    _allowDemandLog = s.allowDemandLog;
    _printerNumbers[kLinePages] = s.linePagesPrinterNr;
    _printerNumbers[kDemandLog] = s.dlogPrinterNr;
    _allowPrintBufferClear = s.allowPrintBufferClear;
    _printerNumbers[kClearBuffer] = s.clearBufferPrinterNr;
    _printNewAlarmBold = s.printNewAlarmBold;
    _printNewAlarmColor = s.printNewAlarmColor;
    _alarmColor = static_cast<uint32_t>(s.printAlarmColor);
}

void CAccessSheetPrinting::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    const auto check = [this](QWidget* parent, int id, const char* caption, int32_t& member) {
        QCheckBox* box = Check(parent, id, QString::fromUtf8(caption), member);
        // member refers to a field of the page, so the reference the handler captures stays valid
        // after this helper returns.
        connect(box, &QCheckBox::toggled, this, [this, &member](bool on) {
            member = on ? 1 : 0;
            ApplyRules();
        });
        return box;
    };
    const auto combo = [](QWidget* parent, int id) {
        auto* box = new QComboBox(parent);
        box->setObjectName(ControlName(id));
        return box;
    };

    auto* pages = new QGroupBox(QStringLiteral("Page Print Settings"), this);
    auto* pagesGrid = new QGridLayout(pages);
    layout->addWidget(pages);
    pagesGrid->addWidget(check(pages, 1119, "Use printing on this client", _allowPrint), 0, 0);
    pagesGrid->addWidget(Label(pages, 1130, QStringLiteral("Use Printer:")), 1, 0);
    _combos[kLinePages] = combo(pages, 1129);
    pagesGrid->addWidget(_combos[kLinePages], 1, 1);
    pagesGrid->addWidget(check(pages, 1120, "Print background (Applies for mimics only)", _printBackground), 2, 0);
    pagesGrid->addWidget(check(pages, 1126, "Use color at new Alarm line", _printNewAlarmColor), 3, 0);
    // Made before the colour button, which is handed the pointer.
    _swatch = Swatch(pages, 1264);
    pagesGrid->addWidget(ColourButton(pages, 1232, this, _choosers, _alarmColor, _swatch), 3, 1);
    pagesGrid->addWidget(_swatch, 3, 2);
    pagesGrid->addWidget(check(pages, 1127, "Use bold at new Alarm line", _printNewAlarmBold), 4, 0);

    auto* demand = new QGroupBox(QStringLiteral("Demand Log Settings"), this);
    auto* demandGrid = new QGridLayout(demand);
    layout->addWidget(demand);
    demandGrid->addWidget(check(demand, 1121, "Use demand log on this client", _allowDemandLog), 0, 0);
    demandGrid->addWidget(Label(demand, 1122, QStringLiteral("Use Printer:")), 1, 0);
    _combos[kDemandLog] = combo(demand, 1118);
    demandGrid->addWidget(_combos[kDemandLog], 1, 1);

    auto* buffer = new QGroupBox(QStringLiteral("Clear Printer Buffer Settings (Applies for WinPrint only)"), this);
    auto* bufferGrid = new QGridLayout(buffer);
    layout->addWidget(buffer);
    bufferGrid->addWidget(check(buffer, 1123, "Use clear alarm printer buffer on this client", _allowPrintBufferClear),
                          0, 0);
    bufferGrid->addWidget(Label(buffer, 1125, QStringLiteral("Use Printer:")), 1, 0);
    _combos[kClearBuffer] = combo(buffer, 1124);
    bufferGrid->addWidget(_combos[kClearBuffer], 1, 1);
    _printerNote = new QLabel(this);
    _printerNote->setObjectName(QStringLiteral("printerNote"));
    _printerNote->setWordWrap(true);
    // Hidden explicitly, so that showEvent does not show it along with the other children;
    // FillPrinters then decides.
    _printerNote->hide();
    layout->addWidget(_printerNote);
    layout->addStretch(1);

    // Set once all three combos exist. Until then ApplyRules returns at once and Save leaves the
    // combos alone, so this has to precede the ApplyRules call below.
    _initialised = true;
    FillPrinters();
    PaintSwatch(_swatch, _alarmColor);
    ApplyRules();
}

void CAccessSheetPrinting::FillPrinters()
{
    PrintersBlock block{};
    const bool listed = _printers.QueryPrinters(block);
    // A failed query counts as an empty list: whatever it left in the block is dropped, and
    // records numbered 0 are skipped below.
    if (!listed)
        block = PrintersBlock{};
    for (int i = 0; i < kPrinterRecords; ++i) {
        const uint8_t* record = block.data + static_cast<std::size_t>(i) * kPrinterRecordBytes;
        uint32_t number = 0;
        uint32_t flag = 0;
        std::memcpy(&number, record + kPrinterNumberOffset, sizeof number);
        std::memcpy(&flag, record + kPrinterFlagOffset, sizeof flag);
        if (number == 0)
            continue;
        const QString name = PrinterEntryName(record, number);
        const auto add = [&](Choice choice) {
            _combos[choice]->addItem(name);
            _comboNumbers[choice].push_back(static_cast<int32_t>(number));
        };
        // A record with a zero flag is offered for the demand log only. Given printer 3 with flag
        // 1 and printer 5 with flag 0, the demand log lists 3 and 5 and the other two combos list
        // 3, so a stored demand log printer 5 selects entry 1.
        if (flag != 0) {
            add(kLinePages);
            add(kClearBuffer);
        }
        add(kDemandLog);
    }
    bool missing = false;
    for (int choice = 0; choice < 3; ++choice) {
        // Stays -1 when the stored number is not listed, which also clears the first entry Qt made
        // current on its own.
        int selected = -1;
        for (std::size_t entry = 0; entry < _comboNumbers[choice].size(); ++entry) {
            if (_comboNumbers[choice][entry] == _printerNumbers[choice]) {
                selected = static_cast<int>(entry);
                break;
            }
        }
        _combos[choice]->setCurrentIndex(selected);
        missing = missing || (selected < 0 && _printerNumbers[choice] != kNoPrinter);
    }
    // A printer set stays set when the list cannot show it; the page says so.
    if (!listed) {
        _printerNote->setText(QStringLiteral(
            "The printer list could not be read from the IO server: the printers set are kept as they are."));
    } else if (missing) {
        _printerNote->setText(
            QStringLiteral("A printer set is not in the IO server's printer list now: it is kept as it is."));
    }
    _printerNote->setVisible(!listed || missing);
}

void CAccessSheetPrinting::ApplyRules()
{
    if (!_initialised)
        return;
    const bool print = IsChecked(this, 1119);
    for (int id : {1129, 1120, 1126, 1127, 1130})
        Enable(this, id, print);
    // With printing off the colour choice is unavailable even if 1126 is still ticked; the button
    // is disabled, the swatch hidden.
    const bool colour = print && IsChecked(this, 1126);
    Enable(this, 1232, colour);
    Show(this, 1264, colour);
    Enable(this, 1118, IsChecked(this, 1121));
    Enable(this, 1122, IsChecked(this, 1121));
    Enable(this, 1124, IsChecked(this, 1123));
    Enable(this, 1125, IsChecked(this, 1123));
}

// Needs the combos, so Save calls it only after BuildControls. An unticked use gives kNoPrinter
// whatever the combo shows. With no entry selected, or an index beyond the number list, the stored
// number is returned, which is how a printer missing from the list survives a save.
int32_t CAccessSheetPrinting::ChosenPrinter(Choice choice) const
{
    const int32_t allowed = choice == kLinePages ? _allowPrint
        : choice == kDemandLog                   ? _allowDemandLog
                                                 : _allowPrintBufferClear;
    const int entry = _combos[choice]->currentIndex();
    if (allowed == 0)
        return kNoPrinter;
    if (entry < 0 || static_cast<std::size_t>(entry) >= _comboNumbers[choice].size())
        return _printerNumbers[choice];
    return _comboNumbers[choice][static_cast<std::size_t>(entry)];
}

void CAccessSheetPrinting::Save(IProfileWriter& ini)
{
    if (IsEditable()) {
        // On a page that was never shown the numbers from Load are written back unchanged.
        if (_initialised) {
            for (const Choice choice : {kLinePages, kDemandLog, kClearBuffer})
                _printerNumbers[choice] = ChosenPrinter(choice);
        }
        ini.WriteProfileInt("Permissions", "ALLOWPRINT", _allowPrint);
        ini.WriteProfileInt("Settings", "LINEPAGESPRINTERNR", _printerNumbers[kLinePages]);
        ini.WriteProfileInt("Settings", "DLOGPRINTERNR", _printerNumbers[kDemandLog]);
        ini.WriteProfileInt("Permissions", "ALLOWDEMANDLOG", _allowDemandLog);
        ini.WriteProfileInt("Settings", "PRINTBACKGROUND", _printBackground);
        ini.WriteProfileInt("Permissions", "ALLOWPRINTBUFFERCLEAR", _allowPrintBufferClear);
        ini.WriteProfileInt("Settings", "CLEARBUFFERPRINTERNR", _printerNumbers[kClearBuffer]);
        ini.WriteProfileInt("Settings", "PRINTNEWALARMBOLD", _printNewAlarmBold);
        ini.WriteProfileInt("Settings", "PRINTNEWALARMCOLOR", _printNewAlarmColor);
        // The cast keeps the bits, and Load casts back: 0xFF0000FF is written as -16776961 and
        // read as the same colour.
        ini.WriteProfileInt("Settings", "PRINTLALARMCOLOR", static_cast<int32_t>(_alarmColor));
        StationSettings& s = _settings;
        s.allowPrint = _allowPrint;
        s.linePagesPrinterNr = _printerNumbers[kLinePages];
        s.dlogPrinterNr = _printerNumbers[kDemandLog];
        s.allowDemandLog = _allowDemandLog;
        s.printBackground = _printBackground;
        s.allowPrintBufferClear = _allowPrintBufferClear;
        s.clearBufferPrinterNr = _printerNumbers[kClearBuffer];
        s.printNewAlarmBold = _printNewAlarmBold;
        s.printNewAlarmColor = _printNewAlarmColor;
        s.printAlarmColor = static_cast<int>(_alarmColor);
    }
    // Done on a read-only page too. The combos keep their entries, and ChosenPrinter then falls
    // back to the stored numbers.
    for (std::vector<int32_t>& numbers : _comboNumbers)
        numbers.clear();
}
