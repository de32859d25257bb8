/*
 * Runs the bar of function buttons and icon buttons at the bottom of the main window. Clicks go
 * out as command ids, while the captions and functions of the buttons come in from the server's
 * descriptions. A timer started in the constructor compares the application's state with what it
 * last saw, shows or hides icon buttons on a change, and feeds the alarm pop-up from the first
 * line of the alarm line. Icons are kept undimmed in _iconImages and recoloured from there, so
 * dimming does not add up. The function buttons share one caption size, which has to be fitted
 * again after a change of text, size or font.
 */
#include "frame/bars/CBottomBarDlg.h"

#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "app/station/StationSettings.h"
#include "frame/bars/AlarmPopup.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CZEVButton.h"
#include "frame/bars/HideBarOnFullScreen.h"
#include "frame/bars/IAlarmPopupHost.h"
#include "frame/bars/IBarActivity.h"
#include "frame/bars/IBarCommands.h"
#include "frame/bars/IBarDisplay.h"
#include "frame/bars/IServerState.h"
#include "frame/colors/ColorItemHandle.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/services/TimerActivity.h"
#include "platform/Utf.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace {

struct IconButtonPlace {
    int32_t id;
    // Position from the right edge in button widths.
    int slot;
    QStyle::StandardPixmap icon;
};

// The row number is also the index into _icons and _iconImages, whereas the slot decides the place
// on screen. A new button needs a row here, a slot of its own and a higher kIconButtonCount.
constexpr std::array<IconButtonPlace, CBottomBarDlg::kIconButtonCount> kIconButtons{{
    {CBottomBarDlg::kPageDownId, 1, QStyle::SP_ArrowDown},
    {CBottomBarDlg::kPageUpId, 2, QStyle::SP_ArrowUp},
    {CBottomBarDlg::kPrintId, 3, QStyle::SP_FileIcon},
    {CBottomBarDlg::kDemandLogId, 4, QStyle::SP_FileDialogDetailedView},
    {CBottomBarDlg::kPageLockId, 5, QStyle::SP_DialogYesButton},
    {CBottomBarDlg::kClearPrinterBufferId, 6, QStyle::SP_TrashIcon},
    {CBottomBarDlg::kExtraProgramId, 7, QStyle::SP_ComputerIcon},
}};

constexpr int kIconSizePx = 32;

} // namespace

CBottomBarDlg::CBottomBarDlg(Services services, QWidget* parent)
    : QWidget(parent)
    , _services(services)
    , _timer(new QTimer(this))
{
    setObjectName(QStringLiteral("BottomBar"));
    for (int i = 0; i < kFunctionButtonCount; ++i) {
        auto* button = new CZEVButton(kFirstFunctionButtonId + i, *this, this);
        // Hidden until SetButton gives the button a function other than 0.
        button->hide();
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // The button's own enabled state is asked at the time of the click, so a disabled
            // button runs no command.
            if (button->IsButtonEnabled())
                _services.commands.RunCommand(button->ControlId());
        });
        _buttons[static_cast<std::size_t>(i)] = button;
    }
    for (std::size_t i = 0; i < kIconButtons.size(); ++i) {
        auto* icon = new QToolButton(this);
        const int32_t id = kIconButtons[i].id;
        icon->setProperty("controlId", id);
        icon->setAutoRaise(true);
        connect(icon, &QToolButton::clicked, this, [this, id] { _services.commands.RunCommand(id); });
        _icons[i] = icon;
    }
    // Both calls reach into the button arrays, so the loops above must have filled them.
    LoadIcons();
    ApplyButtonColors();
    IAlarmPopupWindow& popupWindow = *this;
    _alarmPopup = std::make_unique<AlarmPopup>(_services.popup, popupWindow);
    const StationSettings* settings = _services.settings.Settings();
    // A missing, zero or negative refresh time gives 500 ms; a zero interval would make the timer
    // fire without pause.
    const int refresh = settings != nullptr && settings->refreshTime > 0 ? settings->refreshTime : 500;
    connect(_timer, &QTimer::timeout, this, [this] { OnTimerTick(); });
    _timer->start(refresh);
}

CBottomBarDlg::~CBottomBarDlg() = default;

void CBottomBarDlg::ButtonReleased() { _services.activity.MarkUserActivity(); }

// window() is the top-level window that holds the bar, so the bar goes out of sight with it. Its
// timer runs on regardless.
void CBottomBarDlg::ShowMainWindow(bool shown) { window()->setVisible(shown); }

// Lowering the own window lets the other program come out in front without having to know its
// window.
void CBottomBarDlg::OtherProgramToFront() { window()->lower(); }

void CBottomBarDlg::LoadIcons()
{
    const StationSettings* settings = _services.settings.Settings();
    for (std::size_t i = 0; i < kIconButtons.size(); ++i) {
        QIcon icon = style()->standardIcon(kIconButtons[i].icon);
        // The extra program's icon is the station's own when it names one.
        if (kIconButtons[i].id == kExtraProgramId && settings != nullptr && !settings->cfgIconIcon.empty()) {
            const QString file = QString::fromStdString(settings->cfgIconIcon);
            // A named file that does not exist leaves the style's standard icon in place.
            if (QFileInfo::exists(file))
                icon = QIcon(file);
        }
        // The undimmed picture is stored in ARGB32, the layout the pixel loops below rely on when
        // they read a line as QRgb.
        _iconImages[i] = kIconButtons[i].id == kPageLockId
            ? PageLockImage(_pageLockState)
            : icon.pixmap(kIconSizePx, kIconSizePx).toImage().convertToFormat(QImage::Format_ARGB32);
        _icons[i]->setIcon(QIcon(QPixmap::fromImage(_iconImages[i])));
    }
}

QImage CBottomBarDlg::DimImage(const QImage& image, const IBarDisplay& display)
{
    QImage dimmed = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < dimmed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(dimmed.scanLine(y));
        for (int x = 0; x < dimmed.width(); ++x) {
            const QRgb pixel = line[x];
            // Black is left as it is, and so are empty transparent pixels, whose colour is 0 as
            // well.
            if ((pixel & 0x00FFFFFFu) == 0)
                continue;
            // QRgb holds red in the third byte and DimColor takes it in the lowest, so the bytes
            // change places: 0x102030 becomes 0x302010. The result is turned back below, with the
            // pixel's alpha kept.
            const uint32_t colorRef = static_cast<uint32_t>(qRed(pixel)) | (static_cast<uint32_t>(qGreen(pixel)) << 8)
                | (static_cast<uint32_t>(qBlue(pixel)) << 16);
            const uint32_t result = display.DimColor(colorRef);
            line[x] = qRgba(static_cast<int>(result & 0xFFu), static_cast<int>((result >> 8) & 0xFFu),
                            static_cast<int>((result >> 16) & 0xFFu), qAlpha(pixel));
        }
    }
    return dimmed;
}

// Mends the pixels one at a time against the face. Shades that lie close together may end up
// alike, which is why dimmed icons go through PartsKeptOnFace first.
QImage CBottomBarDlg::ReadableOnFace(const QImage& image, const QColor& face)
{
    QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    const uint32_t faceArgb = 0xFF000000u | (face.rgb() & 0x00FFFFFFu);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = line[x];
            // A fully transparent pixel does not show, so its colour needs no contrast.
            if (qAlpha(pixel) == 0)
                continue;
            const uint32_t mended
                = Drawing::TextContrast::ReadableArgb(0xFF000000u | (pixel & 0x00FFFFFFu), faceArgb, kLeastIconRatio);
            // The mended colour takes over the old alpha, so soft edges stay soft.
            line[x] = (pixel & 0xFF000000u) | (mended & 0x00FFFFFFu);
        }
    }
    return shown;
}

// Takes the colours from the dimmed picture but the differences in brightness from the base. The
// base's luminances are scaled together until its body reaches the least contrast on the face, so
// the parts of a glyph stay distinct. Cases in which that cannot work fall back to ReadableOnFace.
QImage CBottomBarDlg::PartsKeptOnFace(const QImage& base, const QImage& dimmed, const QColor& face)
{
    const QImage from = base.convertToFormat(QImage::Format_ARGB32);
    QImage shown = dimmed.convertToFormat(QImage::Format_ARGB32);
    // The base is read at the coordinates of the dimmed picture, so the two sizes must agree.
    if (from.size() != shown.size())
        return ReadableOnFace(shown, face);
    const auto luminance = [](QRgb pixel) {
        return Drawing::TextContrast::Luminance(static_cast<uint32_t>(qRed(pixel)),
                                                static_cast<uint32_t>(qGreen(pixel)),
                                                static_cast<uint32_t>(qBlue(pixel)));
    };
    // A pixel as it shows on the face: its colour blended by its alpha.
    const QRgb faceRgb = face.rgb();
    const auto onFace = [faceRgb](QRgb pixel) {
        const int alpha = qAlpha(pixel);
        // Integer blend over the face: colour 200 with alpha 128 over 0 gives 25600 / 255 = 100.
        const auto blend = [alpha](int colour, int behind) { return (colour * alpha + behind * (255 - alpha)) / 255; };
        return qRgb(blend(qRed(pixel), qRed(faceRgb)), blend(qGreen(pixel), qGreen(faceRgb)),
                    blend(qBlue(pixel), qBlue(faceRgb)));
    };
    // Faint pixels smooth the edges; the others are the icon's parts.
    constexpr int kPartAlpha = 128;
    const double faceLuminance = luminance(faceRgb);
    // The least a part may have: kLeastIconRatio lighter than the face. A
    // face too light for that takes the glyph mended one pixel at a time.
    const double least = kLeastIconRatio * (faceLuminance + 0.05) - 0.05;
    // A luminance cannot exceed 1. With a ratio of 3, for example, a face of 0.05 asks for 3 *
    // 0.10 - 0.05 = 0.25, while a face of 0.4 asks for 1.30, which no colour reaches.
    if (least > 1.0)
        return ReadableOnFace(shown, face);
    // The base's body, which its other parts lie on: the middle of its
    // darker half, halfway between its lightest and darkest part's pixel.
    std::vector<double> parts;
    for (int y = 0; y < from.height(); ++y) {
        for (int x = 0; x < from.width(); ++x) {
            if (qAlpha(from.pixel(x, y)) >= kPartAlpha)
                parts.push_back(luminance(onFace(from.pixel(x, y))));
        }
    }
    // An icon made of nothing but faint pixels has no body to scale from.
    if (parts.empty())
        return ReadableOnFace(shown, face);
    const auto [darkest, lightest] = std::minmax_element(parts.begin(), parts.end());
    const double middle = (*darkest + *lightest) / 2.0;
    // The darkest part is never above the middle, so this list is not empty and the index below is
    // valid. Luminances 0.0, 0.1, 0.1 and 0.8 have the middle 0.4; the darker ones are the first
    // three, and the body is 0.1.
    std::vector<double> darker;
    std::copy_if(parts.begin(), parts.end(), std::back_inserter(darker), [middle](double l) { return l <= middle; });
    std::nth_element(darker.begin(), darker.begin() + static_cast<std::ptrdiff_t>(darker.size() / 2), darker.end());
    const double body = darker[darker.size() / 2];
    // (L + 0.05) scaled alike keeps every ratio between two pixels.
    const double scale = (least + 0.05) / (body + 0.05);
    const uint32_t faceArgb = 0xFF000000u | (faceRgb & 0x00FFFFFFu);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = line[x];
            // Edge pixels keep their dimmed colour and their alpha.
            if (qAlpha(pixel) < kPartAlpha)
                continue;
            // The clamp holds both ends: parts darker than the body rise to the least, and very
            // light ones stop at white. Contrast between parts is lost only there.
            const double target = std::clamp((luminance(onFace(from.pixel(x, y))) + 0.05) * scale - 0.05, least, 1.0);
            uint32_t mended = Drawing::TextContrast::ArgbAtLuminance(0xFF000000u | onFace(pixel), target);
            // A rounding just short of the least.
            mended = Drawing::TextContrast::ReadableArgb(mended, faceArgb, kLeastIconRatio);
            // Written opaque because the face is already blended into the colour; keeping the
            // alpha would blend it in a second time.
            line[x] = 0xFF000000u | (mended & 0x00FFFFFFu);
        }
    }
    return shown;
}

void CBottomBarDlg::ApplyButtonColors()
{
    for (CZEVButton* button : _buttons) {
        button->SetColorItems(
            {ColorItemHandle(u"Button.normal.textcolor"), ColorItemHandle(u"Button.normal.facecolor"),
             ColorItemHandle(u"Button.normal.darkbordercolor"), ColorItemHandle(u"Button.normal.bordercolor"),
             ColorItemHandle(u"Button.alarm.textcolor"), ColorItemHandle(u"Button.alarm.facecolor"),
             ColorItemHandle(u"Button.alarm.darkbordercolor"), ColorItemHandle(u"Button.alarm.bordercolor")});
    }
    const ColorItemHandle face(u"Button.normal.facecolor");
    for (QToolButton* icon : _icons) {
        QPalette palette = icon->palette();
        palette.setColor(QPalette::Button, face.ToQColor());
        icon->setPalette(palette);
    }
}

CZEVButton* CBottomBarDlg::FunctionButton(int index) const
{
    if (index < 0 || index >= kFunctionButtonCount)
        return nullptr;
    return _buttons[static_cast<std::size_t>(index)];
}

// Null for an id that is not in kIconButtons. The callers in the bar pass ids from that table and
// use the result unchecked.
QToolButton* CBottomBarDlg::IconButton(int32_t controlId) const
{
    for (std::size_t i = 0; i < kIconButtons.size(); ++i) {
        if (kIconButtons[i].id == controlId)
            return _icons[i];
    }
    return nullptr;
}

void CBottomBarDlg::RefreshButtonTexts()
{
    std::array<BottomButtonDescription, kBottomButtonCount> descriptions{};
    // After a failed read the buttons keep their captions and functions.
    if (!_services.server.ReadBottomButtons(descriptions))
        return;
    for (int i = 0; i < kFunctionButtonCount; ++i)
        SetButton(i, descriptions[static_cast<std::size_t>(i)]);
}

void CBottomBarDlg::SetButton(int index, const BottomButtonDescription& description)
{
    CZEVButton* button = FunctionButton(index);
    if (button == nullptr)
        return;
    // A button that became "Quit" on a lost connection keeps it.
    if (description.state == 0 && button->GetFunction() == kFunctionMenu)
        return;
    button->SetButtonText(std::u16string(platform::TextOfField(description.text)));
    // Visibility follows the function and is touched only when that changes; function 0 hides the
    // button.
    if (description.state != button->GetFunction()) {
        button->SetFunction(description.state);
        button->setVisible(description.state != 0);
    }
    // One new caption can change the size of the whole row, for instance when it is the longest.
    FitRowFont();
}

// Fits each caption in use to its own box and gives the smallest resulting font to the row: sizes
// 11, 9 and 10 make it 9, which fits them all.
void CBottomBarDlg::FitRowFont()
{
    std::optional<QFont> row;
    double least = 0.0;
    for (CZEVButton* button : _buttons) {
        // Buttons without a function or a caption must not pull the size down.
        if (button->GetFunction() == 0 || button->text().isEmpty())
            continue;
        const CaptionFit::Fitted fitted
            = CaptionFit::Fit(button->RuleFont(), button->text(), button->CaptionBox(), button);
        const double size = CaptionFit::PointSizeOn(fitted.font, button);
        if (!row.has_value() || size < least) {
            row = fitted.font;
            least = size;
        }
    }
    // With no caption to measure, the fonts stay as they are.
    if (!row.has_value())
        return;
    for (CZEVButton* button : _buttons)
        button->SetRowFont(*row);
}

uint8_t CBottomBarDlg::GetButtonFunction(int index) const
{
    const CZEVButton* button = FunctionButton(index);
    return button != nullptr ? button->GetFunction() : 0;
}

// The rectangle is in screen coordinates. It is left untouched when the result is false.
bool CBottomBarDlg::FindMenuButtonRect(QRect& rect) const
{
    for (const CZEVButton* button : _buttons) {
        if (button->GetFunction() == kFunctionMenu) {
            rect = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            return true;
        }
    }
    return false;
}

void CBottomBarDlg::SetAlarmButtonState(int32_t state)
{
    for (CZEVButton* button : _buttons) {
        // The state goes to the first button with this function; a second one would not get it.
        if (button->GetFunction() == kFunctionAlarmPage) {
            button->SetButtonState(state);
            return;
        }
    }
}

void CBottomBarDlg::EnableFunctionButtons(bool enable)
{
    for (int i = 0; i < kFunctionButtonCount; ++i) {
        // Disabling leaves the eighth button usable: it quits on a lost connection.
        const bool buttonEnabled = enable || i == kFunctionButtonCount - 1;
        _buttons[static_cast<std::size_t>(i)]->EnableButton(buttonEnabled);
    }
    // Set past the timer's remembered conditions, so the next tick does not undo it as long as the
    // kind of page shown stays the same.
    IconButton(kPageUpId)->setVisible(enable);
    IconButton(kPageDownId)->setVisible(enable);
}

void CBottomBarDlg::SetFlashState(bool flash)
{
    // Kept even while the bar is hidden, although painting is skipped then.
    _flash = flash;
    if (!isVisible())
        return;
    for (CZEVButton* button : _buttons)
        button->PaintFace(flash);
}

void CBottomBarDlg::RedrawButtons()
{
    // The order matters: the single fits come first, then the common size of the row, and only
    // then the drawing with it.
    for (CZEVButton* button : _buttons)
        button->FitFont();
    FitRowFont();
    for (CZEVButton* button : _buttons)
        button->Redraw();
}

void CBottomBarDlg::ReloadButtonIcons()
{
    // LoadIcons puts the undimmed pictures on the buttons, so ApplyIcons has to come after it to
    // bring the dimming back.
    LoadIcons();
    RedrawButtons();
    ApplyButtonColors();
    ApplyIcons();
}

void CBottomBarDlg::ApplyIcons()
{
    const bool dimmed = _services.display.DimmingBeyondDefault();
    for (std::size_t i = 0; i < _icons.size(); ++i) {
        // The flat buttons show the bar's empty space behind their glyphs.
        const QImage base = kIconButtons[i].id == kPageLockId ? PageLockImage(_pageLockState) : _iconImages[i];
        // The lock's standard symbols are not drawn for the bar: they are
        // mended in every scheme.
        const bool lock = kIconButtons[i].id == kPageLockId;
        // When dimmed, an icon takes its colours from DimImage and its brightness steps from the
        // base. Otherwise the lock alone is mended, and the other icons are shown unchanged.
        const QImage image = dimmed ? PartsKeptOnFace(base, DimImage(base, _services.display), _emptySpace.ToQColor())
            : lock                  ? ReadableOnFace(base, _emptySpace.ToQColor())
                                    : base;
        _icons[i]->setIcon(QIcon(QPixmap::fromImage(image)));
    }
}

// A state other than locked or not allowed, 0 included, gives the unlocked picture.
QImage CBottomBarDlg::PageLockImage(int32_t lockState) const
{
    const QStyle::StandardPixmap icon = lockState == kLockStateLocked ? QStyle::SP_DialogNoButton
        : lockState == kLockStateNotAllowed                           ? QStyle::SP_MessageBoxCritical
                                                                      : QStyle::SP_DialogYesButton;
    return style()
        ->standardIcon(icon)
        .pixmap(kIconSizePx, kIconSizePx)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

void CBottomBarDlg::OnTimerTick()
{
    const TimerActivity activity("bottombar timer");
    const bool easPageShown = _services.commands.EasPageShown();
    const int32_t pageLockState = _services.commands.OlderPageLockState();
    const StationSettings* settings = _services.settings.Settings();
    // A button changes only when its condition did: the page keys that a
    // lost connection hid stay hidden until the page shown changes.
    const auto follow = [this](Condition condition, int32_t value, std::initializer_list<int32_t> ids, bool visible) {
        int32_t& last = _conditions[static_cast<std::size_t>(condition)];
        // An unchanged value leaves the buttons alone and returns false, which also spares the
        // lock's icons from being redrawn at each tick.
        if (last == value)
            return false;
        last = value;
        for (const int32_t id : ids)
            IconButton(id)->setVisible(visible);
        return true;
    };
    follow(Condition::EasPage, easPageShown ? 1 : 0, {kPageUpId, kPageDownId}, !easPageShown);
    // Without settings nothing is allowed, and the buttons that depend on them are hidden.
    const auto allowed
        = [settings](int StationSettings::*setting) { return settings != nullptr && settings->*setting != 0; };
    follow(Condition::Print, allowed(&StationSettings::allowPrint), {kPrintId}, allowed(&StationSettings::allowPrint));
    follow(Condition::DemandLog, allowed(&StationSettings::allowDemandLog), {kDemandLogId},
           allowed(&StationSettings::allowDemandLog));
    follow(Condition::ClearBuffer, allowed(&StationSettings::allowPrintBufferClear), {kClearPrinterBufferId},
           allowed(&StationSettings::allowPrintBufferClear));
    follow(Condition::ExtraProgram, allowed(&StationSettings::useExtraIconButton), {kExtraProgramId},
           allowed(&StationSettings::useExtraIconButton));
    // follow must run first, for state 0 too, because it hides the button. The picture is renewed
    // only for a nonzero state, so a hidden lock keeps its last one.
    if (follow(Condition::PageLock, pageLockState, {kPageLockId}, pageLockState != 0) && pageLockState != 0) {
        _pageLockState = pageLockState;
        ApplyIcons();
    }
    FollowAlarmLine();
}

void CBottomBarDlg::FollowAlarmLine()
{
    const StationSettings* settings = _services.settings.Settings();
    if (settings == nullptr || _alarmLine == nullptr)
        return;
    const bool hasAlarm = _alarmLine->HasLine(0);
    // The pop-up gets its tick even without an alarm, since that is how it forgets the last text
    // and can show the same alarm again later.
    if (settings->enableAlarmPopup != 0) {
        const bool otherInFront = _services.popup.OtherProgramInForeground();
        std::u16string text;
        // The text is built only when the pop-up could use it; in the other cases Tick returns
        // before looking at it.
        if (hasAlarm && otherInFront) {
            const _CHANTEXTRECORD& record = _alarmLine->GetLineConfiguration(0);
            text = AlarmPopup::FormatText(platform::TextOfField(record.tagName),
                                          platform::TextOfField(record.description));
        }
        _alarmPopup->Tick(hasAlarm, otherInFront, text);
    }
    // No screen saver starts while an alarm is shown.
    if (settings->useScreenSaver != 0 && hasAlarm)
        _services.activity.WakeScreenSaver();
}

void CBottomBarDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // The event is accepted only when the helper reports true; otherwise the default handling
    // applies.
    if (HideBarOnFullScreen(_services.settings, _services.fullScreen, _services.activity, false))
        event->accept();
    else
        QWidget::contextMenuEvent(event);
}

void CBottomBarDlg::LayoutBar()
{
    const int w = width();
    const int h = height();
    // Three quarters of the width go to the eight function buttons and the last quarter to seven
    // icons of w / 28. At a width of 1280 a button is (960 - 3) / 8 = 119 wide, the last one ends
    // at 955, and the leftmost icon starts at 1280 - 7 * 45 = 965.
    const int area = w * 30 / 40;
    const int c = (area - 3) / 8;
    for (int i = 0; i < kFunctionButtonCount; ++i) {
        CZEVButton* button = _buttons[static_cast<std::size_t>(i)];
        button->setGeometry(i * c + 3, 0, c, h);
        // A hidden button hears of its size only when shown.
        button->FitFont();
    }
    // Comes after the loop because it measures the captions in the boxes just set.
    FitRowFont();
    const int b = w / 28;
    for (std::size_t i = 0; i < kIconButtons.size(); ++i) {
        _icons[i]->setGeometry(w - kIconButtons[i].slot * b, 0, b, h);
        // The glyph stays square and 6 pixels smaller than the shorter side: a button of 45 by 40
        // gets 34.
        _icons[i]->setIconSize(QSize(std::min(b, h) - 6, std::min(b, h) - 6));
    }
}

void CBottomBarDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutBar();
}

void CBottomBarDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // ApplyIcons reckons its contrast against this same colour, so the two have to stay alike.
    painter.fillRect(rect(), _emptySpace.ToQColor());
}
