/*
 * Shows the state of three servers in a grid and passes the operator's switching requests on. Once
 * the password is accepted, OnInitDialog fills the controls, shows the window and starts the
 * timer, whose ticks run FullRefresh. That builds a CServerControl per row, and UpdateActivityRow
 * and UpdateDetails turn its codes into words, colours and enabled buttons. Controls are found by
 * id in one map, and their colour types sit in a fixed table. The switching handlers send a
 * request and leave it to the next refresh to show the outcome.
 */
#include "dialogs/CSystemInformationDlg.h"

#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "SystemUtilities/ThreadActivityScope.h"
#include "app/desktop/IPasswordPrompt.h"
#include "connection/CComputer.h"
#include "connection/CServerConnection.h"
#include "connection/CServerControl.h"
#include "dialogs/IDialogStation.h"
#include "dialogs/ISystemInformationServices.h"
#include "platform/LogFont.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A mended status text reads above the least a text needs, for the smoothed
// edges of its glyphs.
constexpr double kMendedStatusRatio = 7.0;
constexpr std::array<const char*, 3> kSystemInfoServerTags{"Server_1", "Server_2", "Server_L"};
// These ids become keys of _controls beside the row ids declared in the class. An id used twice
// would replace the earlier map entry and leave that widget without text or font.
constexpr int32_t kSystemInfoServerGroup = 1252;
constexpr int32_t kSystemInfoStatusGroup = 1253;
constexpr int32_t kSystemInfoPeripheralGroup = 1254;
constexpr int32_t kSystemInfoActivityGroup = 1255;
constexpr int32_t kSystemInfoActivityHeading = 1257;
constexpr int32_t kSystemInfoNameHeading = 1218;
constexpr int32_t kSystemInfoServerStatusHeading = 1221;
constexpr int32_t kSystemInfoFieldbusHeading = 1227;
constexpr int32_t kSystemInfoRemoteDataHeading = 1239;
constexpr int32_t kSystemInfoBoardsHeading = 1242;
constexpr int32_t kSystemInfoPanelsHeading = 1245;
constexpr int32_t kSystemInfoRdHeading = 1306;

// Colour types.
constexpr int32_t kBlack = 0;
// Green, red and grey have the same numbers as kHealthy, kNotHealthy and kUnavailable, so
// UpdateDetails can pass one value as both status and colour.
constexpr int32_t kGreen = 1;
constexpr int32_t kRed = 2;
constexpr int32_t kGrey = 3;

QString SystemInfoFontFace(const platform::LogFont& font)
{
    const auto end = std::find(std::begin(font.faceName), std::end(font.faceName), u'\0');
    return platform::ToQString(std::u16string_view(font.faceName, static_cast<std::size_t>(end - font.faceName)));
}

std::u16string SystemInfoCount(int32_t count)
{
    // Pads to two places: 7 gives " 7" and 12 gives "12". The longest value, -2147483648, needs 12
    // bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%2d", count);
    return platform::ToUtf16(text);
}

} // namespace

CSystemInformationDlg::CSystemInformationDlg(ISystemInformationServices& services, const IDialogStation& station,
                                             const IMessageTexts* texts, IPasswordPrompt* password, QWidget* parent)
    : QDialog(parent)
    , _services(services)
    , _station(station)
    , _password(password)
    , _message(texts)
{
    setModal(false);
    setObjectName(QStringLiteral("CSystemInformationDlg"));
    MakeControls();
    connect(&_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

// Defined here, where CComputer is a complete type: the header just forward-declares it, and the
// unique_ptr member needs the full type to delete it.
CSystemInformationDlg::~CSystemInformationDlg() = default;

void CSystemInformationDlg::MakeControls()
{
    // Registers a widget under its id for Control to find. The map holds plain pointers; the
    // widgets belong to their Qt parents and go with the dialog.
    const auto add = [this](int32_t id, QWidget* widget) {
        widget->setObjectName(QString::number(id));
        _controls[id] = widget;
        return widget;
    };
    const auto label = [&](int32_t id) { return add(id, new QLabel(this)); };
    const auto field = [&](int32_t id) {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        edit->setMinimumWidth(160);
        return add(id, edit);
    };

    auto* grid = new QGridLayout;
    // The order must match the cells added below: heading 0 goes to column 1 and heading 7 to
    // column 8. Column 0 is for the row headings, column 9 for the switch buttons.
    const std::array<int32_t, 8> headings{kSystemInfoActivityHeading,     kSystemInfoNameHeading,
                                          kSystemInfoServerStatusHeading, kSystemInfoFieldbusHeading,
                                          kSystemInfoRemoteDataHeading,   kSystemInfoBoardsHeading,
                                          kSystemInfoPanelsHeading,       kSystemInfoRdHeading};
    grid->addWidget(label(kSystemInfoServerGroup), 0, 0);
    grid->addWidget(label(kSystemInfoStatusGroup), 0, 3);
    grid->addWidget(label(kSystemInfoPeripheralGroup), 0, 6);
    for (std::size_t column = 0; column < headings.size(); ++column) {
        grid->addWidget(label(headings[column]), 1, static_cast<int>(column) + 1);
    }
    for (std::size_t row = 0; row < 3; ++row) {
        const int line = static_cast<int>(row) + 2;
        grid->addWidget(label(kRowHeading[row]), line, 0);
        grid->addWidget(label(kActivity[row]), line, 1);
        grid->addWidget(label(kName[row]), line, 2);
        grid->addWidget(label(kServerStatus[row]), line, 3);
        grid->addWidget(field(kFieldbusStatus[row]), line, 4);
        grid->addWidget(field(kRemoteDataStatus[row]), line, 5);
        grid->addWidget(label(kNotAvailableBoards[row]), line, 6);
        grid->addWidget(label(kNotAvailablePanels[row]), line, 7);
        grid->addWidget(label(kNotHealthyRds[row]), line, 8);
        auto* button = new QPushButton(this);
        button->setCheckable(true);
        // A push button in a QDialog is auto-default unless told otherwise, and Enter could then
        // press it. With this off, Enter does not switch a server.
        button->setAutoDefault(false);
        add(kSwitch[row], button);
        grid->addWidget(button, line, 9);
        // Unlike toggled, clicked is not emitted by setChecked, so a refresh that changes the
        // check mark sends no role request. The same holds for the redundant check box.
        connect(button, &QPushButton::clicked, this, [this, row] { OnSwitch(row); });
    }

    auto* redundant = new QCheckBox(this);
    add(kRedundant, redundant);
    connect(redundant, &QCheckBox::clicked, this, [this] { OnRedundant(); });
    auto* preferMain = new QPushButton(QStringLiteral("Server_&1"), this);
    auto* preferBackup = new QPushButton(QStringLiteral("Server_&2"), this);
    for (QPushButton* button : {preferMain, preferBackup})
        button->setAutoDefault(false);
    add(kPreferMain, preferMain);
    add(kPreferBackup, preferBackup);
    connect(preferMain, &QPushButton::clicked, this, [this] { OnPreferred(0); });
    connect(preferBackup, &QPushButton::clicked, this, [this] { OnPreferred(1); });
    auto* close = new QPushButton(this);
    close->setAutoDefault(false);
    add(kClose, close);
    connect(close, &QPushButton::clicked, this, [this] { OnCloseButton(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label(kSystemInfoActivityGroup));
    bottom->addWidget(redundant);
    auto* connectBox = new QGroupBox(QStringLiteral("DP-Server System Connect"), this);
    auto* connectRow = new QHBoxLayout(connectBox);
    connectRow->addWidget(preferMain);
    connectRow->addWidget(preferBackup);
    bottom->addWidget(connectBox);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
}

QWidget* CSystemInformationDlg::Control(int32_t id) const
{
    const auto found = _controls.find(id);
    return found != _controls.end() ? found->second : nullptr;
}

QAbstractButton* CSystemInformationDlg::Button(int32_t id) const { return qobject_cast<QAbstractButton*>(Control(id)); }

QString CSystemInformationDlg::ControlText(int32_t id) const
{
    QWidget* control = Control(id);
    if (auto* text = qobject_cast<QLabel*>(control))
        return text->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return {};
}

void CSystemInformationDlg::ShowSystemInformationDialog(QWidget* parent)
{
    // A second request while open asks for no password; the window comes forward at the place and
    // size it had when opened.
    if (_open) {
        raise();
        activateWindow();
        setFocus();
        setGeometry(_rect);
        return;
    }
    if (_password == nullptr || !_password->Ask(kPasswordAction, PasswordMode::Action).accepted)
        return;
    // The two-argument setParent keeps the window flags; the one-argument form would clear them
    // and embed the dialog in its parent. Changing the parent also hides the widget, and
    // OnInitDialog shows it again.
    if (parent != parentWidget())
        setParent(parent, windowFlags());
    _open = true;
    OnInitDialog();
}

void CSystemInformationDlg::OnInitDialog()
{
    adjustSize();
    ApplyFonts();
    // The tool tips come before the refresh, which may replace the general fieldbus hint with the
    // server's own text; the other way round the hint would overwrite it. Both the refresh and the
    // texts precede show, so the window appears filled in.
    CreateToolTips();
    FullRefresh();
    ApplyTexts();
    show();
    _rect = geometry();
    const int32_t refresh = _station.RefreshTimeMs();
    // A refresh time of 1000 gives 6000 ms. A time of 0 or below counts as 1 and gives 6 ms, since
    // a QTimer with interval 0 fires on each pass of the event loop.
    _timer.start(kRefreshFactor * std::max(refresh, 1));
}

void CSystemInformationDlg::ApplyFonts()
{
    if (_station.UseAltLanguage() == 0)
        return;
    const platform::LogFont altFont = _station.AltLanguageFont();
    const QString face = SystemInfoFontFace(altFont);
    if (face.isEmpty())
        return;
    // The server gives the height in points; Qt scales points to the screen.
    QFont font(face);
    // A height of 0 keeps the default size, as a point size must be positive. The sign is dropped,
    // so -12 and 12 both give 12 points.
    if (altFont.height != 0)
        font.setPointSize(std::abs(altFont.height));
    font.setBold(altFont.weight >= platform::kFontWeightBold);
    font.setItalic(altFont.italic != 0);
    for (const auto& [id, control] : _controls) {
        if (id != kPreferMain && id != kPreferBackup)
            control->setFont(font);
    }
}

void CSystemInformationDlg::CreateToolTips()
{
    // On a later opening the tips are left alone: UpdateDetails has taken them over and does not
    // set an unchanged text again, so the general hint would stay in its place.
    if (_toolTipsMade)
        return;
    _toolTipsMade = true;
    for (std::size_t row = 0; row < 3; ++row) {
        QWidget* fieldbus = Control(kFieldbusStatus[row]);
        fieldbus->setToolTip(QStringLiteral("FB %1 Link NOT in Set-up").arg(QLatin1String(kSystemInfoServerTags[row])));
        fieldbus->setToolTipDuration(kToolTipDurationMs);
        QWidget* remote = Control(kRemoteDataStatus[row]);
        remote->setToolTip(QString::fromStdString(_remoteDataTexts[row]));
        remote->setToolTipDuration(kToolTipDurationMs);
    }
}

void CSystemInformationDlg::ApplyTexts()
{
    const std::u16string caption = _message.GetText(10901, u"System Information");
    if (caption.empty())
        return;
    setWindowTitle(platform::ToQString(caption));
    const auto text = [this](int32_t id, int32_t item, std::u16string_view fallback) {
        SetText(id, _message.GetText(item, fallback));
    };
    const auto pair = [this](int32_t id, int32_t first, int32_t second, std::u16string_view fallback) {
        SetText(id, _message.GetTextPair(first, second, fallback));
    };
    text(kSystemInfoServerGroup, 10902, u"Server");
    text(kRowHeading[0], 10917, u"Server_1");
    text(kRowHeading[1], 10918, u"Server_2");
    text(kRowHeading[2], 10928, u"Server_L");
    text(kSystemInfoActivityHeading, 10903, u"Activity");
    text(kSystemInfoNameHeading, 10908, u"Name");
    text(kSystemInfoStatusGroup, 10907, u"Status");
    pair(kSystemInfoServerStatusHeading, 10902, 10907, u"Server Status");
    pair(kSystemInfoFieldbusHeading, 10909, 10907, u"Fieldbus Status");
    pair(kSystemInfoRemoteDataHeading, 10910, 10907, u"Remote Data Status");
    text(kSystemInfoPeripheralGroup, 10914, u"Peripheral Count");
    pair(kSystemInfoBoardsHeading, 10912, 10913, u"Not Available Boards");
    pair(kSystemInfoPanelsHeading, 10912, 10916, u"Not Available EAS Panels");
    text(kSystemInfoRdHeading, 10926, u"RD's Not Healthy");
    text(kSystemInfoActivityGroup, 10915, u"System Activity Mode");
    text(kRedundant, 10906, u"&Redundant");
    text(kSwitch[0], 10904, u"Server_1");
    text(kSwitch[1], 10905, u"Server_2");
    text(kSwitch[2], 10927, u"Server_L");
    text(kClose, 10925, u"&Close");
}

void CSystemInformationDlg::SetText(int32_t id, const std::u16string& text)
{
    QWidget* control = Control(id);
    const QString shown = platform::ToQString(text);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(shown);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(shown);
}

std::u16string CSystemInformationDlg::StatusWord(int32_t type)
{
    switch (type) {
    case kHealthy:
        return _message.GetText(10919, u"HEALTHY");
    case kNotHealthy:
        return _message.GetText(10920, u"NOT HEALTHY");
    case kUnavailable:
        return _message.GetText(10922, u"UNAVAILABLE");
    case kActive:
        return _message.GetText(10923, u"ACTIVE");
    case kStandby:
        return _message.GetText(10924, u"STANDBY");
    case kSyncAlarms:
        return _message.GetText(10929, u"SYNCALARMS");
    case kMdbError:
        return _message.GetText(10930, u"MDB ERROR");
    default:
        return _message.GetText(10921, u"NONE");
    }
}

void CSystemInformationDlg::SetStatusText(int32_t id, int32_t type, int32_t colorType)
{
    SetText(id, StatusWord(type));
    SetColor(id, colorType);
}

void CSystemInformationDlg::SetColor(int32_t id, int32_t colorType)
{
    // An entry with id 0 is free, so 0 cannot be a control id. An id keeps its entry once it has
    // one. Eight coloured cells in each of three rows use 24 of the 26 entries; with the table
    // full, a new id would get no colour.
    auto pair = std::find_if(_colors.begin(), _colors.end(), [id](const auto& entry) { return entry.first == id; });
    if (pair == _colors.end())
        pair = std::find_if(_colors.begin(), _colors.end(), [](const auto& entry) { return entry.first == 0; });
    if (pair == _colors.end())
        return;
    *pair = {id, colorType};
    ApplyColor(id);
}

int32_t CSystemInformationDlg::ColorType(int32_t id) const
{
    const auto pair
        = std::find_if(_colors.begin(), _colors.end(), [id](const auto& entry) { return entry.first == id; });
    return pair != _colors.end() ? pair->second : kBlack;
}

uint32_t CSystemInformationDlg::ColorOf(int32_t colorType) const
{
    // 0x00BBGGRR. Green and red dark enough to read at 4.5:1 on the
    // dialog's light face.
    switch (colorType) {
    case 0:
        return _services.DimColor(0x000000);
    case 1:
        return _services.DimColor(0x007800);
    case 2:
    case 5:
        return _services.DimColor(0x0000CC);
    case 3:
    case 4:
        return _services.DimColor(0x646464);
    // All bits set marks the lack of a colour; ApplyColor tests for it and takes the dialog's
    // standard text colour.
    default:
        return 0xFFFFFFFFu;
    }
}

void CSystemInformationDlg::ApplyColor(int32_t id)
{
    QWidget* control = Control(id);
    if (control == nullptr)
        return;
    const uint32_t color = ColorOf(ColorType(id));
    QPalette palette = control->palette();
    // Read from the dialog and not from the control, whose own palette already carries the colour
    // of an earlier refresh.
    const QPalette standard = QDialog::palette();
    // Red sits in the lowest byte, the reverse of QRgb: 0x0000CC becomes QColor(204, 0, 0).
    QColor shown = color == 0xFFFFFFFFu ? standard.color(QPalette::WindowText)
                                        : QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                                                 static_cast<int>((color >> 16) & 0xFF));
    // Dimmed with the scheme, the dialog's face may have gone darker than
    // the status colour: it is lightened, its hue kept, until it reads.
    const uint32_t face = standard.color(QPalette::Window).rgb();
    if (Drawing::TextContrast::Ratio(Drawing::TextContrast::LuminanceOfArgb(shown.rgb()),
                                     Drawing::TextContrast::LuminanceOfArgb(face))
        < Drawing::TextContrast::kMinTextRatio)
        shown = QColor::fromRgb(Drawing::TextContrast::ReadableArgb(shown.rgb(), face, kMendedStatusRatio));
    // Labels draw with WindowText and line edits with Text, so setting both roles serves either
    // kind of control.
    palette.setColor(QPalette::WindowText, shown);
    palette.setColor(QPalette::Text, shown);
    control->setPalette(palette);
}

void CSystemInformationDlg::FullRefresh()
{
    CServerConnection* connection = _services.Connection();
    // These objects last for one refresh. Without a connection all three stay null, which the two
    // update methods accept: the name reads as none and the counts are 0.
    std::array<std::unique_ptr<CServerControl>, 3> controls;
    if (connection != nullptr) {
        for (std::size_t row = 0; row < 3; ++row) {
            const int32_t slot = static_cast<int32_t>(row) + 1;
            CComputer* computer = _services.Computer(slot);
            if (computer == nullptr) {
                // One empty CComputer is made when first needed and shared by the rows without
                // their own. As a member it outlives the CServerControl objects built on it.
                if (_noComputer == nullptr)
                    _noComputer = std::make_unique<CComputer>();
                computer = _noComputer.get();
            }
            controls[row] = std::make_unique<CServerControl>(slot, *connection, *computer);
            controls[row]->UpdateServerName();
        }
    }
    CServerControl* first = controls[0].get();
    CServerControl* second = controls[1].get();
    auto* redundantBox = Button(kRedundant);
    // While either of the first two servers reports switching as blocked, the rows are updated
    // with enabled false and the check box is cleared and disabled, so neither it nor a switch
    // button can send a request. The details are still brought up to date.
    if ((first != nullptr && first->IsSwitchingBlocked()) || (second != nullptr && second->IsSwitchingBlocked())) {
        for (std::size_t row = 0; row < 3; ++row)
            UpdateActivityRow(row, controls[row].get(), false, false);
        for (std::size_t row = 0; row < 3; ++row)
            UpdateDetails(row, controls[row].get());
        redundantBox->setChecked(false);
        redundantBox->setEnabled(false);
        return;
    }
    const bool bothUp
        = first != nullptr && second != nullptr && first->IsActiveOrStandby() && second->IsActiveOrStandby();
    // Redundant operation needs both servers up and both reporting the mode. Testing bothUp first
    // also keeps null pointers out of the calls. Server_L takes no part.
    const bool redundant = bothUp && first->IsRedundantMode() && second->IsRedundantMode();
    UpdateActivityRow(0, first, redundant, true);
    UpdateActivityRow(1, second, redundant, true);
    UpdateActivityRow(2, controls[2].get(), false, false);
    for (std::size_t row = 0; row < 3; ++row)
        UpdateDetails(row, controls[row].get());
    redundantBox->setChecked(redundant);
    // The box can be ticked while both servers are up but not redundant. Once they are, it is
    // disabled, and the way out of the mode is a switch button.
    redundantBox->setEnabled(!redundant && bothUp);
}

void CSystemInformationDlg::UpdateActivityRow(std::size_t row, CServerControl* control, bool redundant, bool enabled)
{
    const int32_t state = control != nullptr ? control->GetRoleCode() : CServerControl::kNotInSetup;
    const bool known = state == kActive || state == kStandby || state == kSyncAlarms || state == kMdbError;
    SetText(kActivity[row], StatusWord(known ? state : kNone));
    switch (state) {
    case kActive:
        SetColor(kActivity[row], kGreen);
        break;
    case kMdbError:
        SetColor(kActivity[row], kRed);
        break;
    case CServerControl::kNotInSetup:
    case CServerControl::kNoData:
        break;
    default:
        SetColor(kActivity[row], kBlack);
        break;
    }
    QAbstractButton* preferMain = Button(kPreferMain);
    QAbstractButton* preferBackup = Button(kPreferBackup);
    // Servers that are not independent are switched with the row's button, and the
    // preferred-server pair is off. With independent servers the switch buttons are off and the
    // pair is used.
    if (!_services.IndependentServers()) {
        const bool active = control != nullptr && control->IsActive();
        const bool named = control != nullptr && !control->ServerName().empty();
        QAbstractButton* button = Button(kSwitch[row]);
        button->setChecked(active && !redundant);
        // In redundant mode the active server's button stays enabled too, so either server can be
        // chosen. With Server_1 active and no redundancy its button is checked and disabled, and
        // Server_2's can be pressed if that server is inactive, has a name and enabled is true.
        button->setEnabled((redundant || !active) && named && enabled);
        preferMain->setEnabled(false);
        preferBackup->setEnabled(false);
        return;
    }
    for (int32_t id : kSwitch)
        Button(id)->setEnabled(false);
    const CServerConnection* connection = _services.Connection();
    // The preferred server's own button is disabled, leaving the other to choose. Without a
    // connection the value is -1 and both are disabled; a number not listed leaves them as they
    // are.
    switch (connection != nullptr ? connection->GetPreferredServer() : -1) {
    case 0:
        preferMain->setEnabled(false);
        preferBackup->setEnabled(true);
        break;
    case 1:
        preferMain->setEnabled(true);
        preferBackup->setEnabled(false);
        break;
    case -1:
        preferMain->setEnabled(false);
        preferBackup->setEnabled(false);
        break;
    default:
        break;
    }
}

void CSystemInformationDlg::UpdateDetails(std::size_t row, CServerControl* control)
{
    const std::string name = control != nullptr ? control->ServerName() : std::string();
    SetText(kName[row], name.empty() ? StatusWord(kNone) : platform::ToUtf16(name));
    SetColor(kName[row], kBlack);

    const bool healthy = control != nullptr && control->GetSetupCode() == CServerControl::kAllPresent;
    SetStatusText(kServerStatus[row], healthy ? kHealthy : kNone, healthy ? kGreen : kGrey);

    const auto status = [this](int32_t id, int32_t type, const std::string& text, std::string& stored) {
        // Types 1 to 3 serve as word and colour at once: 2 gives NOT HEALTHY in red. A code
        // outside that range shows NONE in grey.
        if (type >= kHealthy && type <= kUnavailable)
            SetStatusText(id, type, type);
        else
            SetStatusText(id, kNone, kGrey);
        // The tool tip is set when the text differs from the stored one. That starts empty, so a
        // server that has had no fieldbus text keeps the hint from CreateToolTips.
        if (text != stored) {
            Control(id)->setToolTip(QString::fromStdString(text));
            stored = text;
        }
    };
    std::string fieldbus;
    const int32_t fieldbusType = control != nullptr ? control->GetFieldbusText(fieldbus) : CServerControl::kNotInSetup;
    status(kFieldbusStatus[row], fieldbusType, fieldbus, _fieldbusTexts[row]);
    std::string remote;
    const int32_t remoteType = control != nullptr ? control->GetRdText(remote) : CServerControl::kNotInSetup;
    status(kRemoteDataStatus[row], remoteType, remote, _remoteDataTexts[row]);

    const auto count = [this](int32_t id, int32_t value) {
        SetText(id, SystemInfoCount(value));
        SetColor(id, value != 0 ? kRed : kBlack);
    };
    count(kNotAvailableBoards[row], control != nullptr ? control->MissingBoardCount() : 0);
    count(kNotAvailablePanels[row], control != nullptr ? control->MissingPanelCount() : 0);
    count(kNotHealthyRds[row], control != nullptr ? control->UnhealthyRdCount() : 0);
}

void CSystemInformationDlg::OnSwitch(std::size_t row)
{
    // Focus leaves the pressed button, which the next refresh may disable. The click has already
    // flipped its check mark; the refresh sets the mark to match the server's state.
    Control(kClose)->setFocus();
    CServerConnection* connection = _services.Connection();
    // Rows 0 and 1 can request a role; row 2, Server_L, stops here.
    if (connection == nullptr || row > 1)
        return;
    const int32_t slot = static_cast<int32_t>(row) + 1;
    CComputer* computer = _services.Computer(slot);
    CComputer none;
    CServerControl control(slot, *connection, computer != nullptr ? *computer : none);
    // A refused role request is not reported.
    control.ForceServerRole(0);
}

void CSystemInformationDlg::OnRedundant()
{
    Control(kClose)->setFocus();
    CServerConnection* connection = _services.Connection();
    // The backup slot is asked after the main slot's request has returned true; if that fails, no
    // request goes to the backup.
    if (connection != nullptr && connection->ForceServerAction(CServerConnection::kMainSlot, 0))
        connection->ForceServerAction(CServerConnection::kBackupSlot, 0);
}

void CSystemInformationDlg::OnPreferred(int32_t server)
{
    Control(kClose)->setFocus();
    _services.SelectServer(server);
}

void CSystemInformationDlg::OnCloseButton()
{
    // Forgetting the texts makes the next refresh set the tool tip anew for a server that has a
    // text. Closing by Escape or the title bar keeps them.
    for (std::string& text : _fieldbusTexts)
        text.clear();
    CloseWindow();
}

// Escape arrives here. Going through CloseWindow and not QDialog::reject keeps _open and the timer
// in step with the window.
void CSystemInformationDlg::reject() { CloseWindow(); }

void CSystemInformationDlg::closeEvent(QCloseEvent* event)
{
    CloseWindow();
    event->accept();
}

void CSystemInformationDlg::CloseWindow()
{
    // The timer must stop with the window, or the hidden dialog would go on querying the servers.
    // Clearing _open makes the next request ask for the password again.
    _timer.stop();
    _open = false;
    hide();
}

void CSystemInformationDlg::OnTimer()
{
    ThreadActivityScope activity("systeminfo timer");
    FullRefresh();
    // A refresh fetches the status words anew but not the headings and button captions, so those
    // and the fonts are applied again when the language changes.
    if (_message.HasLanguageChanged()) {
        ApplyFonts();
        ApplyTexts();
    }
    activity.Finish();
}
