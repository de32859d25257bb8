// A camera's stream URI as its media service answers it, with the camera's
// host and the credentials from the page: the bytes hold the four texts,
// separated by NUL bytes.

#include "FuzzSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraStreamUrl.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace Drawing::Windows;
    ZvFuzz::Bytes bytes(data, size);
    const std::string_view uri = bytes.TakeUntil('\0');
    const std::string_view host = bytes.TakeUntil('\0');
    const std::string_view user = bytes.TakeUntil('\0');
    const std::string_view password = bytes.Rest();
    RtspUriHost(uri);
    RedactStreamUrl(uri);
    PercentEncodeUserInfo(user);
    const std::optional<std::string> url = BuildCameraStreamUrl(uri, host, user, password);
    if (url) {
        RedactStreamUrl(*url);
        // The address reaches the camera's own host, whatever the credentials
        // hold: the host after the last '@' of the authority is the camera's.
        std::string_view authority = std::string_view(*url).substr(7);
        authority = authority.substr(0, authority.find_first_of("/?#"));
        const std::size_t at = authority.rfind('@');
        if (at == std::string_view::npos)
            std::abort();
        const std::string reached = RtspUriHost("rtsp://" + std::string(authority.substr(at + 1)));
        if (reached.size() != host.size()
            || !std::equal(reached.begin(), reached.end(), host.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               }))
            std::abort();
    }
    return 0;
}
