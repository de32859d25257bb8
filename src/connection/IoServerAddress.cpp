/*
 * Splits a server setting into host and port at its last colon, ignoring spaces and tabs around
 * either part. The host only has to be non-empty; it is not resolved or checked further.
 */
#include "connection/IoServerAddress.h"

#include "connection/GrpcIoTransport.h"

#include <charconv>

static_assert(IoServerAddress::kDefaultPort == GrpcIoTransport::kDefaultPort);

namespace {

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<IoServerAddress> IoServerAddress::Parse(std::string_view text)
{
    text = Trimmed(text);
    IoServerAddress result;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view portText = Trimmed(text.substr(colon + 1));
        unsigned port = 0;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // The end check refuses trailing characters, as in "80x", where parsing stops at the x. A
        // value such as 70000 parses but fails the range check, so the cast to 16 bits never cuts
        // a port short.
        if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() || port == 0
            || port > 65535)
            return std::nullopt;
        result.port = static_cast<uint16_t>(port);
        text = Trimmed(text.substr(0, colon));
    }
    if (text.empty())
        return std::nullopt;
    result.host = std::string(text);
    return result;
}
