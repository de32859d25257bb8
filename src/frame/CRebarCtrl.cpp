/*
 * Shows the frame's bar of command buttons, job line, clock, server name and logo area, and keeps
 * it current. A timer started in the constructor polls the application through the service
 * callbacks, compares the answers with what was last shown and invalidates only the rectangles
 * that changed; painting then draws the stored values. LayoutBar computes the rectangles that
 * drawing, tooltips and the double-click test share, so they must change together there. Callbacks
 * may be unset, and each is tested before it is called. Button numbers taken by the methods start
 * at 1, while the button array starts at 0.
 */
#include "frame/CRebarCtrl.h"

#include "app/StationSettings.h"
#include "frame/CZEVButton.h"
#include "frame/CZEVToolTip.h"
#include "frame/TimerActivity.h"

#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimeZone>
#include <QTimer>

#include <ctime>

namespace {

// The length is passed because a string view need not end in a null character.
QString ToQString(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

// Widens byte by byte without decoding, so it suits ASCII text such as formatted digits and
// separators.
std::u16string ToU16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The order and separators of the user locale's short date.
void LocaleDateParts(int& order, std::u16string& dateSeparator, std::u16string& timeSeparator)
{
    const QString date = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype d = date.indexOf(u'd');
    const qsizetype m = date.indexOf(u'M');
    const qsizetype y = date.indexOf(u'y');
    // The positions of the first d, M and y decide: "M/d/yy" has M before d and gives 0,
    // "dd/MM/yyyy" has d at 0 before M at 3 and y at 6 and gives 1.
    order = (m >= 0 && m < d) ? 0 : (d >= 0 && d < m && (y < 0 || d < y)) ? 1 : 2;
    dateSeparator = u"/";
    // The first character that is not a letter counts as the separator; the slash stays if the
    // format has none.
    for (QChar c : date) {
        if (!c.isLetter()) {
            dateSeparator = std::u16string(1, c.unicode());
            break;
        }
    }
    timeSeparator = u":";
    for (QChar c : QLocale().timeFormat(QLocale::ShortFormat)) {
        // Spaces are passed over so that a gap in the format is not taken for the separator; the
        // colon stays if nothing else is found.
        if (!c.isLetter() && c != u' ') {
            timeSeparator = std::u16string(1, c.unicode());
            break;
        }
    }
}

bool SmallScreen(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    // A widget without a screen counts as small, which selects the tighter layout.
    return screen == nullptr || screen->size().width() < 1025 || screen->size().height() <= 768;
}

} // namespace

CRebarCtrl::CRebarCtrl(const BarServices& services, QWidget* parent)
    : QWidget(parent)
    , _services(services)
    , _toolTip(new CZEVToolTip(this))
    , _timer(new QTimer(this))
{
    setObjectName(QStringLiteral("StatusBar"));
    setMouseTracking(true);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new CZEVButton(kFirstButtonId + i, this);
        // The button asks for the flash phase when it needs it, so a phase stored while the bar is
        // hidden is not lost.
        button->SetFlashSource([this] { return _flash; });
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // The control id doubles as the command id, so the ids from kFirstButtonId upwards
            // must match the commands the application runs.
            if (button->IsButtonEnabled() && _services.runCommand)
                _services.runCommand(button->ControlId());
        });
        _buttons[static_cast<std::size_t>(i)] = button;
    }
    ApplyColors();
    int order = 0;
    std::u16string dateSeparator;
    std::u16string timeSeparator;
    LocaleDateParts(order, dateSeparator, timeSeparator);
    SetFormats(order, dateSeparator, timeSeparator);
    // The rectangles are not laid out yet; LayoutBar hands the tooltip the real ones on the first
    // resize. The tool ids must stay the same in both places.
    _toolTip->AddTool(u"Connection to Server(s) lost", _serverRect, kServerTool);
    _toolTip->AddTool(u"Switch to Day Vision", _logoRect, kLogoTool);
    _toolTip->AddTool(u"Undefined timezone", _dateTimeRect, kTimeZoneTool);
    _toolTip->Activate(true);
    const StationSettings* settings = _services.settings ? _services.settings() : nullptr;
    // Missing settings or a period of zero or less fall back to 500 ms; a zero interval would make
    // the timer fire continuously. The setting is read only here, so a later change does not alter
    // the period.
    const int refresh = settings != nullptr && settings->refreshTime > 0 ? settings->refreshTime : 500;
    connect(_timer, &QTimer::timeout, this, [this] { OnTimerTick(); });
    _timer->start(refresh);
}

CRebarCtrl::~CRebarCtrl() = default;

// Builds strftime patterns: order 1 with "." and ":" gives "%d.%m.%Y" and "%H:%M:%S". Nothing is
// repainted here; the clock takes the new patterns at its next refresh.
void CRebarCtrl::SetFormats(int order, const std::u16string& dateSeparator, const std::u16string& timeSeparator)
{
    const std::u16string& s = dateSeparator;
    if (order == 0)
        _dateFormat = u"%m" + s + u"%d" + s + u"%Y";
    else if (order == 1)
        _dateFormat = u"%d" + s + u"%m" + s + u"%Y";
    else
        _dateFormat = u"%Y" + s + u"%m" + s + u"%d";
    _timeFormat = u"%H" + timeSeparator + u"%M" + timeSeparator + u"%S";
    _dateTimeFormat = u": " + _dateFormat + u"  " + _timeFormat;
}

CZEVButton* CRebarCtrl::Button(int button) const
{
    // Numbers outside 1 to kButtonCount give null, which callers passing a number from outside
    // must check.
    if (button < 1 || button > kButtonCount)
        return nullptr;
    return _buttons[static_cast<std::size_t>(button - 1)];
}

void CRebarCtrl::SetButtonState(int button, int32_t state)
{
    if (CZEVButton* b = Button(button))
        b->SetButtonState(state);
}

void CRebarCtrl::SetFlashState(bool flash)
{
    // Stored before the visibility test, so the buttons' flash source stays right even when the
    // painting is skipped.
    _flash = flash;
    if (!isVisible())
        return;
    for (CZEVButton* button : _buttons)
        button->PaintFace(flash);
}

void CRebarCtrl::RefreshButtons()
{
    for (int i = 1; i <= kButtonCount; ++i) {
        if (_services.buttonCaption)
            Button(i)->SetButtonText(_services.buttonCaption(i));
    }
    ApplyColors();
}

void CRebarCtrl::ApplyColors()
{
    // The order of the eight handles is the contract with SetColorItems: text, face, dark border
    // and border, first for normal and then for alarm.
    for (CZEVButton* button : _buttons) {
        button->SetColorItems({ColorItemHandle(u"Button.normal.textcolor"), ColorItemHandle(u"Button.normal.facecolor"),
                               ColorItemHandle(u"Button.normal.darkbordercolor"),
                               ColorItemHandle(u"Button.normal.bordercolor"), ColorItemHandle(u"Button.alarm.textcolor"),
                               ColorItemHandle(u"Button.alarm.facecolor"),
                               ColorItemHandle(u"Button.alarm.darkbordercolor"),
                               ColorItemHandle(u"Button.alarm.bordercolor")});
        button->Redraw();
    }
    update();
}

// Returns false and leaves info untouched for an unknown or disabled button. Otherwise byte 0
// marks state 2, byte 2 marks state 1 and byte 1 is 0, so state 1 gives {0, 0, 1}.
bool CRebarCtrl::GetButtonInfo(int button, std::array<uint8_t, 3>& info) const
{
    const CZEVButton* b = Button(button);
    if (b == nullptr || !b->IsButtonEnabled())
        return false;
    info = {static_cast<uint8_t>(b->GetButtonState() == 2 ? 1 : 0), 0,
            static_cast<uint8_t>(b->GetButtonState() == 1 ? 1 : 0)};
    return true;
}

std::u16string CRebarCtrl::Caption(int32_t textId, std::u16string_view fallback) const
{
    std::u16string text = _services.text ? _services.text(textId) : std::u16string();
    return text.empty() ? std::u16string(fallback) : text;
}

void CRebarCtrl::LayoutBar()
{
    const int w = width();
    const int h = height();
    // With a bar of 1920 by 48, p is 1240: the buttons take the left 1240 pixels, the logo starts
    // at 1680 and the job line runs from 1244 to 1672 in the upper half.
    const int p = w * 31 / 48;
    _logoRect = QRect(QPoint(w - w / 8, 0), QPoint(w, h));
    _jobRect = QRect(QPoint(p + 4, 1), QPoint(_logoRect.left() - 8, h / 2 - 1));
    // The gap between clock and logo, which the server name's rectangle sits in. At 1920 wide on a
    // large screen the clock ends at 1650 and the server rectangle spans 1650 to 1674.
    const int k = (w < 1025 || SmallScreen(*this)) ? 20 : 30;
    _dateTimeRect = QRect(QPoint(p + 4, h / 2), QPoint(_logoRect.left() - k, h - 3));
    _serverRect = QRect(QPoint(_dateTimeRect.right(), h / 2), QPoint(_logoRect.left() - 6, h - 3));
    for (int i = 0; i < kButtonCount; ++i) {
        // Seven buttons to a row, each row half the bar high. Index 8 at 1920 by 48 lands in the
        // second row, second column: left 180, top 24, 177 wide and 24 high.
        const int top = (h / 2) * (i / 7);
        const int bottom = (h / 2) * (i / 7 + 1);
        const int left = (i % 7) * (p / 7) + 3;
        _buttons[static_cast<std::size_t>(i)]->setGeometry(left, top, p / 7, bottom - top);
    }
    _toolTip->SetToolRect(kServerTool, _serverRect);
    _toolTip->SetToolRect(kLogoTool, _logoRect);
    _toolTip->SetToolRect(kTimeZoneTool, _dateTimeRect);
}

void CRebarCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutBar();
}

void CRebarCtrl::UpdateTimeZoneTip()
{
    const bool local = _services.displayLocalTime && _services.displayLocalTime();
    if (!local) {
        _toolTip->SetToolText(kTimeZoneTool, u"GMT Time");
        return;
    }
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The current moment decides between the daylight and the standard name, so the tip has to be
    // set again as time passes.
    const QDateTime now = QDateTime::currentDateTime();
    const QTimeZone::NameType type = QTimeZone::LongName;
    const QString name = zone.isDaylightTime(now) ? zone.displayName(QTimeZone::DaylightTime, type)
                                                  : zone.displayName(QTimeZone::StandardTime, type);
    _toolTip->SetToolText(kTimeZoneTool, name.toStdU16String());
}

void CRebarCtrl::RefreshTime()
{
    const bool local = _services.displayLocalTime && _services.displayLocalTime();
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (local)
        localtime_r(&now, &parts);
    else
        gmtime_r(&now, &parts);
    const std::u16string format = _dateFormat + u"  " + _timeFormat;
    const std::string narrow(format.begin(), format.end());
    char text[64] = {};
    std::strftime(text, sizeof text, narrow.c_str(), &parts);
    const std::u16string dateTime = ToU16(text);
    // Repaints only when the formatted text differs, so a timer faster than once a second causes
    // no extra drawing.
    if (dateTime != _dateTime) {
        _dateTime = dateTime;
        update(_dateTimeRect);
    }
    UpdateTimeZoneTip();
}

// Takes over the server's state when it differs from the last one, on the first call, or when
// forced. The colour is resolved here and stored, so a new colour scheme alone reaches the name
// only through a forced call.
void CRebarCtrl::UpdateServer(bool forced)
{
    const BarServices::ActiveServer server = _services.activeServer ? _services.activeServer() : BarServices::ActiveServer{};
    const bool changed = forced || !_serverKnown || server.name != _lastServer.name || server.active != _lastServer.active
                      || server.inverseMode != _lastServer.inverseMode || server.state != _lastServer.state;
    if (!changed)
        return;
    _serverKnown = true;
    _serverName = server.name;
    _serverItalic = server.state == 0;
    if (server.active) {
        _serverColor = server.inverseMode ? _standbyColor.Color() : _activeColor.Color();
        static constexpr std::array<std::u16string_view, 3> kActive = {u"Server_1 Active", u"Server_2 Active",
                                                                       u"Server_L Active"};
        // An index outside 1 to 3 is pulled to the nearest end, which keeps the array access in
        // range: 0 shows the first text, 5 the third.
        const int index = std::clamp(server.index, 1, 3);
        _toolTip->SetToolText(kServerTool, std::u16string(kActive[static_cast<std::size_t>(index - 1)]));
    } else {
        // server is a local copy, so its inverseMode still reads true below and the tip is left
        // alone. Once the service reports the mode as cleared, the next call sees a difference and
        // sets the lost-connection text.
        if (server.inverseMode && _services.clearInverseMode)
            _services.clearInverseMode();
        _serverColor = _noServerColor.Color();
        if (!server.inverseMode)
            _toolTip->SetToolText(kServerTool, Caption(10859, u"Connection to server(s) lost."));
    }
    _lastServer = server;
    update(_serverRect);
}

void CRebarCtrl::OnTimerTick()
{
    const TimerActivity activity("rebarctrl timer");
    // Without the EAS function the line shows caption item 20, which is
    // never loaded.
    if (!_jobMessage.empty()) {
        _jobMessage.clear();
        update(_jobRect);
    }
    RefreshTime();
    UpdateServer(false);
}

void CRebarCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorItemHandle::ToQColor(_background.Color()));
    const QRect textArea(QPoint(_jobRect.left() - 2, 0), QPoint(_logoRect.left() - 3, height() - 1));
    painter.setPen(ColorItemHandle::ToQColor(_jobColor.Color()));
    // One pixel less in width and height, because drawRect puts its right and bottom lines just
    // outside the given size.
    painter.drawRect(textArea.adjusted(0, 0, -1, -1));
    _toolTip->SetToolText(kLogoTool, u"DoubleClick Here to switch to Day Vision");
    UpdateTimeZoneTip();

    // Each text fills about two thirds of its half of the bar.
    const int c = std::max(8, (height() / 2 - 2) * 2 / 3);
    QFont bold(QStringLiteral("Liberation Sans"));
    bold.setPixelSize(c);
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(ColorItemHandle::ToQColor(_jobColor.Color()));
    painter.drawText(_jobRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, ToQString(_jobMessage));
    painter.setPen(ColorItemHandle::ToQColor(_timeColor.Color()));
    painter.drawText(_dateTimeRect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     ToQString(_dateTime));
    // Nothing is drawn for the server until UpdateServer has run once. State 0 shows the name in
    // italics, any other state in bold.
    if (_serverKnown) {
        QFont server = bold;
        server.setBold(!_serverItalic);
        server.setItalic(_serverItalic);
        painter.setFont(server);
        painter.setPen(ColorItemHandle::ToQColor(_serverColor));
        // The rectangle is narrow, so a longer name, aligned right and not clipped to it, runs out
        // to the left.
        painter.drawText(_serverRect.adjusted(1, 1, -1, -1),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, ToQString(_serverName));
    }
}

void CRebarCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Only the logo area reacts; the base class gets the event in either case.
    if (_logoRect.contains(point) && _services.runCommand)
        _services.runCommand(kDayVisionCommand);
    QWidget::mouseDoubleClickEvent(event);
}
