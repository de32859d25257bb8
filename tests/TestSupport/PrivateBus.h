#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace TestSupport {

// A dbus-daemon of the test's own, ended with it. Not started where the
// machine has none; started, it prints the address its clients connect to.
class PrivateBus {
public:
    PrivateBus()
    {
        _daemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        _started = _daemon.waitForStarted(10000);
        if (!_started)
            return;
        QByteArray address;
        while (!address.contains('\n') && _daemon.waitForReadyRead(10000))
            address += _daemon.readAllStandardOutput();
        if (address.contains('\n'))
            _address = QString::fromUtf8(address.trimmed());
    }
    ~PrivateBus()
    {
        _daemon.terminate();
        _daemon.waitForFinished(10000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool Started() const { return _started; }
    // Empty when the daemon gave none.
    const QString& Address() const { return _address; }

private:
    QProcess _daemon;
    bool _started = false;
    QString _address;
};

} // namespace TestSupport
