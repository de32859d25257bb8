#pragma once

#include <QPushButton>

#include <cstdint>

// The pick-action dialog's button: a push button with normal and active
// face and text colours and an optional gradient face. GUI thread.
class CFooButton : public QPushButton {
public:
    explicit CFooButton(QWidget* parent = nullptr);

    // Colours as 0x00BBGGRR.
    void SetColours(uint32_t back, uint32_t text, uint32_t activeBack, uint32_t activeText, bool gradient);
    bool HasColours() const { return _coloured; }
    // Repaints only on a change.
    void SetActive(bool active);
    bool IsActive() const { return _active; }
    // The kit's pressed mark, set just before the dialog closes by a button.
    void SetPressedMark() { _pressedMark = true; }

private:
    void ApplyStyle();

    bool _coloured = false;
    bool _active = false;
    bool _gradient = false;
    bool _pressedMark = false;
    uint32_t _back = 0;
    uint32_t _text = 0;
    uint32_t _activeBack = 0;
    uint32_t _activeText = 0;
};
