/*
 * Combines a camera's stream URI with our credentials into the address a streamer opens, and masks
 * the password in such an address for display. BuildCameraStreamUrl gets the host from
 * RtspUriHost, compares it with the expected one and only then inserts the encoded user name and
 * password. The functions share no state.
 */
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraStreamUrl.h"

#include <algorithm>
#include <cctype>

namespace Drawing::Windows {

namespace {

constexpr std::string_view kRtspScheme = "rtsp://";

// The parameter is unsigned because isalnum is undefined for negative values, which a plain char
// above 127 can be.
bool IsUnreserved(unsigned char c) { return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool HasRtspScheme(std::string_view uri)
{
    return uri.size() >= kRtspScheme.size() && EqualsIgnoringCase(uri.substr(0, kRtspScheme.size()), kRtspScheme);
}

} // namespace

// Works byte by byte: '@' is 0x40, so "p@ss" becomes "p%40ss".
std::string PercentEncodeUserInfo(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            result += ch;
        } else {
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 0x0F];
        }
    }
    return result;
}

std::string RtspUriHost(std::string_view uri)
{
    if (!HasRtspScheme(uri))
        return {};
    std::string_view authority = uri.substr(kRtspScheme.size());
    // Without a path, query or fragment the search gives npos, and substr keeps the whole rest.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        return {};
    // An IPv6 host contains colons itself, so it ends at the bracket and not at the first ':'.
    // "[a::b]:554" gives "[a::b]", while "cam:554" gives "cam".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string() : std::string(authority.substr(0, close + 1));
    }
    return std::string(authority.substr(0, authority.find(':')));
}

std::optional<std::string> BuildCameraStreamUrl(std::string_view streamUri, std::string_view cameraHost,
                                                std::string_view userName, std::string_view password)
{
    const std::string host = RtspUriHost(streamUri);
    // Only hosts are compared, so a port in the URI is carried over. An IPv6 cameraHost must have
    // its brackets to match.
    if (host.empty() || !EqualsIgnoringCase(host, cameraHost))
        return std::nullopt;
    std::string url(kRtspScheme);
    url += PercentEncodeUserInfo(userName);
    url += ':';
    url += PercentEncodeUserInfo(password);
    url += '@';
    url += streamUri.substr(kRtspScheme.size());
    return url;
}

std::string RedactStreamUrl(std::string_view url)
{
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::string(url);
    const std::size_t start = schemeEnd + 3;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", start), url.size());
    // The last '@' before the path ends the credentials, so a raw '@' within the password is
    // masked as well.
    const std::size_t at = url.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at == std::string_view::npos || at < start)
        return std::string(url);
    const std::size_t colon = url.find(':', start);
    // A colon behind the '@' belongs to the port: "user@cam:554" has no password and stays as it
    // is.
    if (colon == std::string_view::npos || colon > at)
        return std::string(url);
    return std::string(url.substr(0, colon + 1)) + "***" + std::string(url.substr(at));
}

} // namespace Drawing::Windows
