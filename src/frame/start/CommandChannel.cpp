/*
 * Runs a line-based local socket through which processes of the same user pass messages to the
 * listener. Listen claims the socket path, OnNewConnection checks each peer's user before reading
 * from it, and OnReadable cuts the stream into lines, which ParseLine splits into name and
 * argument. Send is the client side and needs no channel object. Messages reach the listener
 * synchronously, in the order a connection sent them, and no reply goes back.
 */
#include "frame/start/CommandChannel.h"

#include "frame/start/ICommandChannelListener.h"
#include "frame/start/IPeerCredentialsReader.h"

#include "SystemUtilities/PrivateFolder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read and write for the owner, nothing for group or others.
constexpr mode_t kSocketMode = 0600;

} // namespace

// The effective user id is taken once here and every peer is compared with it, as the kernel's
// record also holds the peer's effective id.
CommandChannel::CommandChannel(ICommandChannelListener& listener, QObject* parent)
    : QObject(parent)
    , _listener(listener)
    , _ownUid(static_cast<uint32_t>(::geteuid()))
    , _server(new QLocalServer(this))
{
    connect(_server, &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
}

CommandChannel::~CommandChannel()
{
    // Removal is tied to listening: after a failed Listen the path may be the socket of another
    // instance, which must stay.
    if (_server->isListening()) {
        _server->close();
        QLocalServer::removeServer(QString::fromStdString(_socketPath.string()));
    }
}

bool CommandChannel::Listen(const std::filesystem::path& socketPath)
{
    std::string reason;
    // The folder comes first, since the socket file can't be created without it.
    if (!PrivateFolder::Ensure(socketPath.parent_path(), reason)) {
        _listener.LogCommandChannel("Command channel not opened: " + reason);
        return false;
    }
    const QString name = QString::fromStdString(socketPath.string());
    {
        // A socket that still answers belongs to another running instance.
        QLocalSocket probe;
        probe.connectToServer(name);
        // Blocks the calling thread for up to 500 ms. The probe has to precede removeServer, which
        // would otherwise unlink the socket of a running instance. That instance sees a connection
        // that closes without a line, so it gets no message.
        if (probe.waitForConnected(kProbeTimeoutMs)) {
            probe.abort();
            _listener.LogCommandChannel("Command channel not opened: another instance listens at "
                                        + socketPath.string());
            return false;
        }
    }
    // Nobody answers: a socket file left here belongs to a process that ended.
    QLocalServer::removeServer(name);
    // The option takes effect when the socket is created, so it must be set before listen.
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server->listen(name)) {
        _listener.LogCommandChannel("Command channel not opened at " + socketPath.string() + ": "
                                    + _server->errorString().toStdString());
        return false;
    }
    ::chmod(socketPath.c_str(), kSocketMode);
    // Kept once listening has succeeded, for the destructor's removal.
    _socketPath = socketPath;
    return true;
}

std::optional<CommandChannel::Peer> CommandChannel::ReadPeerCredentials(intptr_t descriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    // A closed socket reports descriptor -1. That, a failed call and a record of another size all
    // give nothing, which the caller treats as a refusal.
    if (descriptor < 0
        || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof credentials)
        return std::nullopt;
    return Peer{credentials.pid, static_cast<uint32_t>(credentials.uid)};
}

std::optional<CommandChannel::Message> CommandChannel::ParseLine(std::string_view line)
{
    // Lines ended by CR LF are accepted too: the line feed is already gone and the carriage return
    // is dropped here.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // The first space alone separates: "COMMAND /GROUPPAGE=12" gives the name "COMMAND" and the
    // argument "/GROUPPAGE=12", and later spaces stay in the argument. Without a space the whole
    // line is the name.
    const std::size_t space = line.find(' ');
    Message message;
    message.name = std::string(line.substr(0, space));
    if (space != std::string_view::npos)
        message.argument = std::string(line.substr(space + 1));
    // Also true for a line that starts with a space, whatever follows it.
    if (message.name.empty())
        return std::nullopt;
    return message;
}

std::filesystem::path CommandChannel::DefaultSocketPath(int32_t screenNumber)
{
    // Screen 2 gives "zentavial-screen2.sock"; 0, 4 or a negative number gives the shared
    // "zentavial.sock". Sender and listener must use the same number to meet.
    const std::string file = screenNumber >= 1 && screenNumber <= 3
        ? "zentavial-screen" + std::to_string(screenNumber) + ".sock"
        : std::string("zentavial.sock");
    return PrivateFolder::UserRuntimeFolder("halvex") / file;
}

bool CommandChannel::Send(const std::filesystem::path& socketPath, std::string_view line, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath.string()));
    // Connecting and writing each have the full timeout, so a call can block for about twice
    // timeoutMs.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    std::string framed(line);
    // The line feed is what makes the receiver act. One inside the line would split it into two
    // messages.
    framed += '\n';
    if (socket.write(framed.data(), static_cast<qint64>(framed.size())) != static_cast<qint64>(framed.size()))
        return false;
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    // True means that the bytes were handed to the socket, not that the listener accepted or
    // handled them.
    return true;
}

void CommandChannel::OnNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const intptr_t descriptor = socket->socketDescriptor();
        const std::optional<Peer> peer
            = _credentials != nullptr ? _credentials->Read(descriptor) : ReadPeerCredentials(descriptor);
        // Missing credentials are refused just like another user's, before any byte is read.
        if (!peer || !IsPeerAllowed(*peer, _ownUid)) {
            _listener.LogCommandChannel(
                peer ? "Command channel: refused a connection of user " + std::to_string(peer->uid) + " (process "
                        + std::to_string(peer->pid) + ")"
                     : std::string("Command channel: refused a connection without peer credentials"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Copied into the handler below, because peer ends with this loop pass while the
        // connection lives on.
        const Peer allowed = *peer;
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, allowed] { OnReadable(socket, allowed); });
        // Bytes that came before the connect above may have raised their signal already, so they
        // are read here once.
        OnReadable(socket, allowed);
    }
}

void CommandChannel::OnReadable(QLocalSocket* socket, const Peer& peer)
{
    // A listener that runs an event loop while handling a message can let the socket's deleteLater
    // take effect. The guard is therefore tested before each use of the socket after a message.
    const QPointer<QLocalSocket> alive(socket);
    while (alive != nullptr && socket->canReadLine()) {
        // The limit of 1026 leaves room for 1024 bytes of text with CR and LF. A piece without its
        // line feed was cut off at the limit.
        const QByteArray bytes = socket->readLine(static_cast<qint64>(kMaxLineBytes) + 2);
        if (!bytes.endsWith('\n')) {
            _listener.LogCommandChannel("Command channel: a line of process " + std::to_string(peer.pid)
                                        + " is too long");
            socket->abort();
            return;
        }
        std::optional<Message> message = ParseLine(std::string_view(bytes.constData(), bytes.size() - 1));
        // An empty line is skipped and the connection stays open.
        if (!message)
            continue;
        message->peer = peer;
        _listener.OnChannelMessage(*message);
    }
    // No complete line is left here, so more than 1024 waiting bytes are an unfinished line
    // already too long. Dropping the peer keeps it from filling memory without ever sending a line
    // feed.
    if (alive != nullptr && socket->bytesAvailable() > static_cast<qint64>(kMaxLineBytes)) {
        _listener.LogCommandChannel("Command channel: a line of process " + std::to_string(peer.pid) + " is too long");
        socket->abort();
    }
}
