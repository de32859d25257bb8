/*
 * Shows a message with an icon and two buttons and returns which way it was answered. DoModal()
 * copies the public settings into the widgets and then blocks in exec() until done() supplies the
 * result, directly from OK or through reject() from Cancel.
 */
#include "dialogs/CMessageBox.h"

#include "dialogs/CDlgMsgBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace {

constexpr int kMessageBoxIconSizePx = 32;

} // namespace

CMessageBox::CMessageBox(QWidget* parent)
    : QDialog(parent)
    , _message(new QLabel(this))
    , _icon(new QLabel(this))
    , _ok(new QPushButton(QStringLiteral("&1 OK"), this))
    , _cancel(new QPushButton(QStringLiteral("&0 Cancel"), this))
{
    _message->setObjectName(QString::number(kMessageControl));
    // Keeps markup characters in a message visible as typed.
    _message->setTextFormat(Qt::PlainText);
    _icon->setObjectName(QString::number(kIconControl));
    _icon->setFixedSize(kMessageBoxIconSizePx, kMessageBoxIconSizePx);
    _ok->setDefault(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(_icon, 0, 0, Qt::AlignTop);
    layout->addWidget(_message, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_ok);
    buttons->addWidget(_cancel);
    buttons->addStretch();
    layout->addLayout(buttons, 1, 0, 1, 2);
    // The window takes its size from the message and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(_ok, &QAbstractButton::clicked, this, [this] { done(kIdOk); });
    connect(_cancel, &QAbstractButton::clicked, this, [this] { reject(); });
}

CMessageBox::~CMessageBox() = default;

int CMessageBox::DoModal()
{
    setWindowTitle(QString::fromStdU16String(caption));
    _message->setText(QString::fromStdU16String(message));
    const QIcon icon = CDlgMsgBox::IconOf(iconType);
    _icon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(kMessageBoxIconSizePx, kMessageBoxIconSizePx));
    // An iconType that IconOf() does not know gives a null icon, and the label is hidden.
    _icon->setVisible(!icon.isNull());
    return exec();
}

// Escape also arrives here, and done() makes it return kIdCancel rather than Qt's own 0.
void CMessageBox::reject() { done(kIdCancel); }
