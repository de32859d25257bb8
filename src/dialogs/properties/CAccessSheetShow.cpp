/*
 * Keeps a working copy of the Show options between StationSettings and the page's controls. Load
 * fills the fields, BuildControls makes the controls from them, and Save writes the fields to the
 * INI and then back to StationSettings. Some controls update their field on each change; others
 * are read only by ReadOnClose at the start of Save. Controls are looked up by number through
 * Find, so the numbers tie the build, rule and check code together. Load must come before
 * BuildControls, and Validate before Save, because Save does not check the page-remember and
 * carousel times itself.
 */
#include "dialogs/properties/CAccessSheetShow.h"

#include "app/station/StationSettings.h"
#include "dialogs/properties/IProfileWriter.h"
#include "dialogs/properties/ISheetChoosers.h"
#include "dialogs/properties/IShowPageActions.h"
#include "dialogs/properties/PageChannelEdits.h"
#include "dialogs/properties/SheetControls.h"
#include "dialogs/properties/SheetSpinButton.h"
#include "platform/IMessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace SheetControls;

// Both the integer keys and the file name key go to this section.
constexpr const char* kShowSection = "Settings";

// An edit's control number with its bounds; both bounds are themselves allowed values.
struct ShowNumberRange {
    int id;
    int low;
    int high;
};
// Checked when the page is left or OK is pressed.
constexpr ShowNumberRange kShowValidated[] = {{1083, 0, 300}, {1084, 2, 100}, {1339, 1, 4}};
// Clamped while typed.
constexpr ShowNumberRange kShowClampedButtonBars = {1508, 0, 3000};
// These bounds stand again in the NumberEdit and ReadOnClose calls for 1505 and 1508, so a change
// has to be made in all of these places.
constexpr ShowNumberRange kShowClampedPickAction = {1505, 0, 300};

} // namespace

// Keeps references only, so the settings and services must outlive the page. The option fields
// hold their defaults until Load runs.
CAccessSheetShow::CAccessSheetShow(const RequiredLevelTable& levels, StationSettings& settings,
                                   IShowPageActions& actions, ISheetChoosers& choosers,
                                   platform::IMessageBox& messageBox, QWidget* parent)
    : CAccessSheetPage(QStringLiteral("Show"), kProtectedAction, levels, parent)
    , _settings(settings)
    , _actions(actions)
    , _choosers(choosers)
    , _messageBox(messageBox)
{}

// Takes the snapshot that BuildControls uses for the initial state of the controls. An option
// added here also needs its place in both halves of Save.
void CAccessSheetShow::Load()
{
    const StationSettings& s = _settings;
    _showTooltips = s.showChannelTooltips;
    _showDownloadStatus = s.showDownloadStatus;
    _useScreenSaver = s.useScreenSaver;
    _enableAlarmPopup = s.enableAlarmPopup;
    _tagNameMode = s.displayTagNameChannelNrMode;
    _remindPageSec = s.remindPageSec;
    _usePickActionTimer = s.usePickActionTimer;
    _pickActionTimerSec = s.pickActionTimerSec;
    _useButtomBarsOnFsm = s.useButtomBarsOnFsm;
    _useButtomBarsOnFsmTimer = s.useButtomBarsOnFsmTimer;
    _enhanceMimicView = s.enhanceMimicView;
    _minimumEnhancePixels = s.minimumEnhancePixels;
    _easMimicFileName = s.easMimicFileName;
    _refreshTimeCarousel = s.refreshTimeCarousel;
    _enableAlarmPage = s.enableAlarmPage;
    _enableAlarmPageSort = s.enableAlarmPageSort;
    _defaultAlarmPage = s.defaultAlarmPage;
    _defaultAlarmPageSort = s.defaultAlarmPageSort;
    _maxLinesLastAlarm = s.maxLinesLastAlarm;
    _splashColor = static_cast<uint32_t>(s.splashBackgroundColor);
    // The sorted page wins when both defaults are stored as set. With neither set the kind keeps
    // its earlier value, which starts as 1.
    if (_defaultAlarmPageSort != 0)
        _defaultAlarmPageKind = 1;
    else if (_defaultAlarmPage != 0)
        _defaultAlarmPageKind = 0;
}

// Pairs a digits edit with a spin button of the same bounds. Only the edit is returned; the caller
// gets the spin button through Find with spinId.
QLineEdit* CAccessSheetShow::NumberEdit(int id, int spinId, int32_t value, int low, int high)
{
    QLineEdit* edit = DigitsEdit(this, id, QString::number(value), 0);
    new SheetSpinButton(this, spinId, edit, low, high);
    return edit;
}

// Builds the groups from top to bottom, then connects the handlers that need finished controls,
// and applies the three rules last because they look controls up by number.
void CAccessSheetShow::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    // Puts the widgets of one grid line into columns 0, 1, 2 and so on, in list order.
    const auto row = [](QGridLayout* grid, int line, std::initializer_list<QWidget*> widgets) {
        int column = 0;
        for (QWidget* widget : widgets)
            grid->addWidget(widget, line, column++);
    };
    // The handler's capture refers to the page's own field, not to the parameter, so it stays
    // valid after this helper returns. The field follows each toggle as 0 or 1.
    const auto check = [this](QWidget* parent, int id, const char* caption, int32_t& member) {
        QCheckBox* box = Check(parent, id, QString::fromUtf8(caption), member);
        connect(box, &QCheckBox::toggled, this, [&member](bool on) { member = on ? 1 : 0; });
        return box;
    };

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* generalGrid = new QGridLayout(general);
    layout->addWidget(general);
    row(generalGrid, 0, {check(general, 1109, "Channel Tooltips", _showTooltips)});
    row(generalGrid, 1, {check(general, 1110, "Downloadstatus window", _showDownloadStatus)});
    row(generalGrid, 2, {check(general, 1111, "Windows Screen Saver", _useScreenSaver)});
    row(generalGrid, 3,
        {check(general, 1112, "Enable Alarm Popup Message (only at overlapped programs)", _enableAlarmPopup)});
    const std::pair<int, const char*> tagModes[]
        = {{1180, "Display TagName"}, {1181, "Display ChannelNr"}, {1182, "Display TagName and ChannelNr"}};
    int mode = 0;
    for (const auto& [id, caption] : tagModes) {
        QRadioButton* radio = Radio(general, id, QString::fromUtf8(caption));
        generalGrid->addWidget(radio, 4 + mode, 0);
        // The mode is captured by value, so each radio keeps its own number while the loop counts
        // on.
        connect(radio, &QRadioButton::clicked, this, [this, mode] {
            _tagNameMode = mode;
            ApplyTagNameRule();
        });
        ++mode;
    }

    auto* pages = new QGroupBox(QStringLiteral("Group/Mimic page"), this);
    auto* pagesGrid = new QGridLayout(pages);
    layout->addWidget(pages);
    // A braced list is evaluated from left to right, so NumberEdit has already made spin button
    // 1116 when Find looks for it. The rows below and the alarm line row rely on the same order.
    row(pagesGrid, 0,
        {Label(pages, 1277, QStringLiteral("The number of seconds to remember a page:")),
         NumberEdit(1083, 1116, _remindPageSec, 0, 300), Find(this, 1116)});
    row(pagesGrid, 1,
        {check(pages, 1504, "Use and set timeout to handle a pickaction in sec:", _usePickActionTimer),
         NumberEdit(1505, 1506, _pickActionTimerSec, 0, 300), Find(this, 1506)});
    row(pagesGrid, 2,
        {check(pages, 1507,
               "Allow Use of Button Bar(s) with FullScreen Mimic Timeout to Reset use of bar in (0 for none) sec:",
               _useButtomBarsOnFsm),
         NumberEdit(1508, 1509, _useButtomBarsOnFsmTimer, 0, 3000), Find(this, 1509)});
    row(pagesGrid, 3,
        {check(pages, 1335,
               "Enhance Mimic View.  Minimum Line Length Alowed to Enhance (o if None) in Pixels:", _enhanceMimicView),
         NumberEdit(1336, 1337, _minimumEnhancePixels, 0, 300), Find(this, 1337)});
    auto* easFile = new QLineEdit(QString::fromStdString(_easMimicFileName), pages);
    easFile->setObjectName(ControlName(1085));
    // A longer stored name stays for the length check to refuse.
    KeepLongerText(easFile, kFileNameLength);
    // The field takes over any length while typing; Validate is what refuses a name of more than
    // 255 characters.
    connect(easFile, &QLineEdit::textChanged, this,
            [this](const QString& text) { _easMimicFileName = text.toStdString(); });
    row(pagesGrid, 4, {Label(pages, 1279, QStringLiteral("EAS Mimic File Name.ext:")), easFile});

    auto* carousel = new QGroupBox(QStringLiteral("Carousel"), this);
    auto* carouselGrid = new QGridLayout(carousel);
    layout->addWidget(carousel);
    // This edit gets no spin button; its bounds of 2 to 100 are applied in Validate.
    QLineEdit* carouselEdit = DigitsEdit(carousel, 1084, QString::number(_refreshTimeCarousel), 0);
    row(carouselGrid, 0,
        {Label(carousel, 1278, QStringLiteral("Refresh interval time mimics in carousel mode (sec):")), carouselEdit});

    auto* alarmPages = new QGroupBox(QStringLiteral("Alarm Page"), this);
    auto* alarmGrid = new QGridLayout(alarmPages);
    layout->addWidget(alarmPages);
    QCheckBox* enable = check(alarmPages, 1170, "Enable Alarm Page", _enableAlarmPage);
    QCheckBox* enableSorted
        = check(alarmPages, 1171, "Enable Alarm Page (Sorted on Report Type)", _enableAlarmPageSort);
    QRadioButton* defaultPage = Radio(alarmPages, 1172, QStringLiteral("Default Alarm Page"));
    QRadioButton* defaultSorted
        = Radio(alarmPages, 1173, QStringLiteral("Default  Alarm Page (Sorted on Report Type)"));
    row(alarmGrid, 0, {enable, defaultPage});
    row(alarmGrid, 1, {enableSorted, defaultSorted});
    // A click signal comes from the user and not from setChecked, so ApplyAlarmPageRule can set
    // boxes and radios without being called again.
    connect(enable, &QCheckBox::clicked, this, [this] { ApplyAlarmPageRule(); });
    connect(enableSorted, &QCheckBox::clicked, this, [this] { ApplyAlarmPageRule(); });
    connect(defaultPage, &QRadioButton::clicked, this, [this] {
        _defaultAlarmPageKind = 0;
        ApplyAlarmPageRule();
    });
    connect(defaultSorted, &QRadioButton::clicked, this, [this] {
        _defaultAlarmPageKind = 1;
        ApplyAlarmPageRule();
    });

    auto* bottom = new QGroupBox(QStringLiteral("Bottom Line(s)"), this);
    auto* bottomGrid = new QGridLayout(bottom);
    layout->addWidget(bottom);
    QLineEdit* lines = NumberEdit(1339, 1340, _maxLinesLastAlarm, 1, 4);
    row(bottomGrid, 0, {Label(bottom, 1338, QStringLiteral("Nr of Last Alarm Line(s):")), lines, Find(this, 1340)});

    auto* splash = new QGroupBox(QStringLiteral("Splash Screen"), this);
    auto* splashGrid = new QGridLayout(splash);
    layout->addWidget(splash);
    _swatch = Swatch(splash, 1127);
    QPushButton* colorButton = ColourButton(splash, 1126, this, _choosers, _splashColor, _swatch);
    row(splashGrid, 0, {Label(splash, 1128, QStringLiteral("The Current Splash BG Color is:")), _swatch, colorButton});
    PaintSwatch(_swatch, _splashColor);
    layout->addStretch(1);

    // Typing beyond a bound gives the bound at once.
    for (const ShowNumberRange& range : {kShowClampedButtonBars, kShowClampedPickAction}) {
        auto* edit = static_cast<QLineEdit*>(Find(this, range.id));
        // textEdited is not sent for setText, so writing the bound does not run this handler
        // again. Typing 3001 into 1508 turns into 3000.
        connect(edit, &QLineEdit::textEdited, this, [edit, range](const QString& text) {
            const int32_t value = ToInt(text);
            const int32_t clamped = std::clamp(value, range.low, range.high);
            if (clamped != value)
                edit->setText(QString::number(clamped));
        });
    }
    // The line count takes effect at once, in the settings and in the main frame, without waiting
    // for Save. An empty text or a number outside 1 to 4 is passed over, so typing 7 after 2
    // leaves two lines showing.
    connect(lines, &QLineEdit::textChanged, this, [this](const QString& text) {
        const int32_t count = ToInt(text);
        if (text.isEmpty() || count < 1 || count > 4)
            return;
        _maxLinesLastAlarm = count;
        _settings.maxLinesLastAlarm = count;
        _actions.SetLastAlarmLines(count);
    });
    // This field and the carousel time follow the text unchecked, so they can be out of range
    // until Validate has passed.
    connect(static_cast<QLineEdit*>(Find(this, 1083)), &QLineEdit::textChanged, this,
            [this](const QString& text) { _remindPageSec = ToInt(text); });
    connect(carouselEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { _refreshTimeCarousel = ToInt(text); });
    for (int id : {1507, 1335, 1504})
        connect(static_cast<QCheckBox*>(Find(this, id)), &QCheckBox::toggled, this, [this] { ApplyEnableRules(); });

    ApplyAlarmPageRule();
    ApplyTagNameRule();
    ApplyEnableRules();
}

// Derives the default page from the two enable boxes and brings boxes and radios in line with it.
// The radios offer a choice only while both pages are enabled.
void CAccessSheetShow::ApplyAlarmPageRule()
{
    _enableAlarmPage = IsChecked(this, 1170) ? 1 : 0;
    _enableAlarmPageSort = IsChecked(this, 1171) ? 1 : 0;
    bool radiosEnabled = false;
    if (_enableAlarmPage != 0 && _enableAlarmPageSort != 0) {
        // The kind is 0 or 1, so exactly one default is set: kind 1 gives 0 for the plain page and
        // 1 for the sorted one.
        _defaultAlarmPage = 1 - _defaultAlarmPageKind;
        _defaultAlarmPageSort = _defaultAlarmPageKind;
        radiosEnabled = !IsReadOnly();
    } else if (_enableAlarmPageSort != 0) {
        // With a single page enabled that page is the default, and the kind follows it, so
        // enabling the other page later keeps this default.
        _defaultAlarmPageKind = 1;
        _defaultAlarmPageSort = 1;
        _defaultAlarmPage = 0;
    } else if (_enableAlarmPage != 0) {
        _defaultAlarmPageKind = 0;
        _defaultAlarmPage = 1;
        _defaultAlarmPageSort = 0;
    } else {
        // One alarm page always stays enabled.
        _enableAlarmPageSort = 1;
        // Clearing 1170 while 1171 is already clear ends here and ticks 1171; clearing 1171 while
        // 1170 is clear ticks it again.
        _defaultAlarmPageKind = 1;
        _defaultAlarmPageSort = 1;
        _defaultAlarmPage = 0;
    }
    {
        auto* sorted = static_cast<QCheckBox*>(Find(this, 1171));
        // The field already holds the value, so the toggle handler need not run for this
        // correction.
        const QSignalBlocker quiet(sorted);
        sorted->setChecked(_enableAlarmPageSort != 0);
    }
    // Each branch above leaves exactly one of the two defaults at 1, so one radio is checked and
    // the other is not.
    static_cast<QRadioButton*>(Find(this, 1172))->setChecked(_defaultAlarmPage != 0);
    static_cast<QRadioButton*>(Find(this, 1173))->setChecked(_defaultAlarmPageSort != 0);
    Enable(this, 1172, radiosEnabled);
    Enable(this, 1173, radiosEnabled);
}

// Shows the current mode on radios 1180 to 1182 and locks them on a read-only page. A mode outside
// 0 to 2 matches none of them.
void CAccessSheetShow::ApplyTagNameRule()
{
    for (int mode = 0; mode < 3; ++mode) {
        auto* radio = static_cast<QRadioButton*>(Find(this, 1180 + mode));
        radio->setChecked(mode == _tagNameMode);
        radio->setEnabled(!IsReadOnly());
    }
}

// Each check box governs the edit and spin button of its own row. A disabled edit keeps its text,
// and ReadOnClose still reads it, so the number survives switching the option off.
void CAccessSheetShow::ApplyEnableRules()
{
    Enable(this, 1508, IsChecked(this, 1507));
    Enable(this, 1509, IsChecked(this, 1507));
    Enable(this, 1336, IsChecked(this, 1335));
    Enable(this, 1337, IsChecked(this, 1335));
    Enable(this, 1505, IsChecked(this, 1504));
    Enable(this, 1506, IsChecked(this, 1504));
}

// Stops at the first refusal, shows the reason and puts the focus on the edit concerned. The
// pick-action, button bar and enhancement numbers are not refused here, as ReadOnClose clamps
// them.
bool CAccessSheetShow::Validate()
{
    if (!PageChannelEdits::CheckLength(qobject_cast<QLineEdit*>(Find(this, 1085)), kFileNameLength, _messageBox))
        return false;
    for (const ShowNumberRange& range : kShowValidated) {
        auto* edit = static_cast<QLineEdit*>(Find(this, range.id));
        // The text itself is tested for being empty, so a blank edit gets its own message and does
        // not pass as a number. A carousel time of 1 is refused with the bounds 2 and 100.
        const int32_t value = ToInt(edit->text());
        // The standard data-exchange messages: no number at all, or one out of range.
        const std::u16string refusal = edit->text().isEmpty() ? std::u16string(u"Please enter an integer.")
            : value < range.low || value > range.high
            ? u"Please enter an integer between " + QString::number(range.low).toStdU16String() + u" and "
                + QString::number(range.high).toStdU16String() + u"."
            : std::u16string();
        if (!refusal.empty()) {
            _messageBox.Show(refusal, platform::kMbOk | platform::kMbIconExclamation);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    // Reached only when all three numbers are in range, so a refusal changes none of these fields
    // here.
    _remindPageSec = ToInt(static_cast<QLineEdit*>(Find(this, 1083))->text());
    _refreshTimeCarousel = ToInt(static_cast<QLineEdit*>(Find(this, 1084))->text());
    _maxLinesLastAlarm = ToInt(static_cast<QLineEdit*>(Find(this, 1339))->text());
    return true;
}

// Brings the fields up to date from the controls, which must exist. Out-of-range numbers are
// brought to the nearest bound without a message.
void CAccessSheetShow::ReadOnClose()
{
    _enableAlarmPage = IsChecked(this, 1170) ? 1 : 0;
    _enableAlarmPageSort = IsChecked(this, 1171) ? 1 : 0;
    _useButtomBarsOnFsm = IsChecked(this, 1507) ? 1 : 0;
    _usePickActionTimer = IsChecked(this, 1504) ? 1 : 0;
    _enhanceMimicView = IsChecked(this, 1335) ? 1 : 0;
    // Comparing texts and not numbers also tidies the spelling: 007 becomes 7. Rewriting 1339 runs
    // its change handler as well, which lays out the alarm lines.
    const auto clamped = [this](int id, int low, int high) {
        auto* edit = static_cast<QLineEdit*>(Find(this, id));
        const int32_t value = std::clamp(ToInt(edit->text()), low, high);
        if (QString::number(value) != edit->text())
            edit->setText(QString::number(value));
        return value;
    };
    _useButtomBarsOnFsmTimer = clamped(1508, 0, 3000);
    _maxLinesLastAlarm = clamped(1339, 1, 4);
    _pickActionTimerSec = clamped(1505, 0, 300);
    _minimumEnhancePixels = clamped(1336, 0, 300);
}

// Works in a fixed order: collect from the controls, write the INI, then update the running
// settings. A failed INI write does not stop the rest, so the settings still change for this run.
void CAccessSheetShow::Save(IProfileWriter& ini)
{
    if (IsReadOnly())
        return;
    // A page that was never built has no controls to read; its fields still hold what Load took
    // and are written as they are.
    if (IsBuilt())
        ReadOnClose();
    // The keys are written exactly as spelled here, BUTTOM and MININMUM included; another spelling
    // would be a different key in the INI.
    const std::pair<const char*, int32_t> writes[] = {
        {"SHOWCHANNELTOOLTIPS", _showTooltips},
        {"SHOWDOWNLOADSTATUS", _showDownloadStatus},
        {"DISPLAYTAGNAMECHANNELNRMODE", _tagNameMode},
        {"USEPICKACTIONTIMER", _usePickActionTimer},
        {"PICKACTIONTIMERSEC", _pickActionTimerSec},
        {"ENHANCEMIMICVIEW", _enhanceMimicView},
        {"MININMUMENHANCEPIXELS", _minimumEnhancePixels},
        {"USESCREENSAVER", _useScreenSaver},
        {"ENABLEALARMPOPUP", _enableAlarmPopup},
        {"REMINDPAGESEC", _remindPageSec},
        {"USEBUTTOMBARSONFSM", _useButtomBarsOnFsm},
        {"USEBUTTOMBARSONFSMTIMER", _useButtomBarsOnFsmTimer},
        {"REFRESHTIMECAROUSEL", _refreshTimeCarousel},
        {"ENABLEALARMPAGE", _enableAlarmPage},
        {"ENABLEALARMPAGESORT", _enableAlarmPageSort},
        {"DEFAULTALARMPAGE", _defaultAlarmPage},
        {"DEFAULTALARMPAGESORT", _defaultAlarmPageSort},
        {"MAXLINESLASTALARM", _maxLinesLastAlarm},
        {"SPLASHBACKGRCOLOR", static_cast<int32_t>(_splashColor)},
    };
    for (const auto& [key, value] : writes)
        ini.WriteProfileInt(kShowSection, key, value);
    // The one text option, so it cannot go through the integer table.
    ini.WriteProfileStringValue(kShowSection, "EASMIMICFILENAME", _easMimicFileName);

    StationSettings& s = _settings;
    s.showChannelTooltips = _showTooltips;
    s.showDownloadStatus = _showDownloadStatus;
    s.displayTagNameChannelNrMode = _tagNameMode;
    s.useButtomBarsOnFsm = _useButtomBarsOnFsm;
    s.useButtomBarsOnFsmTimer = _useButtomBarsOnFsmTimer;
    s.remindPageSec = _remindPageSec;
    s.refreshTimeCarousel = _refreshTimeCarousel;
    s.enableAlarmPage = _enableAlarmPage;
    s.enableAlarmPageSort = _enableAlarmPageSort;
    s.defaultAlarmPage = _defaultAlarmPage;
    s.defaultAlarmPageSort = _defaultAlarmPageSort;
    s.usePickActionTimer = _usePickActionTimer;
    s.pickActionTimerSec = _pickActionTimerSec;
    s.minimumEnhancePixels = _minimumEnhancePixels;
    // The comparison needs the old setting, so it has to come before the assignment. The reset
    // runs only when enhancement goes from on to off.
    if (_enhanceMimicView != s.enhanceMimicView) {
        s.enhanceMimicView = _enhanceMimicView;
        if (_enhanceMimicView == 0)
            _actions.ResetMimicEnhancement();
    }
    s.enableAlarmPopup = _enableAlarmPopup;
    s.useScreenSaver = _useScreenSaver;
    // Asked for on each save with the option on, not only when it has just been switched on.
    if (_useScreenSaver != 0)
        _actions.RestoreScreenSaver();
    s.easMimicFileName = _easMimicFileName;
    s.maxLinesLastAlarm = _maxLinesLastAlarm;
    // Repeats the layout even if typing has already done it, so the main frame matches the saved
    // count also when the page was never built.
    _actions.SetLastAlarmLines(_maxLinesLastAlarm);
    s.splashBackgroundColor = static_cast<int>(_splashColor);
}
