/*
 * Finds out whether a host answers, by ICMP echo or by a TCP connect. Ping runs and paces the
 * attempts, and EchoOnce picks the way for each of them. An attempt opens and closes its own
 * socket; the time-out and the sequence counter, both atomic, are the only members that change
 * after construction.
 */
#include "connection/CPing.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr uint8_t kTtl = 255;

// Closes its descriptor on every way out of an attempt. It cannot be copied, as two owners would
// close the same descriptor twice.
class Socket {
public:
    explicit Socket(int fd)
        : _fd(fd)
    {}
    ~Socket()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Get() const { return _fd; }
    bool Valid() const { return _fd >= 0; }

private:
    int _fd;
};

// The Internet checksum: 16-bit big-endian words are added with end-around carry and the sum is
// inverted. For identifier 0x1234 and sequence 1 the words 0x0800, 0x0000, 0x1234 and 0x0001 add
// up to 0x1A35, which gives 0xE5CA.
uint16_t Checksum(const uint8_t* data, std::size_t length)
{
    uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    // An odd last byte counts as the high half of a word padded with zero.
    if (length % 2 != 0)
        sum += static_cast<uint32_t>(data[length - 1] << 8);
    // Adding the carry can itself carry, hence the loop.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

int64_t MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

CPing::CPing(uint16_t serverPort, Mode mode, Seams seams)
    : _serverPort(serverPort)
    , _mode(mode)
    , _seams(std::move(seams))
{}

void CPing::SetTimeout(int32_t milliseconds) { _timeoutMs = milliseconds; }

bool CPing::Ping(uint32_t ipv4Address, int32_t attempts)
{
    if (ipv4Address == 0)
        return false;
    const auto nowMs = [this] {
        return _seams.nowMs
            ? _seams.nowMs()
            : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    };
    // A count of zero or less sends nothing and reports failure.
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
        const int64_t start = nowMs();
        if (_seams.echo ? _seams.echo(ipv4Address) : EchoOnce(ipv4Address))
            return true;
        // Also after the last attempt: a lost server costs its caller the
        // count times at least the period.
        const int64_t elapsed = nowMs() - start;
        // An attempt that fails after 20 ms sleeps 480 ms; one that took 500 ms or more is
        // followed by the next at once.
        if (elapsed < kAttemptPeriodMs) {
            if (_seams.sleepMs)
                _seams.sleepMs(kAttemptPeriodMs - elapsed);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(kAttemptPeriodMs - elapsed));
        }
    }
    return false;
}

bool CPing::EchoOnce(uint32_t ipv4Address) const
{
    if (_mode == Mode::Automatic) {
        Socket datagram(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
        // Whether the socket opens decides the way, not the reply: a host silent to ICMP is not
        // tried again over TCP.
        if (datagram.Valid())
            return IcmpEcho(datagram.Get(), false, ipv4Address);
        Socket raw(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
        if (raw.Valid())
            return IcmpEcho(raw.Get(), true, ipv4Address);
    }
    return TcpConnect(ipv4Address);
}

bool CPing::IcmpEcho(int fd, bool raw, uint32_t ipv4Address) const
{
    const int ttl = kTtl;
    ::setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof(ttl));
    const uint16_t identifier = static_cast<uint16_t>(::getpid());
    // Each request takes its own number from the shared counter, which tells the replies to
    // concurrent pings apart; it wraps from 65535 to 0.
    const uint16_t sequence = ++_sequence;

    // An echo request without data.
    uint8_t request[8] = {ICMP_ECHO, 0, 0, 0};
    request[4] = static_cast<uint8_t>(identifier >> 8);
    request[5] = static_cast<uint8_t>(identifier);
    request[6] = static_cast<uint8_t>(sequence >> 8);
    request[7] = static_cast<uint8_t>(sequence);
    // Summed while bytes 2 and 3 are still zero, since the checksum field counts as zero in its
    // own sum.
    const uint16_t sum = Checksum(request, sizeof(request));
    request[2] = static_cast<uint8_t>(sum >> 8);
    request[3] = static_cast<uint8_t>(sum);

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = ipv4Address;
    if (::sendto(fd, request, sizeof(request), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) < 0)
        return false;

    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Worked out anew on each pass, so that packets meant for others cannot stretch the wait
        // beyond the time-out.
        const int64_t left = _timeoutMs.load() - MsSince(start);
        if (left <= 0)
            return false;
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left)) <= 0)
            return false;
        uint8_t reply[128];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t length = ::recvfrom(fd, reply, sizeof(reply), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (length <= 0)
            continue;
        // A raw socket delivers the IP header before the ICMP header. Its length in 32-bit words
        // is the low half of the first byte: 0x45 gives 5 * 4 = 20 bytes.
        std::size_t offset = 0;
        if (raw) {
            // A raw socket sees every ICMP message of the host: keep only the
            // echo reply to this request.
            offset = static_cast<std::size_t>(reply[0] & 0x0F) * 4;
            if (from.sin_addr.s_addr != ipv4Address)
                continue;
        }
        // All eight bytes of the ICMP header must have arrived before they are read below.
        if (static_cast<std::size_t>(length) < offset + 8)
            continue;
        const uint8_t* icmp = reply + offset;
        if (icmp[0] != ICMP_ECHOREPLY)
            continue;
        const uint16_t replySequence = static_cast<uint16_t>(icmp[6] << 8 | icmp[7]);
        const uint16_t replyIdentifier = static_cast<uint16_t>(icmp[4] << 8 | icmp[5]);
        // The kernel sets the identifier of a datagram ICMP socket itself.
        if (replySequence != sequence || (raw && replyIdentifier != identifier))
            continue;
        return true;
    }
}

bool CPing::TcpConnect(uint32_t ipv4Address) const
{
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.Valid())
        return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(_serverPort);
    target.sin_addr.s_addr = ipv4Address;
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0)
        return true;
    if (errno == ECONNREFUSED)
        return true;
    // A non-blocking connect that is still under way reports EINPROGRESS; other errors are final.
    if (errno != EINPROGRESS)
        return false;
    pollfd wait{socket.Get(), POLLOUT, 0};
    if (::poll(&wait, 1, _timeoutMs.load()) <= 0)
        return false;
    // Being writable only says that the connect has ended; SO_ERROR says how.
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return false;
    return error == 0 || error == ECONNREFUSED;
}
