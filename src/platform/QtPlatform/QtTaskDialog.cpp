/*
 * On the application's own thread the dialog runs directly; from another thread a lambda is queued
 * there and the caller blocks on a shared HandOff. Its state goes from Pending to Showing to Done,
 * or from Pending to Abandoned, each step under the mutex, so a dialog is never opened for a
 * caller that has given up.
 */
#include "platform/QtPlatform/QtTaskDialog.h"

#include "platform/QtPlatform/QuitRequestDeferral.h"
#include "platform/QtPlatform/TaskDialogWindow.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// The first visible window of the program that has no owner.
QWidget* FindProcessTopWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isWindow() && !window->parentWidget() && window->isVisible())
            return window;
    }
    return nullptr;
}

int RunModal(const TaskDialogConfig& config)
{
    // Declared before the window and so destroyed after it: a held-back quit is posted only once
    // the dialog is gone.
    QuitRequestDeferral deferral;
    TaskDialogWindow window(config, FindProcessTopWindow());
    return window.exec();
}

struct HandOff {
    enum class State { Pending, Showing, Done, Abandoned };
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Pending;
    int result = ITaskDialog::kCannotShow;
};

} // namespace

int QtTaskDialog::Show(const TaskDialogConfig& config)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return kCannotShow;
    if (QThread::currentThread() == app->thread())
        return RunModal(config);

    // Shared, and config is copied into the lambda, because after a time-out Show returns while
    // the lambda may still be queued.
    auto handOff = std::make_shared<HandOff>();
    const bool posted = QMetaObject::invokeMethod(
        app,
        [handOff, config] {
            {
                std::lock_guard lock(handOff->mutex);
                if (handOff->state == HandOff::State::Abandoned)
                    return;
                // No notification is sent here: the caller finds Showing when its timed wait
                // expires and checks the state again.
                handOff->state = HandOff::State::Showing;
            }
            // The lock is free meanwhile; otherwise the caller could not wake to check the state.
            const int result = RunModal(config);
            {
                std::lock_guard lock(handOff->mutex);
                handOff->result = result;
                handOff->state = HandOff::State::Done;
            }
            handOff->changed.notify_all();
        },
        Qt::QueuedConnection);
    if (!posted)
        return kCannotShow;

    std::unique_lock lock(handOff->mutex);
    if (!handOff->changed.wait_for(lock, std::chrono::milliseconds(kPickUpTimeoutMs),
                                   [&] { return handOff->state != HandOff::State::Pending; })) {
        handOff->state = HandOff::State::Abandoned;
        return kCannotShow;
    }
    // Once on screen, the dialog waits for the operator as long as it takes.
    handOff->changed.wait(lock, [&] { return handOff->state == HandOff::State::Done; });
    return handOff->result;
}

} // namespace platform
