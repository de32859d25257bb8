/*
 * Sets the machine's zone and clock through timedated with blocking D-Bus calls. Each setter
 * builds its message with TimeDateCall, appends the arguments in the order the service expects and
 * hands it to Call, which sends it and sorts the result into done, refused or unreachable. The
 * error text is written only for the last two.
 */
#include "app/system/QtTimeDate.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <utility>

namespace {

QDBusMessage TimeDateCall(const char* method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(QtTimeDate::kService),
                                          QString::fromLatin1(QtTimeDate::kPath),
                                          QString::fromLatin1(QtTimeDate::kInterface), QString::fromLatin1(method));
}

// The answers that say nobody took the call, rather than that the service
// refused it.
bool NobodyAnswered(QDBusError::ErrorType type)
{
    // Qt reports its own failures, such as a timeout, as error messages too, so only the type
    // tells them from the service's answers. An error name Qt has no type for, such as
    // kNetworkTimeOnError, lands in the default and counts as a refusal.
    switch (type) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::NoNetwork:
        return true;
    default:
        return false;
    }
}

} // namespace

QtTimeDate::QtTimeDate(QDBusConnection bus)
    : _bus(std::move(bus))
{}

ITimeDate::Outcome QtTimeDate::Call(const QDBusMessage& call, std::string& error) const
{
    if (!_bus.isConnected()) {
        error = "the system bus cannot be reached";
        return Outcome::Unreachable;
    }
    const QDBusMessage reply = _bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return Outcome::Done;
    // The error's name comes first, so a caller can find kNetworkTimeOnError at the start of the
    // text.
    error = (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
    return NobodyAnswered(QDBusError(reply).type()) ? Outcome::Unreachable : Outcome::Refused;
}

ITimeDate::Outcome QtTimeDate::SetTimezone(const std::string& zoneId, std::string& error)
{
    QDBusMessage call = TimeDateCall("SetTimezone");
    // Not interactive: nobody is asked for a password.
    call << QString::fromStdString(zoneId) << false;
    return Call(call, error);
}

ITimeDate::Outcome QtTimeDate::SetTime(int64_t utcMicroseconds, std::string& error)
{
    // The cast picks the type that Qt D-Bus sends as a 64-bit integer, which the service takes
    // first; 1000000 stands for one second after 1970 began.
    QDBusMessage call = TimeDateCall("SetTime");
    // An absolute time, not interactive.
    call << QVariant::fromValue(static_cast<qlonglong>(utcMicroseconds)) << false << false;
    return Call(call, error);
}
