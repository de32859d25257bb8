#pragma once

#include "dialogs/CTranslucentDialog.h"

class QPushButton;

// The floating button that brings the hidden replay player back; Shift+B
// and Shift+D step its opacity. Hiding it keeps the chosen opacity. GUI thread.
class CReturnReplayDlg : public CTranslucentDialog {
public:
    static constexpr int32_t kButtonId = 1493;
    static constexpr char16_t kButtonText[] = u"Return To Replay\nViewer";
    static constexpr char16_t kToolTip[] = u"shift+B or D";

    explicit CReturnReplayDlg(QWidget* parent = nullptr);

    // The window to show again; none at first.
    void SetPlayer(QWidget* player) { _player = player; }
    QPushButton* Button() const { return _button; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool HandleKey(const QKeyEvent& key);
    void OnButton();

    QWidget* _player = nullptr;
    QPushButton* _button;
};
