#pragma once

#include "frame/start/CommandChannelMessage.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class ICommandChannelListener;
class IPeerCredentialsReader;
class QLocalServer;
class QLocalSocket;

// The station's command channel: other programs of the same user send it
// start switches and the configuration tool's messages, one line each, over
// a local socket in the user's runtime folder. The socket is the owner's
// alone, and every connection's peer is checked by its credentials; a peer
// of another user is refused and logged. GUI thread.
//
// A line is "<name>[ <argument>]", UTF-8, ended by a line feed.
class CommandChannel : public QObject {
public:
    static constexpr std::size_t kMaxLineBytes = 1024;
    static constexpr int kSendTimeoutMs = 5000;
    static constexpr int kProbeTimeoutMs = 500;
    // The start switches of a command line ("COMMAND /GROUPPAGE=12").
    static constexpr std::string_view kStartSwitches = "COMMAND";

    using Peer = CommandChannelPeer;
    using Message = CommandChannelMessage;

    // listener outlives the channel.
    explicit CommandChannel(ICommandChannelListener& listener, QObject* parent = nullptr);
    ~CommandChannel() override;
    CommandChannel(const CommandChannel&) = delete;
    CommandChannel& operator=(const CommandChannel&) = delete;

    // Listens on the socket at path (a socket file there that nobody answers
    // any more is replaced; one that answers is left and false returned);
    // its folder is made owner-only when this call creates it. False, logged,
    // when it cannot listen.
    bool Listen(const std::filesystem::path& socketPath);

    // Tests replace the peer credentials (null: the kernel's; the reader
    // outlives the channel).
    void SetCredentialsReader(const IPeerCredentialsReader* reader) noexcept { _credentials = reader; }

    // The peer credentials the kernel recorded for the connection.
    static std::optional<Peer> ReadPeerCredentials(intptr_t descriptor);
    static bool IsPeerAllowed(const Peer& peer, uint32_t ownUid) noexcept { return peer.uid == ownUid; }
    // A line without its line feed; nothing for an empty one.
    static std::optional<Message> ParseLine(std::string_view line);
    // The socket of a screen instance (0: none given, 1..3) in the user's
    // runtime folder ($XDG_RUNTIME_DIR, else a private folder under /tmp).
    static std::filesystem::path DefaultSocketPath(int32_t screenNumber);
    // Sends one line to the channel at socketPath; false when it could not
    // be delivered in time.
    static bool Send(const std::filesystem::path& socketPath, std::string_view line, int timeoutMs = kSendTimeoutMs);

private:
    void OnNewConnection();
    void OnReadable(QLocalSocket* socket, const Peer& peer);

    ICommandChannelListener& _listener;
    const IPeerCredentialsReader* _credentials = nullptr;
    uint32_t _ownUid;
    QLocalServer* _server;
    std::filesystem::path _socketPath;
};
