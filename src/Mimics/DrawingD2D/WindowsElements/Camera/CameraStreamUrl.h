#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Drawing::Windows {

// Credentials go into the address percent-encoded: a password holding '@',
// ':' or '/' must not change which host is reached.
std::string PercentEncodeUserInfo(std::string_view text);

// The stream address for a camera: "rtsp://", user, ":", password, "@", then
// the camera's stream URI without its scheme. None unless the URI is an
// "rtsp://" address of the camera's own host (cameraHost) without
// credentials of its own: a camera must not send our credentials elsewhere.
std::optional<std::string> BuildCameraStreamUrl(std::string_view streamUri, std::string_view cameraHost,
                                                std::string_view userName, std::string_view password);

// The host of an "rtsp://" URI ("[...]" kept for IPv6), empty when there is
// none or the authority holds credentials.
std::string RtspUriHost(std::string_view uri);

// The address with any password replaced by "***", for diagnostics.
std::string RedactStreamUrl(std::string_view url);

} // namespace Drawing::Windows
