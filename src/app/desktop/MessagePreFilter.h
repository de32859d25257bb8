#pragma once

#include "app/desktop/UserActivity.h"

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

class IMainFrame;
class ITickSource;
class QWidget;

// The application-wide look at every event before it is delivered: records
// the operator's activity and, with the desk keyboard in use, hands the PC
// keys that stand for its buttons to the main frame. Nothing is consumed.
// Wheel turns need no forwarding here: the toolkit already delivers them
// to the widget under the cursor. A window blocked by a modal one gets no
// release of a press held in it: the presses the station holds end then.
// GUI thread.
class MessagePreFilter : public QObject {
public:
    struct Services {
        // The main window and its frame interface; either may be missing.
        std::function<QWidget*()> mainWindow;
        std::function<IMainFrame*()> mainFrame;
        const ITickSource* ticks = nullptr;
        // USEDPKEYBOARD as it is now: the desk keyboard's page may switch it.
        std::function<bool()> useDeskKeyboard;
        // Ends the presses the station holds; may be missing.
        std::function<void()> endHeldPresses{};
    };

    // activity must outlive this object.
    MessagePreFilter(UserActivity& activity, Services services);
    ~MessagePreFilter() override;
    MessagePreFilter(const MessagePreFilter&) = delete;
    MessagePreFilter& operator=(const MessagePreFilter&) = delete;

    // Installs itself on the running application; removed when destroyed.
    void Install();

    // The desk-keyboard key a PC key stands for, or nothing when the key is
    // not forwarded: digits always, comma, full stop and slash only with
    // Control, arrows only without it, nothing while Alt is held.
    static std::optional<int32_t> DeskKeyboardKey(int qtKey, bool altHeld, bool controlHeld);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    uint32_t Now() const;

    UserActivity& _activity;
    Services _services;
    bool _installed = false;
    const QEvent* _lastKeyEvent = nullptr;
    quint64 _lastKeyTimestamp = 0;
    QEvent::Type _lastKeyType = QEvent::None;
};
