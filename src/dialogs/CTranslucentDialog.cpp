/*
 * Drives the window's opacity from one stored alpha, which a timer raises after the first show and
 * the user then steps by hand. The timer path changes the alpha before applying it; FadeStep and
 * FadeIn apply it first and change it afterwards.
 */
#include "dialogs/CTranslucentDialog.h"

#include <QPropertyAnimation>
#include <QTimer>

CTranslucentDialog::CTranslucentDialog(QWidget* parent)
    : QDialog(parent)
    , _fadeTimer(new QTimer(this))
    , _slide(new QPropertyAnimation(this, "geometry", this))
{
    _fadeTimer->setInterval(kFadeTimerMs);
    connect(_fadeTimer, &QTimer::timeout, this, [this] { FadeInTick(); });
    _slide->setDuration(kSlideMs);
}

CTranslucentDialog::~CTranslucentDialog() = default;

bool CTranslucentDialog::IsSliding() const { return _slide->state() == QAbstractAnimation::Running; }

bool CTranslucentDialog::IsFadingIn() const { return _fadeTimer->isActive(); }

bool CTranslucentDialog::ApplyAlpha(int32_t alpha)
{
    setWindowOpacity(alpha / static_cast<double>(kOpaqueAlpha));
    _appliedAlpha = alpha;
    return true;
}

void CTranslucentDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (_created)
        return;
    _created = true;
    _fadeTimer->start();
    FadeInTick();
}

void CTranslucentDialog::FadeInTick()
{
    // The first call comes from showEvent and applies 5; left undisturbed, the 44th applies 220
    // and stops the timer.
    if (_alpha < kFadeInAlpha) {
        _alpha += kAlphaStep;
        ApplyAlpha(_alpha);
    }
    if (_alpha >= kFadeInAlpha)
        _fadeTimer->stop();
}

void CTranslucentDialog::FadeStep()
{
    if (_alpha != 0)
        _fadeOutRequest = true;
    // ApplyAlpha returns true, so the loop body runs once: 220 is applied and 215 stored. At 0
    // nothing is applied.
    while (_alpha != 0 && _fadeOutRequest) {
        if (ApplyAlpha(_alpha)) {
            _alpha -= kAlphaStep;
            _fadeOutRequest = false;
        }
    }
}

void CTranslucentDialog::FadeIn()
{
    if (_alpha >= kOpaqueAlpha) {
        const QRect end = geometry();
        _slide->stop();
        // Starts one pixel wide at the same top left corner, so the window grows to the right.
        _slide->setStartValue(QRect(end.topLeft(), QSize(1, end.height())));
        _slide->setEndValue(end);
        _slide->start();
        return;
    }
    _fadeInRequest = true;
    while (_alpha < kOpaqueAlpha && _fadeInRequest) {
        if (ApplyAlpha(_alpha)) {
            _alpha += kAlphaStep;
            _fadeInRequest = false;
        }
    }
}
