/*
 * Sends the two power calls to logind as blocking D-Bus messages and turns the replies into plain
 * strings and bools. Each call tests the connection first. A timeout comes back as an error
 * message, so it takes the same path as a refusal.
 */
#include "app/system/QtLoginManager.h"

#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <utility>

namespace {

QDBusMessage ManagerCall(const char* method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(QtLoginManager::kService),
                                          QString::fromLatin1(QtLoginManager::kPath),
                                          QString::fromLatin1(QtLoginManager::kInterface), QString::fromLatin1(method));
}

} // namespace

QtLoginManager::QtLoginManager(QDBusConnection bus)
    : _bus(std::move(bus))
{}

std::string QtLoginManager::CanPowerOff()
{
    if (!_bus.isConnected())
        return {};
    const QDBusMessage reply = _bus.call(ManagerCall("CanPowerOff"), QDBus::Block, kCallTimeoutMs);
    // An error, a timeout and a reply without arguments all become the empty string, which
    // LogindMachinePower logs as "no answer".
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().toString().toStdString();
}

bool QtLoginManager::PowerOff(std::string& error)
{
    if (!_bus.isConnected()) {
        error = "the system bus cannot be reached";
        return false;
    }
    QDBusMessage call = ManagerCall("PowerOff");
    // Not interactive: nobody is asked for a password.
    call << false;
    const QDBusMessage reply = _bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // Gives text such as "org.freedesktop.DBus.Error.AccessDenied: Permission denied"; on success
    // error is left untouched.
    error = (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
    return false;
}
