#pragma once

#include <QObject>

#include <cstdint>

class FrameCommands;
class IFrameCommandTarget;
class QEvent;

// The main frame's key routing for every key meant for its window: the
// function-key assignment first, then the frame's accelerators, Print
// Screen for a picture of the page, and Ctrl+Q while no page is shown.
// Keys the frame leaves go on to the focused widget. Installed on the
// application; GUI thread.
class FrameKeyFilter : public QObject {
public:
    FrameKeyFilter(IFrameCommandTarget& frame, FrameCommands& commands);
    ~FrameKeyFilter() override;
    FrameKeyFilter(const FrameKeyFilter&) = delete;
    FrameKeyFilter& operator=(const FrameKeyFilter&) = delete;

    // The command of an accelerator key, 0 for none.
    static int32_t AcceleratorCommand(int qtKey, Qt::KeyboardModifiers modifiers);
    // One key event as the frame routes it; true when it was consumed.
    bool HandleKey(bool press, int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IFrameCommandTarget& _frame;
    FrameCommands& _commands;
};
