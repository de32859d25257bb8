#pragma once

#include <QProcess>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <string>

namespace CameraTests {

// The loopback RTSP server program, started and stopped by a test. It keeps
// its port across restarts, so a camera address stays valid. It ends with
// its test: it runs in a process group of its own, which a stop ends with
// SIGTERM and, after a grace time, SIGKILL; and it is killed when the test
// binary dies (even by SIGKILL), so it never outlives the run.
class RtspTestServerProcess {
public:
    RtspTestServerProcess(std::string user = {}, std::string password = {})
        : _user(std::move(user))
        , _password(std::move(password))
    {
        _port = FreeLoopbackPort();
    }

    // A port nobody listens on (the kernel's choice for port 0).
    static uint16_t FreeLoopbackPort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        uint16_t port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
        return port;
    }
    ~RtspTestServerProcess() { Stop(); }
    RtspTestServerProcess(const RtspTestServerProcess&) = delete;
    RtspTestServerProcess& operator=(const RtspTestServerProcess&) = delete;

    // Waits until the server listens (a first start scans the plugins).
    bool Start()
    {
        QStringList arguments{"--port", QString::number(_port)};
        if (!_user.empty())
            arguments << "--user" << QString::fromStdString(_user) << "--password" << QString::fromStdString(_password);
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        const pid_t parent = ::getpid();
        // Between fork and exec: only calls that are safe there.
        _process.setChildProcessModifier([parent] {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The test binary died before the line above took effect.
            if (::getppid() != parent)
                ::_exit(127);
        });
        _process.start(QString::fromUtf8(CAMERA_RTSP_TEST_SERVER), arguments);
        if (!_process.waitForStarted(kStartWaitMs))
            return false;
        QByteArray output;
        while (!output.contains("READY")) {
            if (!_process.waitForReadyRead(kStartWaitMs))
                return false;
            output += _process.readAllStandardOutput();
        }
        return true;
    }
    void Stop()
    {
        if (_process.state() == QProcess::NotRunning)
            return;
        const pid_t group = static_cast<pid_t>(_process.processId());
        // The whole group, so that nothing the server started stays behind.
        if (group <= 0 || ::kill(-group, SIGTERM) != 0)
            _process.terminate();
        if (!_process.waitForFinished(kStopGraceMs)) {
            if (group <= 0 || ::kill(-group, SIGKILL) != 0)
                _process.kill();
            _process.waitForFinished(kStopGraceMs);
        }
        if (group > 0)
            ::kill(-group, SIGKILL);
    }
    // The server's process id while it runs (its process group's too).
    qint64 ProcessId() const { return _process.processId(); }
    uint16_t Port() const { return _port; }
    std::string StreamUri() const { return "rtsp://127.0.0.1:" + std::to_string(_port) + "/camera"; }

private:
    static constexpr int kStartWaitMs = 120000;
    static constexpr int kStopGraceMs = 5000;

    std::string _user;
    std::string _password;
    uint16_t _port = 0;
    QProcess _process;
};

} // namespace CameraTests
