/*
 * Switches the session's screen saver off and on by holding or releasing a D-Bus inhibition.
 * Inhibit stores the cookie the service returns, and UnInhibit hands it back; the cookie's
 * presence is the whole record of the state. Switching on also runs xdg-screensaver when machine
 * changes are allowed.
 */
#include "app/desktop/SystemScreenSaverDesktop.h"

#include "app/system/RunSystemProgram.h"

#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <utility>

namespace {

QDBusMessage ScreenSaverCall(const char* method)
{
    return QDBusMessage::createMethodCall(
        QString::fromLatin1(SystemScreenSaverDesktop::kService), QString::fromLatin1(SystemScreenSaverDesktop::kPath),
        QString::fromLatin1(SystemScreenSaverDesktop::kInterface), QString::fromLatin1(method));
}

} // namespace

SystemScreenSaverDesktop::SystemScreenSaverDesktop(bool allowMachineChanges, QDBusConnection sessionBus)
    : _allowMachineChanges(allowMachineChanges)
    , _sessionBus(std::move(sessionBus))
{}

SystemScreenSaverDesktop::~SystemScreenSaverDesktop() { UnInhibit(); }

bool SystemScreenSaverDesktop::IsScreenSaverRunning() { return false; }

void SystemScreenSaverDesktop::CloseForegroundWindow() {}

bool SystemScreenSaverDesktop::GetScreenSaverActive(bool& active)
{
    // The answer comes from the permission alone; the desktop is not asked.
    active = _allowMachineChanges;
    return _allowMachineChanges;
}

bool SystemScreenSaverDesktop::SetScreenSaverActive(bool active, bool)
{
    if (!active)
        return Inhibit();
    // Released before the permission is checked, so an inhibition held by this object ends even
    // when the call then returns false.
    UnInhibit();
    if (!_allowMachineChanges)
        return false;
    return RunSystemProgram({"xdg-screensaver", "reset"});
}

bool SystemScreenSaverDesktop::Inhibit()
{
    // Asked again on every timer tick: one inhibition is held at a time.
    if (_cookie)
        return true;
    if (!_sessionBus.isConnected())
        return false;
    QDBusMessage call = ScreenSaverCall("Inhibit");
    call << QStringLiteral("zentavial") << QStringLiteral("The station's screen saver is switched off");
    const QDBusMessage reply = _sessionBus.call(call, QDBus::Block, kCallTimeoutMs);
    // An error, a timeout or an empty reply leaves no cookie, so the next request tries again.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    bool isNumber = false;
    const uint cookie = reply.arguments().constFirst().toUInt(&isNumber);
    if (!isNumber)
        return false;
    _cookie = cookie;
    return true;
}

void SystemScreenSaverDesktop::UnInhibit()
{
    if (!_cookie)
        return;
    QDBusMessage call = ScreenSaverCall("UnInhibit");
    call << static_cast<uint>(*_cookie);
    // Forgotten before the call is sent: whatever its outcome, the cookie is not handed back
    // twice.
    _cookie.reset();
    if (_sessionBus.isConnected())
        _sessionBus.call(call, QDBus::Block, kCallTimeoutMs);
}
