/*
 * Lets the user step the window's opacity from the keyboard and, on the button, shows the player's
 * window and closes itself. Key presses go to HandleKey first; those it declines go on to the base
 * dialog.
 */
#include "dialogs/CReturnReplayDlg.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

CReturnReplayDlg::CReturnReplayDlg(QWidget* parent)
    : CTranslucentDialog(parent)
    , _button(new QPushButton(QString::fromUtf16(kButtonText), this))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("ReturnReplayDlg"));
    _button->setObjectName(QStringLiteral("ReturnReplayButton"));
    _button->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(_button);
    setToolTip(QString::fromUtf16(kToolTip));
    _button->setToolTip(QString::fromUtf16(kToolTip));
    connect(_button, &QPushButton::clicked, this, [this] { OnButton(); });
}

bool CReturnReplayDlg::HandleKey(const QKeyEvent& key)
{
    // Shift need not be the sole modifier, so Ctrl+Shift+B fades as well.
    if (!(key.modifiers() & Qt::ShiftModifier))
        return false;
    if (key.key() == Qt::Key_B) {
        FadeStep();
        return true;
    }
    if (key.key() == Qt::Key_D) {
        FadeIn();
        return true;
    }
    return false;
}

// The button passes on the keys it has no use for.
void CReturnReplayDlg::keyPressEvent(QKeyEvent* event)
{
    if (HandleKey(*event))
        return;
    CTranslucentDialog::keyPressEvent(event);
}

void CReturnReplayDlg::OnButton()
{
    // Without a player the click still closes the dialog, with the Accepted result.
    if (_player != nullptr)
        _player->showNormal();
    accept();
}
