/*
 * Lays out a message box from its public settings, places it on the screen and reports how it was
 * closed. LayoutAndShow() copies the settings into the widgets, so a later change to a setting
 * shows only after another layout. The OK button ends in OnOk(), and Cancel, Escape and Dismiss()
 * end in reject(); both close the box first and then call Notify(), which picks the receiver by
 * notifyMode. EndDialogOk() closes without passing through Notify().
 */
#include "dialogs/CDlgMsgBox.h"

#include "dialogs/IDlgMsgBoxScreen.h"
#include "dialogs/IDlgMsgBoxTarget.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStyle>

namespace {

constexpr int kIconSizePx = 32;

QLabel* MakeTextLine(QWidget* parent, int controlId)
{
    auto* line = new QLabel(parent);
    line->setObjectName(QString::number(controlId));
    // Alarm descriptions and server texts are shown as they are, never as markup.
    line->setTextFormat(Qt::PlainText);
    // Hidden until SetLine gives it a text.
    line->hide();
    return line;
}

// An empty text hides its label, so an unused line takes up no room in the layout.
void SetLine(QLabel* line, const std::u16string& text)
{
    line->setText(QString::fromStdU16String(text));
    line->setVisible(!text.empty());
}

} // namespace

CDlgMsgBox::CDlgMsgBox(const IDlgMsgBoxScreen& screen, QWidget* parent)
    : QDialog(parent)
    , _screen(screen)
    , _icon(new QLabel(this))
    , _ok(new QPushButton(this))
    , _cancel(new QPushButton(this))
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    _icon->setObjectName(QString::number(kIconControl));
    _icon->setFixedSize(kIconSizePx, kIconSizePx);
    _ok->setObjectName(QString::number(kOkButton));
    _cancel->setObjectName(QString::number(kCancelButton));
    _ok->setDefault(true);
    constexpr int kLineControls[] = {kLine1Control, kLine2Control, kLine3Control, kLine4Control};
    auto* layout = new QGridLayout(this);
    // The icon spans the rows of all four text lines, and the buttons go in the row below, across
    // both columns.
    layout->addWidget(_icon, 0, 0, static_cast<int>(_lines.size()), 1, Qt::AlignTop);
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        _lines[i] = MakeTextLine(this, kLineControls[i]);
        layout->addWidget(_lines[i], static_cast<int>(i), 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_ok);
    buttons->addWidget(_cancel);
    buttons->addStretch();
    layout->addLayout(buttons, static_cast<int>(_lines.size()), 0, 1, 2);
    // Keeps the window at the layout's size hint, so it follows the visible lines and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(_ok, &QAbstractButton::clicked, this, [this] { OnOk(); });
    connect(_cancel, &QAbstractButton::clicked, this, [this] { reject(); });
}

CDlgMsgBox::~CDlgMsgBox() = default;

int CDlgMsgBox::DoModal()
{
    // Modal before the layout shows it: a shown window keeps its modality.
    setWindowModality(Qt::ApplicationModal);
    // With callerLaysOut set, the caller must have run LayoutAndShow() already, otherwise exec()
    // shows the box without its texts.
    if (!callerLaysOut)
        LayoutAndShow();
    return exec();
}

void CDlgMsgBox::LayoutAndShow()
{
    setWindowTitle(QString::fromStdU16String(caption));
    if (!message.empty()) {
        // The other three lines are cleared too, so texts from an earlier layout do not stay
        // beside the message.
        SetLine(_lines[0], std::u16string());
        SetLine(_lines[1], message);
        SetLine(_lines[2], std::u16string());
        SetLine(_lines[3], std::u16string());
    } else {
        for (std::size_t i = 0; i < _lines.size(); ++i)
            SetLine(_lines[i], lines[i]);
    }
    _ok->setText(QString::fromStdU16String(okText));
    _cancel->setText(QString::fromStdU16String(cancelText));
    const QIcon icon = IconOf(iconType);
    _icon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(kIconSizePx, kIconSizePx));
    _icon->setVisible(!icon.isNull());

    // Placement needs the final size, so this follows the texts, button labels and icon.
    adjustSize();
    const QSize size = frameGeometry().size();
    int placedX = 0;
    int placedY = 0;
    Place(_screen, positionGiven, x, y, size.width(), size.height(), placedX, placedY);
    move(placedX, placedY);
    if (hidden)
        return;
    show();
    raise();
}

// Works out a position relative to the monitor first, then shifts it by the monitor's origin when
// the screen can give one.
void CDlgMsgBox::Place(const IDlgMsgBoxScreen& screen, bool positionGiven, int wantedX, int wantedY, int boxWidth,
                       int boxHeight, int& x, int& y)
{
    int screenWidth = 0;
    int screenHeight = 0;
    screen.GetScreenSize(screenWidth, screenHeight);
    if (positionGiven) {
        // Pulls the box back from the right edge: on a screen 1920 wide, a box 400 wide wanted at
        // 1700 would end at 2100, so it goes to 1520. The next line does the same for the bottom
        // edge.
        x = wantedX + boxWidth > screenWidth ? screenWidth - boxWidth : wantedX;
        y = wantedY + boxHeight > screenHeight ? screenHeight - boxHeight : wantedY;
    } else {
        // On a 1920 by 1080 screen the box starts at 576, 324.
        x = screenWidth * kDefaultPlacementPercent / 100;
        y = screenHeight * kDefaultPlacementPercent / 100;
    }
    IDlgMsgBoxScreen::Rect monitor;
    if (screen.GetScreenRect(monitor)) {
        // With a monitor whose left edge is at 1920, an x of 576 becomes 2496.
        x += monitor.left;
        y += monitor.top;
    }
}

// Serves modes 0 and 1. Mode 2 does not use the target: its caller sets notifyRecord, notifyMode
// and notify directly.
void CDlgMsgBox::SetNotifyTarget(std::weak_ptr<IDlgMsgBoxTarget> target, int32_t mode)
{
    notifyTarget = std::move(target);
    notifyMode = mode;
    notify = true;
}

void CDlgMsgBox::Dismiss() { reject(); }

void CDlgMsgBox::EndDialogOk() { done(kIdOk); }

void CDlgMsgBox::OnOk()
{
    // Closing comes first, so the box already has its result and is hidden when the target is
    // called.
    done(kIdOk);
    Notify(1);
}

void CDlgMsgBox::reject()
{
    // Not QDialog::reject(), which would end exec() with 0 instead of kIdCancel.
    done(kIdCancel);
    Notify(0);
}

// result is 1 for OK and 0 for cancel, unlike the kIdOk and kIdCancel that DoModal() returns.
void CDlgMsgBox::Notify(int32_t result)
{
    if (!notify)
        return;
    switch (notifyMode) {
    case 0:
    case 1:
        // The locked pointer keeps the target alive until its handler returns.
        if (const std::shared_ptr<IDlgMsgBoxTarget> target = notifyTarget.lock())
            target->OnDlgMsgBoxCommand(notifyMode == 0 ? kNotifyCommandMode0 : kNotifyCommandMode1, result);
        break;
    case 2:
        if (const std::shared_ptr<DlgMsgBoxRecord> record = notifyRecord.lock()) {
            // The pending word last: a poller that sees it finds the rest written.
            (*record)[1] = result;
            (*record)[2] = kNotifyCommandMode2;
            (*record)[0] = kRecordPending;
        }
        break;
    default:
        break;
    }
}

// Gives null for other ids, including those of the two buttons, which Button() looks up.
QLabel* CDlgMsgBox::Control(int controlId) const
{
    switch (controlId) {
    case kIconControl:
        return _icon;
    case kLine1Control:
        return _lines[0];
    case kLine2Control:
        return _lines[1];
    case kLine3Control:
        return _lines[2];
    case kLine4Control:
        return _lines[3];
    default:
        return nullptr;
    }
}

QAbstractButton* CDlgMsgBox::Button(int controlId) const
{
    if (controlId == kOkButton)
        return _ok;
    if (controlId == kCancelButton)
        return _cancel;
    return nullptr;
}

QIcon CDlgMsgBox::IconOf(int32_t iconType)
{
    QStyle* style = QApplication::style();
    switch (iconType) {
    case 0:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 1:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case 2:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case 3:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case 4: {
        const QIcon logo = QApplication::windowIcon();
        // An application without a window icon gets the style's desktop icon, so type 4 still asks
        // for a picture.
        return logo.isNull() ? style->standardIcon(QStyle::SP_DesktopIcon) : logo;
    }
    default:
        // Callers test for this null icon and hide the icon label.
        return QIcon();
    }
}
