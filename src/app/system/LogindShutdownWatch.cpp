/*
 * Holds back a machine shutdown until the given steps have run. The constructor subscribes to the
 * session manager's signal and takes a delay lock, which lasts as long as the descriptor in
 * _inhibitor stays open. The slot runs the steps and then drops that descriptor. Without a bus
 * connection neither the subscription nor the lock is made.
 */
#include "app/system/LogindShutdownWatch.h"

#include "SystemUtilities/CQORLog.h"
#include "app/system/QtLoginManager.h"

#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <utility>

namespace {

constexpr const char* kLogSource = "LogindShutdownWatch";

} // namespace

LogindShutdownWatch::LogindShutdownWatch(QDBusConnection bus, std::function<void()> beforeShutdown)
    : _bus(std::move(bus))
    , _beforeShutdown(std::move(beforeShutdown))
{
    if (!_bus.isConnected())
        return;
    // Subscribing comes before taking the lock, so a shutdown announced while Inhibit is under way
    // still reaches the slot.
    _bus.connect(QString::fromLatin1(QtLoginManager::kService), QString::fromLatin1(QtLoginManager::kPath),
                 QString::fromLatin1(QtLoginManager::kInterface), QStringLiteral("PrepareForShutdown"), this,
                 SLOT(OnPrepareForShutdown(bool)));
    TakeInhibitor();
}

void LogindShutdownWatch::TakeInhibitor()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(QtLoginManager::kService), QString::fromLatin1(QtLoginManager::kPath),
        QString::fromLatin1(QtLoginManager::kInterface), QStringLiteral("Inhibit"));
    call << QStringLiteral("shutdown") << QStringLiteral("Zentavial")
         << QStringLiteral("Letting go of the outputs the operator holds") << QStringLiteral("delay");
    const QDBusMessage reply = _bus.call(call, QDBus::Block, kCallTimeoutMs);
    // An argument of another type converts to an invalid descriptor, so the one check below covers
    // that as well as an error or a timeout.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        _inhibitor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!_inhibitor.isValid())
        CQORLog::AddLog("The session manager gave no shutdown delay: a shutdown may not wait for the quit steps",
                        CQORLog::kReportInformation, kLogSource);
}

void LogindShutdownWatch::OnPrepareForShutdown(bool starting)
{
    if (!starting) {
        if (!_inhibitor.isValid())
            TakeInhibitor();
        return;
    }
    CQORLog::AddLog("The machine is shutting down", CQORLog::kReportInformation, kLogSource);
    // The steps run to their end inside this slot while the lock is still held; logind waits for a
    // delay lock only up to its own limit.
    if (_beforeShutdown)
        _beforeShutdown();
    // Closing the descriptor lets the shutdown go on.
    _inhibitor = QDBusUnixFileDescriptor();
}
