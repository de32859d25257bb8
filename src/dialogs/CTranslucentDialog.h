#pragma once

#include <QDialog>

#include <cstdint>

class QPropertyAnimation;
class QTimer;

// A dialog that fades in once when first shown (5 a step every 5 ms up to
// 220 of 255) and whose opacity the user steps down and up by 5. The
// stored alpha is the next one to apply; the window shows the one applied
// last. The opacity needs a compositor to be seen. GUI thread.
class CTranslucentDialog : public QDialog {
public:
    static constexpr int32_t kFadeTimerMs = 5;
    static constexpr int32_t kAlphaStep = 5;
    static constexpr int32_t kFadeInAlpha = 220;
    static constexpr int32_t kOpaqueAlpha = 255;
    static constexpr int32_t kSlideMs = 200;

    explicit CTranslucentDialog(QWidget* parent = nullptr);
    ~CTranslucentDialog() override;

    // One step more transparent: applies the stored alpha, then lowers it.
    virtual void FadeStep();
    // One step more opaque; at full opacity the window slides in instead.
    virtual void FadeIn();

    int32_t Alpha() const { return _alpha; }
    // The alpha last given to the window, -1 before any.
    int32_t AppliedAlpha() const { return _appliedAlpha; }
    bool IsSliding() const;
    bool IsFadingIn() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FadeInTick();
    bool ApplyAlpha(int32_t alpha);

    int32_t _alpha = 0;
    int32_t _appliedAlpha = -1;
    bool _fadeOutRequest = false;
    bool _fadeInRequest = false;
    bool _created = false;
    QTimer* _fadeTimer;
    QPropertyAnimation* _slide;
};
