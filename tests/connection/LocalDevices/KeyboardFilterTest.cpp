/*
 * Sends key presses and releases to a widget that counts them and compares what arrives with and
 * without the KeyboardFilter installed. A table of key combinations says which ones the filter has
 * to swallow. The fixture gives each test its own settings file, through which the per-user
 * setting that disables the filter is written. Further tests cover shortcuts, the install, remove
 * and toggle calls, and removal when the filter is destroyed.
 */
#include "connection/LocalDevices/KeyboardFilter.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Counts the key presses and releases that reach it.
class KeyRecordingWidget : public QWidget {
public:
    int keyEvents = 0;

protected:
    // Counting happens here and not in keyPressEvent, so Tab and Backtab are counted before
    // QWidget uses them to move the focus. An event stopped by an event filter never gets this
    // far.
    bool event(QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease)
            ++keyEvents;
        return QWidget::event(event);
    }
};

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Whether the installed filter has to keep the key from the widget.
    bool swallowed;
};

// Alt makes any key a swallowed one, as Alt+Shift+A shows, while Ctrl does so only with Esc and
// Tab and leaves Ctrl+C alone. Shift changes neither outcome. Qt reports Tab with Shift as
// Key_Backtab, so that needs entries of its own.
const KeyCase kKeyCases[] = {
    {"Alt+Tab", Qt::Key_Tab, Qt::AltModifier, true},
    {"Alt+F4", Qt::Key_F4, Qt::AltModifier, true},
    // A modifier key's own event carries the state before it; the event adds the key.
    {"Alt alone", Qt::Key_Alt, Qt::NoModifier, true},
    {"Alt+Shift+A", Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier, true},
    {"Ctrl+Esc", Qt::Key_Escape, Qt::ControlModifier, true},
    {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, true},
    {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, true},
    {"left Windows key", Qt::Key_Super_L, Qt::NoModifier, true},
    {"right Windows key", Qt::Key_Super_R, Qt::MetaModifier, true},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false},
    {"Esc", Qt::Key_Escape, Qt::NoModifier, false},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, false},
    {"Ctrl alone", Qt::Key_Control, Qt::NoModifier, false},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, false},
    {"Ctrl+Shift+Esc", Qt::Key_Escape, Qt::ControlModifier | Qt::ShiftModifier, true},
    {"F4", Qt::Key_F4, Qt::NoModifier, false},
    {"A", Qt::Key_A, Qt::NoModifier, false},
};

class KeyboardFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QWidget cannot be created before the application object exists.
        TestSupport::EnsureQtApplication();
        widget = std::make_unique<KeyRecordingWidget>();
        // The process id and the test name keep tests that run side by side out of each other's
        // settings.
        registryPath = std::filesystem::temp_directory_path()
            / ("keyboard-filter-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
        // A file left by an earlier run with the same process id could disable the filter.
        std::filesystem::remove(registryPath);
        filter = std::make_unique<KeyboardFilter>(IniRegistry(registryPath));
    }

    void TearDown() override
    {
        filter.reset();
        widget.reset();
        // The overload with an error code does not throw, so a missing file cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove(registryPath, ignored);
    }

    // Writes through a registry object of its own, so the filter can learn of the value only from
    // the file. 0 leaves the filter enabled.
    void DisableForUser(uint32_t value)
    {
        ASSERT_TRUE(IniRegistry(registryPath)
                        .WriteDword(IniRegistry::Root::kCurrentUser, KeyboardFilter::kSettingsKey,
                                    KeyboardFilter::kAutoDisableValue, value));
    }

    // Whether a press and its release both reach the widget.
    bool KeyPasses(int key, Qt::KeyboardModifiers modifiers)
    {
        const int before = widget->keyEvents;
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        // sendEvent delivers before it returns and does not take the event over, so events on the
        // stack will do.
        QCoreApplication::sendEvent(widget.get(), &press);
        QCoreApplication::sendEvent(widget.get(), &release);
        // If just one of the two arrives, the result is false as well.
        return widget->keyEvents == before + 2;
    }

    bool AltTabPasses() { return KeyPasses(Qt::Key_Tab, Qt::AltModifier); }

    std::filesystem::path registryPath;
    std::unique_ptr<KeyRecordingWidget> widget;
    std::unique_ptr<KeyboardFilter> filter;
};

} // namespace

TEST_F(KeyboardFilterTest, SystemAndTaskSwitchingKeysAreSwallowed)
{
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        // Without the filter every combination gets through, so what goes missing further down is
        // the filter's doing.
        EXPECT_TRUE(KeyPasses(c.key, c.modifiers));
    }
    ASSERT_TRUE(filter->InstallKeyboardFilter());
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyPasses(c.key, c.modifiers), !c.swallowed);
        // Asks the decision function directly, which must agree with what the widget saw.
        EXPECT_EQ(KeyboardFilter::KeyboardFilterHook(QKeyEvent(QEvent::KeyPress, c.key, c.modifiers)), c.swallowed);
    }
}

TEST_F(KeyboardFilterTest, SwallowedKeysTriggerNoShortcut)
{
    // Shortcuts fire only while a window of the application is active.
    widget->show();
    widget->activateWindow();
    QCoreApplication::processEvents();
    int altF4 = 0;
    int ctrlC = 0;
    // The shortcuts have the widget as parent but live on the stack. They are destroyed at the end
    // of the test, before TearDown deletes the widget.
    QShortcut altF4Shortcut(QKeySequence(Qt::ALT | Qt::Key_F4), widget.get(), [&] { ++altF4; });
    QShortcut ctrlCShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), widget.get(), [&] { ++ctrlC; });
    altF4Shortcut.setContext(Qt::ApplicationShortcut);
    ctrlCShortcut.setContext(Qt::ApplicationShortcut);

    KeyPasses(Qt::Key_F4, Qt::AltModifier);
    KeyPasses(Qt::Key_C, Qt::ControlModifier);
    // Shows that both shortcuts work, since otherwise an unchanged count later on would prove
    // nothing.
    ASSERT_EQ(altF4, 1);
    ASSERT_EQ(ctrlC, 1);

    ASSERT_TRUE(filter->InstallKeyboardFilter());
    EXPECT_FALSE(KeyPasses(Qt::Key_F4, Qt::AltModifier));
    KeyPasses(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(altF4, 1);
    // The counters tell the outcome for Ctrl+C, so the result of KeyPasses is not looked at.
    EXPECT_EQ(ctrlC, 2);
}

TEST_F(KeyboardFilterTest, InstallRemoveAndToggle)
{
    EXPECT_FALSE(filter->IsKeyboardFilterInstalled());
    // Install and remove return whether they changed something: removing an absent filter or
    // installing it twice gives false.
    EXPECT_FALSE(filter->RemoveKeyboardFilter());
    EXPECT_TRUE(filter->InstallKeyboardFilter());
    EXPECT_FALSE(filter->InstallKeyboardFilter());
    EXPECT_TRUE(filter->IsKeyboardFilterInstalled());

    EXPECT_TRUE(filter->RemoveKeyboardFilter());
    EXPECT_FALSE(filter->IsKeyboardFilterInstalled());
    EXPECT_TRUE(AltTabPasses());

    filter->InstallKeyboardFilter();
    // Toggling flips the wanted flag and makes the installation follow it at once.
    filter->ToggleKeyboardFilter();
    EXPECT_FALSE(filter->IsWanted());
    EXPECT_FALSE(filter->IsKeyboardFilterInstalled());
    EXPECT_TRUE(AltTabPasses());
    // Not wanted: the focus that installs it leaves it off.
    EXPECT_FALSE(filter->InstallKeyboardFilter());

    filter->ToggleKeyboardFilter();
    EXPECT_TRUE(filter->IsWanted());
    EXPECT_TRUE(filter->IsKeyboardFilterInstalled());
    EXPECT_FALSE(AltTabPasses());

    // Destroying an installed filter must take it off the application.
    filter.reset();
    EXPECT_TRUE(AltTabPasses());
}

TEST_F(KeyboardFilterTest, UserSettingDisablesTheFilterForGood)
{
    const struct {
        const char* name;
        // 0x100 has a low byte of 0, so a check of that byte alone would wrongly leave the filter
        // enabled.
        uint32_t value;
        bool disabled;
    } cases[] = {{"0", 0, false}, {"1", 1, true}, {"any other number", 0x100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filter = std::make_unique<KeyboardFilter>(IniRegistry(registryPath));
        // Written after the filter was built, so a value read only in the constructor would be
        // missed.
        DisableForUser(c.value);
        EXPECT_EQ(filter->IsDisabledForUser(), c.disabled);
        EXPECT_EQ(filter->InstallKeyboardFilter(), !c.disabled);
        EXPECT_EQ(AltTabPasses(), c.disabled);
        // The next round builds its filter before the old one is destroyed, so this one is taken
        // off first.
        filter->RemoveKeyboardFilter();
    }

    // Disabled, the toggle only flips the wanted flag.
    DisableForUser(1);
    filter = std::make_unique<KeyboardFilter>(IniRegistry(registryPath));
    filter->ToggleKeyboardFilter();
    EXPECT_FALSE(filter->IsWanted());
    EXPECT_FALSE(filter->IsKeyboardFilterInstalled());
    filter->ToggleKeyboardFilter();
    EXPECT_TRUE(filter->IsWanted());
    EXPECT_FALSE(filter->IsKeyboardFilterInstalled());
    EXPECT_TRUE(AltTabPasses());
}
