/*
 * Runs a status bar widget: command buttons in rows of seven, a job message, the date and time,
 * the active server's name and a logo. A timer tick reads the services, compares the result with
 * the copies held in members and invalidates just the rectangles whose content changed; paintEvent
 * then draws the texts from those copies. A resize computes the rectangles, which painting,
 * tooltips and mouse hit tests share, so they have to change together. While the EAS function is
 * available, two of the buttons take their caption, colours and state from it instead of the
 * ordinary button path. Colour or language changes come in through ApplyColors and RefreshButtons,
 * which force the EAS buttons to be set anew.
 */
#include "frame/bars/CRebarCtrl.h"

#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "app/desktop/CaptionFit.h"

#include "platform/ProgramClock.h"
#include "platform/Utf.h"

#include "platform/QtPlatform/QtLogFont.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/QtPlatform/TimeBaseChange.h"

#include "app/station/StationSettings.h"
#include "frame/bars/CZEVButton.h"
#include "frame/bars/CZEVToolTip.h"
#include "frame/bars/HideBarOnFullScreen.h"
#include "frame/bars/IBarActivity.h"
#include "frame/bars/IBarCommands.h"
#include "frame/bars/IBarDisplay.h"
#include "frame/bars/IEasDisplay.h"
#include "frame/bars/IListFonts.h"
#include "frame/bars/IStationInformation.h"
#include "frame/colors/ColorContrast.h"
#include "frame/services/IServerCommands.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/services/TimerActivity.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimeZone>
#include <QTimer>

#include <ctime>
#include <system_error>
#include <vector>

using platform::ToQString;

namespace {

// Any size will do: only the face of the made font is taken, the bar sizes
// its texts itself.
constexpr int32_t kFaceProbeTenths = 100;

// The separator of the user locale's short time ("HH:mm").
std::u16string LocaleTimeSeparator()
{
    for (QChar c : QLocale().timeFormat(QLocale::ShortFormat)) {
        // The first character that is neither a letter nor a space is taken, so "h:mm AP" gives
        // ":" and "HH.mm" gives ".".
        if (!c.isLetter() && c != u' ')
            return std::u16string(1, c.unicode());
    }
    // Reached when the pattern holds nothing but letters and spaces.
    return u":";
}

// A widget without a screen counts as small. Either dimension is enough: 1280 x 768 is small
// because of its height, 1280 x 1024 is not.
bool SmallScreen(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    return screen == nullptr || screen->size().width() < 1025 || screen->size().height() <= 768;
}

} // namespace

// The buttons must exist before ApplyColors, which dereferences every one of them. The tools are
// added with rectangles that LayoutBar has not computed yet; the first resize gives them their
// real places.
CRebarCtrl::CRebarCtrl(Services services, QWidget* parent)
    : QWidget(parent)
    , _services(services)
    , _toolTip(new CZEVToolTip(this))
    , _timer(new QTimer(this))
{
    setObjectName(QStringLiteral("StatusBar"));
    // Without tracking, Qt reports moves only while a mouse button is held, and the frame around
    // the date and time would not light up on hovering.
    setMouseTracking(true);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new CZEVButton(kFirstButtonId + i, *this, this);
        // The enabled state asked here is the button's own, so a click on a button that is
        // disabled in that sense runs no command.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            if (button->IsButtonEnabled())
                _services.commands.RunCommand(button->ControlId());
        });
        _buttons[static_cast<std::size_t>(i)] = button;
    }
    ApplyColors();
    SetFormats(QLocale().dateFormat(QLocale::ShortFormat).toStdU16String(), LocaleTimeSeparator());
    _toolTip->AddTool(u"Connection to Server(s) lost", _serverRect, kServerTool);
    _toolTip->AddTool(u"Switch to Day Vision", _logoRect, kLogoTool);
    _toolTip->AddTool(u"Undefined timezone", _dateTimeRect, kTimeZoneTool);
    _toolTip->Activate(true);
    const StationSettings* settings = _services.settings.Settings();
    // Missing settings and a refresh time of zero or less both fall back to 500 ms; a zero
    // interval would make the timer fire continuously.
    const int refresh = settings != nullptr && settings->refreshTime > 0 ? settings->refreshTime : 500;
    connect(_timer, &QTimer::timeout, this, [this] { OnTimerTick(); });
    _timer->start(refresh);
}

CRebarCtrl::~CRebarCtrl() = default;

void CRebarCtrl::ButtonReleased() { _services.activity.MarkUserActivity(); }

void CRebarCtrl::SetFormats(const std::u16string& localeShortDate, const std::u16string& timeSeparator)
{
    // The dates of the lists and charts read the same.
    _dateFormat = platform::ToUtf16(Drawing::Windows::StationDateFormat::PatternOf(localeShortDate));
    // With ":" as separator this becomes "%H:%M:%S".
    _timeFormat = u"%H" + timeSeparator + u"%M" + timeSeparator + u"%S";
    _dateTimeFormat = u": " + _dateFormat + u"  " + _timeFormat;
}

// Buttons are numbered from 1 while the array starts at 0, so button 1 is slot 0. Anything outside
// 1 to kButtonCount gives null, which callers passing an outside number have to check.
CZEVButton* CRebarCtrl::Button(int button) const
{
    if (button < 1 || button > kButtonCount)
        return nullptr;
    return _buttons[static_cast<std::size_t>(button - 1)];
}

void CRebarCtrl::SetButtonState(int button, int32_t state)
{
    if (CZEVButton* b = Button(button))
        b->SetButtonState(state);
}

// The phase is kept even while the bar is hidden, because UpdateJobMessage reads it to colour the
// remaining time; only the painting of the buttons is skipped.
void CRebarCtrl::SetFlashState(bool flash)
{
    _flash = flash;
    if (!isVisible())
        return;
    for (CZEVButton* button : _buttons)
        button->PaintFace(flash);
}

namespace {

// Text, face, dark border, border of one colour set.
std::array<std::u16string_view, 4> ColorSet(std::u16string_view set)
{
    // Any name other than "eas" and "alarm" yields the normal set.
    if (set == u"eas")
        return {u"Button.eas.textcolor", u"Button.eas.facecolor", u"Button.eas.darkbordercolor",
                u"Button.eas.bordercolor"};
    if (set == u"alarm")
        return {u"Button.alarm.textcolor", u"Button.alarm.facecolor", u"Button.alarm.darkbordercolor",
                u"Button.alarm.bordercolor"};
    return {u"Button.normal.textcolor", u"Button.normal.facecolor", u"Button.normal.darkbordercolor",
            u"Button.normal.bordercolor"};
}

// The order is fixed: entries 0 to 3 are the text, face, dark border and border of the first set,
// entries 4 to 7 the same of the second. ShowEasButton swaps "eas" into either half to get its
// looks.
std::array<ColorItemHandle, 8> ColorItems(std::u16string_view normalSet, std::u16string_view alarmSet)
{
    const auto normal = ColorSet(normalSet);
    const auto alarm = ColorSet(alarmSet);
    return {ColorItemHandle(normal[0]), ColorItemHandle(normal[1]), ColorItemHandle(normal[2]),
            ColorItemHandle(normal[3]), ColorItemHandle(alarm[0]),  ColorItemHandle(alarm[1]),
            ColorItemHandle(alarm[2]),  ColorItemHandle(alarm[3])};
}

} // namespace

bool CRebarCtrl::EasFunctionAvailable() const { return _services.eas.EasFunctionAvailable(); }

// The two numbers are special only while the function is available; otherwise both buttons get
// their captions and colours like the rest.
bool CRebarCtrl::IsEasButton(int button) const
{
    return (button == kEasButton || button == kEasSecondButton) && EasFunctionAvailable();
}

void CRebarCtrl::RefreshButtons()
{
    for (int i = 1; i <= kButtonCount; ++i) {
        // The EAS buttons are left out because their captions come from UpdateEasButtons; a
        // display caption set here would replace them.
        if (!IsEasButton(i))
            Button(i)->SetButtonText(_services.display.ButtonCaption(i));
    }
    if (EasFunctionAvailable())
        UpdateEasButtons(true);
    // The server's tip is a caption too: it follows the language at once.
    WriteServerTip();
    ApplyColors();
}

void CRebarCtrl::ApplyColors()
{
    for (int i = 1; i <= kButtonCount; ++i) {
        if (IsEasButton(i))
            continue;
        CZEVButton* button = Button(i);
        button->SetColorItems(ColorItems(u"normal", u"alarm"));
        button->Redraw();
    }
    // Forcing is needed here: the looks have not changed, so an unforced update would return early
    // and leave the buttons with their old colours.
    if (EasFunctionAvailable())
        UpdateEasButtons(true);
    LoadLogo();
    update();
}

// Fills three flags: state is 2, button belongs to EAS, state is 1. For a number out of range or a
// disabled button it returns false and leaves info untouched.
bool CRebarCtrl::GetButtonInfo(int button, std::array<uint8_t, 3>& info) const
{
    const CZEVButton* b = Button(button);
    if (b == nullptr || !b->IsButtonEnabled())
        return false;
    info = {static_cast<uint8_t>(b->GetButtonState() == 2 ? 1 : 0), static_cast<uint8_t>(IsEasButton(button) ? 1 : 0),
            static_cast<uint8_t>(b->GetButtonState() == 1 ? 1 : 0)};
    return true;
}

// The same byte can mean different looks on the two buttons. Byte 1 is steady on the first and
// flashing on the second, byte 2 is the reverse, and byte 3 gives the alarm look on the first but
// flashing on the second. Bytes 0 and 4 are settled beforehand, alike for both.
CRebarCtrl::EasLook CRebarCtrl::EasLookOf(int button, int32_t stateByte)
{
    if (stateByte == 0)
        return EasLook::Normal;
    if (stateByte == 4)
        return EasLook::EasFlashing;
    if (button == kEasButton) {
        if (stateByte == 1)
            return EasLook::EasSteady;
        if (stateByte == 3)
            return EasLook::AlarmSteady;
    } else if (stateByte == 2) {
        return EasLook::EasSteady;
    }
    // Any other active state.
    return EasLook::EasFlashing;
}

// The caption is set on every call, but colours and state only when the look differs from the one
// remembered for this button, or when forced. Callers pass one of the two EAS numbers; any other
// valid number would share the second button's remembered look.
void CRebarCtrl::ShowEasButton(int button, const std::u16string& caption, EasLook look, bool forced)
{
    CZEVButton* b = Button(button);
    EasLook& last = _easLooks[button == kEasButton ? 0 : 1];
    b->SetButtonText(caption);
    if (!forced && look == last)
        return;
    last = look;
    switch (look) {
    case EasLook::Normal:
        b->SetColorItems(ColorItems(u"normal", u"alarm"));
        b->SetButtonState(0);
        break;
    case EasLook::EasSteady:
        b->SetColorItems(ColorItems(u"eas", u"alarm"));
        b->SetButtonState(0);
        break;
    case EasLook::EasFlashing:
        // The "eas" colours go into the second set here and pair with state 1, whereas the steady
        // look puts them into the first set with state 0.
        b->SetColorItems(ColorItems(u"normal", u"eas"));
        b->SetButtonState(1);
        break;
    case EasLook::AlarmSteady:
        b->SetColorItems(ColorItems(u"normal", u"alarm"));
        b->SetButtonState(2);
        break;
    }
    b->Redraw();
}

// A pending reset, 1 or 2, takes over the first button with its own caption and the alarm look,
// ahead of the caption the service would give. When the service supplies no caption, the button
// concerned keeps what it shows.
void CRebarCtrl::UpdateEasButtons(bool forced)
{
    const int32_t reset = _services.eas.EasDeadManReset();
    std::u16string caption;
    int32_t stateByte = 0;
    if (reset == 1) {
        ShowEasButton(kEasButton, Caption(kCaptionResetDeadMan, u"Reset D.man"), EasLook::AlarmSteady, forced);
    } else if (reset == 2) {
        ShowEasButton(kEasButton, Caption(kCaptionResetKub, u"Reset KUB"), EasLook::AlarmSteady, forced);
    } else if (_services.eas.EasButtonCaption(kEasButton - 1, caption, stateByte)) {
        // The service counts buttons from 0, the bar from 1, hence the subtraction.
        ShowEasButton(kEasButton, caption, EasLookOf(kEasButton, stateByte), forced);
    }
    // Cleared so that nothing of the first button's caption or state carries over to the second.
    caption.clear();
    stateByte = 0;
    if (_services.eas.EasButtonCaption(kEasSecondButton - 1, caption, stateByte))
        ShowEasButton(kEasSecondButton, caption, EasLookOf(kEasSecondButton, stateByte), forced);
}

uint32_t CRebarCtrl::JobMessageColor() const
{
    // The warning's red, lightened or darkened just enough to read on the
    // bar in every scheme.
    if (_jobRed)
        return ColorContrast::LegibleOn(_services.display.DimColor(kRemainingTimeRed), _background.Color());
    return _jobColor.Color();
}

// Starts from the message already shown, so a failed fetch keeps text and colour while the
// function is available. Without the function the message is emptied.
void CRebarCtrl::UpdateJobMessage(bool forced)
{
    const bool fetched = _services.eas.FetchEasGlobalData();
    std::u16string text = _jobMessage;
    bool red = _jobRed;
    if (EasFunctionAvailable()) {
        // The counter runs from 0 to kEasForceTicks - 1 and wraps; at 0 the buttons are set anew
        // even if their looks are unchanged, provided this call fetched data.
        const bool forceButtons = _easTick == 0;
        _easTick = (_easTick + 1) % kEasForceTicks;
        if (fetched) {
            UpdateEasButtons(forced || forceButtons);
            std::u16string remaining;
            if (_services.eas.EasRemainingTime(remaining)) {
                text = remaining;
                // The flash phase is sampled on each call, so the remaining time alternates
                // between red and the ordinary message colour.
                red = _flash;
            } else {
                // Caption item 20 is never loaded.
                text.clear();
                red = false;
            }
        }
    } else {
        text.clear();
        red = false;
    }
    if (forced || text != _jobMessage || red != _jobRed) {
        _jobMessage = text;
        _jobRed = red;
        update(_jobRect);
    }
}

// Screens 2 and 3 prefer their own file, then the shared one, then the program folder's. For
// screen 3 with only "logo.bmp" in the logo folder, the shared file is returned. The last path is
// returned unchecked, so the caller must cope with a file that does not exist.
std::filesystem::path CRebarCtrl::FindLogoFile(const std::filesystem::path& logoFolder,
                                               const std::filesystem::path& programFolder, int32_t screen)
{
    // Passing an error code keeps exists from throwing; a folder that cannot be read counts as
    // having no logo.
    std::error_code error;
    if (screen == 3 || screen == 2) {
        const std::filesystem::path own = logoFolder / (screen == 3 ? "logo3.bmp" : "logo2.bmp");
        if (std::filesystem::exists(own, error))
            return own;
    }
    const std::filesystem::path shared = logoFolder / "logo.bmp";
    if (std::filesystem::exists(shared, error))
        return shared;
    return programFolder / "logo.bmp";
}

void CRebarCtrl::LoadLogo()
{
    const std::filesystem::path logoFolder = _services.station.LogoFolder();
    const std::filesystem::path programFolder = _services.station.ProgramFolder();
    if (logoFolder.empty() && programFolder.empty()) {
        _logo = QImage();
        return;
    }
    const int32_t screen = _services.station.ScreenNumber();
    const std::filesystem::path file = FindLogoFile(logoFolder, programFolder, screen);
    // A missing or unreadable file gives a null image, which paintEvent skips.
    QImage logo(QString::fromStdU16String(file.u16string()));
    // A palettised logo follows the colour scheme; a true-colour one is
    // drawn as it is.
    if (!logo.isNull() && logo.format() == QImage::Format_Indexed8) {
        QList<QRgb> table = logo.colorTable();
        // Filled up with black to 256 entries, so that every possible 8-bit pixel index has a
        // colour.
        table.resize(256, qRgb(0, 0, 0));
        for (QRgb& entry : table) {
            // DimColor works on a COLORREF, with red in the lowest byte, while QRgb holds blue
            // there. Red 16, green 32, blue 48 becomes 0x302010, and the result is unpacked in the
            // same order below.
            const uint32_t colorRef = static_cast<uint32_t>(qRed(entry)) | (static_cast<uint32_t>(qGreen(entry)) << 8)
                | (static_cast<uint32_t>(qBlue(entry)) << 16);
            const uint32_t dimmed = _services.display.DimColor(colorRef);
            entry = qRgb(static_cast<int>(dimmed & 0xFFu), static_cast<int>((dimmed >> 8) & 0xFFu),
                         static_cast<int>((dimmed >> 16) & 0xFFu));
        }
        logo.setColorTable(table);
    }
    _logo = logo;
    update(_logoRect);
}

std::u16string CRebarCtrl::Caption(int32_t textId, std::u16string_view fallback) const
{
    std::u16string text = _services.commands.Text(textId);
    return text.empty() ? std::u16string(fallback) : text;
}

// With a bar of 960 x 60, p is 620 and the logo starts at 840. The message spans x 624 to 832 in
// the upper half, the date and time 624 to 820 in the lower half, and the server 820 to 834. QRect
// built from two points includes both corners.
void CRebarCtrl::LayoutBar()
{
    const int w = width();
    const int h = height();
    const int p = w * 31 / 48;
    _logoRect = QRect(QPoint(w - w / 8, 0), QPoint(w, h));
    _jobRect = QRect(QPoint(p + 4, 1), QPoint(_logoRect.left() - 8, h / 2 - 1));
    // The distance from the logo at which the date field ends and the server field begins: the
    // larger value gives the server's name more room.
    const int k = (w < 1025 || SmallScreen(*this)) ? 20 : 30;
    _dateTimeRect = QRect(QPoint(p + 4, h / 2), QPoint(_logoRect.left() - k, h - 3));
    _serverRect = QRect(QPoint(_dateTimeRect.right(), h / 2), QPoint(_logoRect.left() - 6, h - 3));
    for (int i = 0; i < kButtonCount; ++i) {
        // i / 7 is the row and i % 7 the column. In the 960 x 60 bar, i = 8 lands in the second
        // row at top 30 and left 1 * 88 + 3 = 91.
        const int top = (h / 2) * (i / 7);
        const int bottom = (h / 2) * (i / 7 + 1);
        const int left = (i % 7) * (p / 7) + 3;
        _buttons[static_cast<std::size_t>(i)]->setGeometry(left, top, p / 7, bottom - top);
    }
    // The tooltip keeps rectangles of its own, so each new layout has to be handed on or the tips
    // would stay at the old places.
    _toolTip->SetToolRect(kServerTool, _serverRect);
    _toolTip->SetToolRect(kLogoTool, _logoRect);
    _toolTip->SetToolRect(kTimeZoneTool, _dateTimeRect);
}

bool CRebarCtrl::event(QEvent* event)
{
    // A changed time base refreshes the clock at once instead of at the next tick, and the event
    // goes no further.
    if (event->type() == platform::TimeBaseChange::Type()) {
        RefreshTime();
        return true;
    }
    return QWidget::event(event);
}

void CRebarCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutBar();
}

void CRebarCtrl::UpdateTimeZoneTip()
{
    const bool local = _services.display.DisplayLocalTime();
    if (!local) {
        _toolTip->SetToolText(kTimeZoneTool, u"GMT Time");
        return;
    }
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(platform::WallNowMs());
    const QTimeZone::NameType type = QTimeZone::LongName;
    // The name depends on whether daylight time applies at the program clock's present moment, so
    // the tip changes with the season.
    const QString name = zone.isDaylightTime(now) ? zone.displayName(QTimeZone::DaylightTime, type)
                                                  : zone.displayName(QTimeZone::StandardTime, type);
    _toolTip->SetToolText(kTimeZoneTool, name.toStdU16String());
}

void CRebarCtrl::RefreshTime()
{
    const std::u16string dateTime = _services.display.TimeStampText();
    if (dateTime != _dateTime) {
        _dateTime = dateTime;
        update(_dateTimeRect);
    }
    UpdateTimeZoneTip();
}

// Compares the reading with the last one and stops if nothing differs. The first reading always
// goes through, because _serverKnown is still false.
void CRebarCtrl::UpdateServer(bool forced)
{
    const IServerState::ActiveServer server = _services.server.ReadActiveServer();
    const bool changed = forced || !_serverKnown || server.name != _lastServer.name
        || server.active != _lastServer.active || server.inverseMode != _lastServer.inverseMode
        || server.state != _lastServer.state;
    if (!changed)
        return;
    _serverKnown = true;
    _serverName = server.name;
    _serverItalic = server.state == 0;
    if (server.active) {
        // A pointer to the colour item is kept, not a colour, so the colour is looked up when
        // painting.
        _serverColor = server.inverseMode ? &_standbyColor : &_activeColor;
        // Case is ignored here but not in the change test above: "SRV1" turning into "srv1"
        // repaints the name without announcing another server.
        const bool renamed = QString::fromStdU16String(server.name)
                                 .compare(QString::fromStdU16String(_lastServer.name), Qt::CaseInsensitive)
            != 0;
        if (!_lastServer.active || renamed)
            _services.commands.OnActiveServerChanged();
    } else {
        if (server.inverseMode)
            _services.server.ClearInverseMode();
        _serverColor = &_noServerColor;
    }
    // Must come after the comparison with the previous server and before WriteServerTip, which
    // reads this copy. It keeps inverseMode as it was read, so a later reading without it counts
    // as a change and gets the tip written.
    _lastServer = server;
    WriteServerTip();
    update(_serverRect);
}

void CRebarCtrl::WriteServerTip()
{
    // Until the first reading the tip set in the constructor stays.
    if (!_serverKnown)
        return;
    if (_lastServer.active) {
        static constexpr std::array<std::u16string_view, 3> kActive
            = {u"Server_1 Active", u"Server_2 Active", u"Server_L Active"};
        // The index is forced into 1 to 3 before it selects a text: 0 reads as the first server, 5
        // as the third.
        const int index = std::clamp(_lastServer.index, 1, 3);
        _toolTip->SetToolText(kServerTool, std::u16string(kActive[static_cast<std::size_t>(index - 1)]));
    } else if (!_lastServer.inverseMode) {
        // The inverse mode just switched off: the next tick writes the tip.
        _toolTip->SetToolText(kServerTool, Caption(10859, u"Connection to server(s) lost."));
    }
}

void CRebarCtrl::OnTimerTick()
{
    const TimerActivity activity("rebarctrl timer");
    UpdateJobMessage(false);
    RefreshTime();
    UpdateServer(false);
}

void CRebarCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorItemHandle::ToQColor(_background.Color()));
    // The frame encloses the message, date and server fields. One pixel is taken off width and
    // height when drawing, since drawRect with a one pixel pen reaches that much beyond the
    // rectangle.
    const QRect textArea(QPoint(_jobRect.left() - 2, 0), QPoint(_logoRect.left() - 3, height() - 1));
    painter.setPen(ColorItemHandle::ToQColor(_jobColor.Color()));
    painter.drawRect(textArea.adjusted(0, 0, -1, -1));
    _toolTip->SetToolText(kLogoTool, u"DoubleClick Here to switch to Day Vision");
    UpdateTimeZoneTip();

    // Each text fills about two thirds of its half of the bar, or less when
    // it would not fit its rectangle.
    const int c = std::max(8, (height() / 2 - 2) * 2 / 3);
    QFont bold(QStringLiteral("Liberation Sans"));
    // The alternative language's face while it is in use, as the
    // application's dialogs take it.
    platform::LogFont made{};
    if (_services.fonts != nullptr && _services.fonts->UseAltLanguage() != 0
        && _services.fonts->CreateDialogFont(made, kFaceProbeTenths, true, false))
        bold.setFamily(platform::ToQFont(made).family());
    // In a bar 60 pixels high c is (30 - 2) * 2 / 3 = 18; very low bars stop at 8.
    bold.setPixelSize(c);
    bold.setBold(true);
    std::vector<CaptionFit::Fitted> drawn;
    // The recorded text colour is read from the painter's pen, so the pen has to be set before
    // each call.
    const auto draw = [&](const QFont& font, const QRect& box, int alignment, const std::u16string& text) {
        CaptionFit::Fitted fitted = CaptionFit::Fit(font, ToQString(text), box, this);
        fitted.textColor = painter.pen().color();
        fitted.background = ColorItemHandle::ToQColor(_background.Color());
        painter.setFont(fitted.font);
        painter.drawText(box, alignment | Qt::AlignVCenter | Qt::TextSingleLine, fitted.text);
        drawn.push_back(fitted);
    };
    painter.setPen(ColorItemHandle::ToQColor(JobMessageColor()));
    draw(bold, _jobRect, Qt::AlignHCenter, _jobMessage);
    painter.setPen(ColorItemHandle::ToQColor(_timeColor.Color()));
    draw(bold, _dateTimeRect.adjusted(2, 2, -2, -2), Qt::AlignLeft, _dateTime);
    // UpdateServer sets _serverColor together with _serverKnown, so the pointer is not used before
    // the first reading.
    if (_serverKnown) {
        QFont server = bold;
        // Server state 0 shows the name in italics instead of bold.
        server.setBold(!_serverItalic);
        server.setItalic(_serverItalic);
        painter.setPen(_serverColor->ToQColor());
        draw(server, _serverRect.adjusted(1, 1, -1, -1), Qt::AlignRight, _serverName);
    }
    CaptionFit::Record(*this, drawn);
    if (_timeHotSpot) {
        painter.setPen(ColorItemHandle::ToQColor(_timeColor.Color()));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(_dateTimeRect.adjusted(0, 0, -1, -1));
    }
    // The image is scaled to fill the rectangle, whatever its own proportions.
    if (!_logo.isNull())
        painter.drawImage(_logoRect, _logo);
}

// The server field is tested before the date field because the two share one pixel column, which
// therefore counts as the server's. The date and time settings open only on a server machine.
void CRebarCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const bool serverMachine = _services.serverCommands.IsServerMachine();
    if (_logoRect.contains(point))
        _services.commands.RunCommand(kDayVisionCommand);
    else if (_serverRect.contains(point))
        _services.commands.ShowSystemInformation();
    else if (_dateTimeRect.contains(point) && serverMachine)
        _services.station.OpenDateTimeSettings();
    QWidget::mouseDoubleClickEvent(event);
}

void CRebarCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const bool serverMachine = _services.serverCommands.IsServerMachine();
    const bool lit = serverMachine && _dateTimeRect.contains(event->position().toPoint());
    // Moves within the field, or entirely outside it, cause no repaint; only crossing its edge
    // does.
    if (lit != _timeHotSpot) {
        _timeHotSpot = lit;
        update(_dateTimeRect);
    }
    QWidget::mouseMoveEvent(event);
}

// The pointer can leave the bar straight from the date field without another move event, which
// would leave the frame lit.
void CRebarCtrl::leaveEvent(QEvent* event)
{
    if (_timeHotSpot) {
        _timeHotSpot = false;
        update(_dateTimeRect);
    }
    QWidget::leaveEvent(event);
}

void CRebarCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // When the bar was not hidden, the base class ignores the event, so Qt offers it to the parent
    // widget.
    if (HideBarOnFullScreen(_services.settings, _services.fullScreen, _services.activity, true))
        event->accept();
    else
        QWidget::contextMenuEvent(event);
}
