/*
 * Controls one network camera by building SOAP requests as strings, posting them over a plain
 * socket and picking values out of the XML replies by text search. Moves, presets and stream
 * addresses depend on Connect, which fills _mediaUrl, _ptzUrl and _profileTokens; they read these
 * under _lock. Every request goes through Call, which adds a newly made security header, and then
 * HttpPost, which opens a connection for that one exchange. Relay switching fetches its own list
 * each time and needs no earlier Connect.
 */
#include "Mimics/DrawingD2D/WindowsElements/Camera/OnvifCameraUser.h"

#include "platform/ProgramClock.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Drawing::Windows {

namespace {

// Declares the prefixes used in the request bodies below (tds, trt, tptz, tt). A body with another
// prefix needs its namespace added here. Call closes the Envelope element.
constexpr std::string_view kSoapEnvelopeStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                                                "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" "
                                                "xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" "
                                                "xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\" "
                                                "xmlns:tt=\"http://www.onvif.org/ver10/schema\">";

// The defaults stand when the URL has no port or no path.
struct HttpAddress {
    std::string host;
    std::string port = "80";
    std::string path = "/";
};

std::optional<HttpAddress> ParseHttpUrl(std::string_view url)
{
    constexpr std::string_view kScheme = "http://";
    if (url.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    std::string_view rest = url.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    HttpAddress address;
    if (slash != std::string_view::npos)
        address.path = std::string(rest.substr(slash));
    // An authority with user information ("name@host") is refused, so the host compared in
    // OwnServiceUrl is never mixed with a user name.
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;
    std::size_t colon = authority.rfind(':');
    // An IPv6 host has colons of its own, so the port colon is searched only after the bracket:
    // "[fe80::1]:8080" gives host "fe80::1" and port "8080". The brackets are dropped because
    // getaddrinfo takes the bare address.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        address.host = std::string(authority.substr(1, close - 1));
        colon = authority.find(':', close);
    } else {
        address.host = std::string(authority.substr(0, colon));
    }
    if (colon != std::string_view::npos)
        address.port = std::string(authority.substr(colon + 1));
    return address;
}

// Closes the descriptor it holds on every way out of a scope; -1 means it holds none.
struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// True when poll reports anything for the descriptor, which includes errors and hang-ups, so the
// caller must still check the result of its next socket call. A timeout gives false; a signal
// starts the wait again.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

// One HTTP/1.1 POST with "Connection: close"; the whole answer, or none.
std::optional<std::string> HttpPost(const HttpAddress& address, const std::string& body, int timeoutMs,
                                    std::size_t maxBytes)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0)
        return std::nullopt;
    // Owns the whole list, while the loop below walks it through the raw pointer.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    FdCloser socket;
    // Tries each resolved address in turn until one connects; a failed attempt is closed by its
    // own FdCloser at the end of the pass.
    for (addrinfo* candidate = found; candidate != nullptr && socket.fd < 0; candidate = candidate->ai_next) {
        // Non-blocking, so that connect, send and recv cannot hang and WaitFor sets the limit. The
        // timeout applies to each wait, not to the exchange as a whole.
        const int fd = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                candidate->ai_protocol);
        if (fd < 0)
            continue;
        FdCloser attempt{fd};
        if (::connect(fd, candidate->ai_addr, candidate->ai_addrlen) != 0
            && (errno != EINPROGRESS || !WaitFor(fd, POLLOUT, timeoutMs)))
            continue;
        // A socket also turns writable when a pending connect has failed; SO_ERROR tells the two
        // apart.
        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            continue;
        // Hands the descriptor over to the outer owner; with -1 left behind, the destructor of
        // attempt does not close it.
        socket.fd = std::exchange(attempt.fd, -1);
    }
    if (socket.fd < 0)
        return std::nullopt;
    // Puts back the brackets that ParseHttpUrl removed, since the Host header needs them around an
    // IPv6 address.
    const std::string host = address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
    std::string request = "POST " + address.path + " HTTP/1.1\r\nHost: " + host + ":" + address.port
        + "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
    std::size_t sent = 0;
    // A send may take only part of the request, so the loop goes on from the bytes already
    // accepted.
    while (sent < request.size()) {
        if (!WaitFor(socket.fd, POLLOUT, timeoutMs))
            return std::nullopt;
        // MSG_NOSIGNAL turns a connection closed by the camera into an error return instead of a
        // SIGPIPE, which would end the process by default.
        const ssize_t n = ::send(socket.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return std::nullopt;
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[4096];
    for (;;) {
        if (!WaitFor(socket.fd, POLLIN, timeoutMs))
            return std::nullopt;
        const ssize_t n = ::recv(socket.fd, buffer, sizeof(buffer), 0);
        // The request asked for "Connection: close", so the end of the stream marks the end of the
        // answer; no length header is read.
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return std::nullopt;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
        // The limit counts status line and headers too, and an answer over it is dropped whole
        // rather than cut. It is checked after appending, so the string can pass the limit by at
        // most one buffer.
        if (answer.size() > maxBytes)
            return std::nullopt;
    }
    return answer;
}

// Resolves the five predefined XML entities in a single pass, so "&amp;lt;" becomes "&lt;" and is
// not resolved a second time.
std::string UnescapeXml(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            result += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        const std::string_view entity
            = end == std::string_view::npos ? std::string_view() : text.substr(i, end - i + 1);
        if (entity == "&amp;")
            result += '&';
        else if (entity == "&lt;")
            result += '<';
        else if (entity == "&gt;")
            result += '>';
        else if (entity == "&quot;")
            result += '"';
        else if (entity == "&apos;")
            result += '\'';
        else {
            // An unknown or unfinished entity stays as written: only the ampersand is copied here,
            // and the following characters come through as plain text.
            result += '&';
            continue;
        }
        // Moves to the semicolon; the loop's own increment then steps past it.
        i = end;
    }
    return result;
}

// The start tag's local name at pos (just after '<'), without any prefix.
std::string_view LocalNameAt(std::string_view xml, std::size_t pos)
{
    const std::size_t end = xml.find_first_of(" \t\r\n/>", pos);
    std::string_view name = xml.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

} // namespace

std::unique_ptr<IQORONVIFUser> CreateQORONVIFUser(const std::string& ip, const std::string& userName,
                                                  const std::string& password)
{
    return std::make_unique<OnvifCameraUser>(ip, userName, password);
}

OnvifCameraUser::OnvifCameraUser(std::string ip, std::string userName, std::string password)
    : _ip(std::move(ip))
    , _userName(std::move(userName))
    , _password(std::move(password))
{}

// Matches the whole local name and ignores the prefix, so "Uri" finds "tt:Uri" but not
// "tt:MediaUri". It suits elements that hold only text, because the text ends at the next closing
// tag of whatever name.
std::optional<std::string> OnvifCameraUser::ElementText(std::string_view xml, std::string_view localName)
{
    for (std::size_t pos = xml.find('<'); pos != std::string_view::npos; pos = xml.find('<', pos + 1)) {
        if (pos + 1 >= xml.size() || xml[pos + 1] == '/' || LocalNameAt(xml, pos + 1) != localName)
            continue;
        const std::size_t open = xml.find('>', pos);
        if (open == std::string_view::npos)
            return std::nullopt;
        // A self-closing element is present but empty, which differs from none for a missing one.
        if (xml[open - 1] == '/')
            return std::string();
        const std::size_t close = xml.find("</", open);
        if (close == std::string_view::npos)
            return std::nullopt;
        return UnescapeXml(xml.substr(open + 1, close - open - 1));
    }
    return std::nullopt;
}

// Values come in document order, which gives profile and relay numbers their meaning. Elements
// without the attribute add nothing and take up no position.
std::vector<std::string> OnvifCameraUser::AttributeValues(std::string_view xml, std::string_view localName,
                                                          std::string_view attribute)
{
    std::vector<std::string> values;
    for (std::size_t pos = xml.find('<'); pos != std::string_view::npos; pos = xml.find('<', pos + 1)) {
        if (pos + 1 >= xml.size() || xml[pos + 1] == '/' || LocalNameAt(xml, pos + 1) != localName)
            continue;
        const std::size_t end = xml.find('>', pos);
        const std::string_view tag
            = xml.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // The leading space keeps "token=" from matching the tail of a longer attribute name.
        const std::string key = " " + std::string(attribute) + "=";
        const std::size_t at = tag.find(key);
        // Also keeps the read of the quote character below inside the tag.
        if (at == std::string_view::npos || at + key.size() >= tag.size())
            continue;
        const char quote = tag[at + key.size()];
        const std::size_t start = at + key.size() + 1;
        const std::size_t stop = tag.find(quote, start);
        if ((quote == '"' || quote == '\'') && stop != std::string_view::npos)
            values.push_back(UnescapeXml(tag.substr(start, stop - start)));
    }
    return values;
}

// Needed for every value put into a request that is not fixed text, such as tokens and the user
// name; a bare "&" or "<" would break the XML.
std::string OnvifCameraUser::EscapeXml(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\'':
            result += "&apos;";
            break;
        default:
            result += c;
            break;
        }
    }
    return result;
}

// Builds the WS-Security header with a new nonce and time per call. The password enters only the
// hash.
std::string OnvifCameraUser::SecurityHeader() const
{
    QByteArray nonce(16, '\0');
    // The system generator draws from the operating system's secure random source.
    for (char& byte : nonce)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // UTC in whole seconds. The same bytes go into the hash and into the Created element; if the
    // two differed, the camera would compute another digest.
    const QByteArray created
        = QDateTime::fromMSecsSinceEpoch(platform::WallNowMs(), Qt::UTC).toString(Qt::ISODate).toUtf8();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The order nonce, time, password is set by the username token profile. The nonce is hashed as
    // its 16 raw bytes, although it is sent in Base64.
    hash.addData(nonce);
    hash.addData(created);
    hash.addData(QByteArray::fromStdString(_password));
    const QByteArray digest = hash.result().toBase64();
    return "<s:Header><Security s:mustUnderstand=\"1\" "
           "xmlns=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\">"
           "<UsernameToken><Username>"
        + EscapeXml(_userName)
        + "</Username><Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
          "oasis-200401-wss-username-token-profile-1.0#PasswordDigest\">"
        + digest.toStdString()
        + "</Password><Nonce EncodingType=\"http://docs.oasis-open.org/wss/2004/01/"
          "oasis-200401-wss-soap-message-security-1.0#Base64Binary\">"
        + nonce.toBase64().toStdString()
        + "</Nonce><Created xmlns=\"http://docs.oasis-open.org/wss/2004/01/"
          "oasis-200401-wss-wssecurity-utility-1.0.xsd\">"
        + created.toStdString() + "</Created></UsernameToken></Security></s:Header>";
}

// Takes no lock itself, since the callers already hold _lock and std::mutex must not be locked
// twice by one thread. None covers a bad address, a failed exchange and every status other than
// 200.
std::optional<std::string> OnvifCameraUser::Call(const std::string& serviceUrl, const std::string& body)
{
    const std::optional<HttpAddress> address = ParseHttpUrl(serviceUrl);
    if (!address)
        return std::nullopt;
    const std::string envelope
        = std::string(kSoapEnvelopeStart) + SecurityHeader() + "<s:Body>" + body + "</s:Body></s:Envelope>";
    const std::optional<std::string> answer = HttpPost(*address, envelope, kRequestTimeoutMs, kMaxReplyBytes);
    if (!answer)
        return std::nullopt;
    // "HTTP/1.1 200 OK"
    const std::size_t space = answer->find(' ');
    // Compares the three characters after the first space, here positions 9 to 11.
    if (space == std::string::npos || answer->compare(space + 1, 3, "200") != 0)
        return std::nullopt;
    const std::size_t bodyStart = answer->find("\r\n\r\n");
    // The 4 skips the blank line's "\r\n\r\n". An answer without one counts as success with an
    // empty body.
    return bodyStart == std::string::npos ? std::string() : answer->substr(bodyStart + 4);
}

std::optional<std::string> OnvifCameraUser::OwnServiceUrl(std::string_view reported) const
{
    const std::optional<HttpAddress> address = ParseHttpUrl(reported);
    const std::optional<HttpAddress> own = ParseHttpUrl(DeviceServiceUrl());
    if (!address || !own || address->host != own->host)
        return std::nullopt;
    return std::string(reported);
}

std::string OnvifCameraUser::DeviceServiceUrl() const { return "http://" + _ip + "/onvif/device_service"; }

// Reads the atomic without _lock, so it does not wait behind a request in progress.
bool OnvifCameraUser::IsConnected() { return _connected; }

// Runs in a fixed order: capabilities give the service addresses, and the media address is then
// needed to ask for the profiles. The lock is held across both requests, so other camera calls
// wait.
HRESULT OnvifCameraUser::Connect()
{
    const std::lock_guard lock(_lock);
    const std::string device = DeviceServiceUrl();
    const std::optional<std::string> capabilities
        = Call(device, "<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>");
    if (!capabilities)
        return E_FAIL;
    // The XAddr of each service sits inside its own capability element.
    const auto serviceUrl = [&](std::string_view service) -> std::string {
        // Matches the end of a prefixed start tag such as "<tt:Media>". The search for XAddr
        // begins there, so it finds the address inside that element and not one of an earlier
        // service.
        const std::string open = ":" + std::string(service) + ">";
        const std::size_t at = capabilities->find(open);
        if (at == std::string::npos)
            return {};
        const std::optional<std::string> xaddr = ElementText(std::string_view(*capabilities).substr(at), "XAddr");
        const std::optional<std::string> own = xaddr ? OwnServiceUrl(*xaddr) : std::nullopt;
        return own.value_or(std::string());
    };
    _mediaUrl = serviceUrl("Media");
    _ptzUrl = serviceUrl("PTZ");
    // Only the media service is required. Without a PTZ address the camera still connects, and
    // ContinuousMove and GotoPreset return false.
    if (_mediaUrl.empty())
        return E_FAIL;
    const std::optional<std::string> profiles = Call(_mediaUrl, "<trt:GetProfiles/>");
    if (!profiles)
        return E_FAIL;
    _profileTokens = AttributeValues(*profiles, "Profiles", "token");
    if (_profileTokens.empty())
        return E_FAIL;
    // Set last, once addresses and tokens are filled.
    _connected = true;
    return S_OK;
}

std::string OnvifCameraUser::GetUserName() { return _userName; }

std::string OnvifCameraUser::GetPassword() { return _password; }

// Expects the caller to hold _lock. Before a successful Connect the list is empty, so every number
// gives none.
std::optional<std::string> OnvifCameraUser::ProfileToken(uint32_t mediaProfile)
{
    if (mediaProfile >= _profileTokens.size())
        return std::nullopt;
    return _profileTokens[mediaProfile];
}

// Uses the first profile for every move. True means that the camera answered with 200, not that
// the movement has finished.
bool OnvifCameraUser::ContinuousMove(int32_t action, float speed, float, float)
{
    const std::lock_guard lock(_lock);
    const std::optional<std::string> token = ProfileToken(0);
    if (!token || _ptzUrl.empty())
        return false;
    const std::string profile = "<tptz:ProfileToken>" + EscapeXml(*token) + "</tptz:ProfileToken>";
    // Handled ahead of the switch because Stop is a different request; it ends both pan-tilt and
    // zoom and ignores the speed.
    if (action == static_cast<int32_t>(PTZAction::Stop))
        return Call(_ptzUrl,
                    "<tptz:Stop>" + profile
                        + "<tptz:PanTilt>true</tptz:PanTilt><tptz:Zoom>true</tptz:Zoom></tptz:Stop>")
            .has_value();
    float x = 0.0f;
    float y = 0.0f;
    float zoom = 0.0f;
    // Direction becomes the sign on one axis: PanLeft at speed 0.5 gives x = -0.5 and leaves y and
    // zoom at 0. Numbers outside the enumeration end in default, and nothing is sent.
    switch (static_cast<PTZAction>(action)) {
    case PTZAction::TiltUp:
        y = speed;
        break;
    case PTZAction::TiltDown:
        y = -speed;
        break;
    case PTZAction::PanLeft:
        x = -speed;
        break;
    case PTZAction::PanRight:
        x = speed;
        break;
    case PTZAction::ZoomIn:
        zoom = speed;
        break;
    case PTZAction::ZoomOut:
        zoom = -speed;
        break;
    default:
        return false;
    }
    // Large enough for finite floats: "%.3f" writes at most 44 characters for each, so the longer
    // form needs no more than 111 and the terminator.
    char velocity[160];
    if (zoom != 0.0f)
        std::snprintf(velocity, sizeof(velocity), "<tt:Zoom x=\"%.3f\"/>", static_cast<double>(zoom));
    else
        std::snprintf(velocity, sizeof(velocity), "<tt:PanTilt x=\"%.3f\" y=\"%.3f\"/>", static_cast<double>(x),
                      static_cast<double>(y));
    return Call(_ptzUrl,
                "<tptz:ContinuousMove>" + profile + "<tptz:Velocity>" + velocity
                    + "</tptz:Velocity></tptz:ContinuousMove>")
        .has_value();
}

// The relay list is read anew on each call, so the number always refers to the camera's current
// order. A failed request or a number past the end returns without a report to the caller.
void OnvifCameraUser::SetRelay(uint32_t relayNumber, RelayLogicalState state)
{
    const std::lock_guard lock(_lock);
    const std::string device = DeviceServiceUrl();
    const std::optional<std::string> outputs = Call(device, "<tds:GetRelayOutputs/>");
    if (!outputs)
        return;
    const std::vector<std::string> tokens = AttributeValues(*outputs, "RelayOutputs", "token");
    if (relayNumber >= tokens.size())
        return;
    Call(device,
         "<tds:SetRelayOutputState><tds:RelayOutputToken>" + EscapeXml(tokens[relayNumber])
             + "</tds:RelayOutputToken><tds:LogicalState>"
             + (state == RelayLogicalState::Active ? "active" : "inactive")
             + "</tds:LogicalState></tds:SetRelayOutputState>");
}

// Writes uri only on success; on failure the caller's string keeps its value.
bool OnvifCameraUser::GetStreamUri(std::string& uri, uint32_t mediaProfile)
{
    const std::lock_guard lock(_lock);
    const std::optional<std::string> token = ProfileToken(mediaProfile);
    if (!token)
        return false;
    const std::optional<std::string> answer
        = Call(_mediaUrl,
               "<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport>"
               "<tt:Protocol>RTSP</tt:Protocol></tt:Transport></trt:StreamSetup><trt:ProfileToken>"
                   + EscapeXml(*token) + "</trt:ProfileToken></trt:GetStreamUri>");
    if (!answer)
        return false;
    // ElementText has already unescaped the address, so an "&amp;" between query parameters
    // arrives as a plain "&".
    const std::optional<std::string> found = ElementText(*answer, "Uri");
    if (!found || found->empty())
        return false;
    uri = *found;
    return true;
}

// The preset token comes from the caller and is not checked against the camera's presets; the
// result only tells whether the camera answered with 200.
bool OnvifCameraUser::GotoPreset(uint32_t mediaProfile, const std::string& presetToken)
{
    const std::lock_guard lock(_lock);
    const std::optional<std::string> token = ProfileToken(mediaProfile);
    if (!token || _ptzUrl.empty())
        return false;
    return Call(_ptzUrl,
                "<tptz:GotoPreset><tptz:ProfileToken>" + EscapeXml(*token) + "</tptz:ProfileToken><tptz:PresetToken>"
                    + EscapeXml(presetToken) + "</tptz:PresetToken></tptz:GotoPreset>")
        .has_value();
}

} // namespace Drawing::Windows
