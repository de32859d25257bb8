#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where an IO server listens, as a station's server setting names it:
// "a.b.c.d" for the default port or "a.b.c.d:port" for another one.
struct IoServerAddress {
    static constexpr uint16_t kDefaultPort = 50051;

    std::string host;
    uint16_t port = kDefaultPort;

    // Nothing when the text has an empty host or a port that is not a
    // number from 1 to 65535.
    static std::optional<IoServerAddress> Parse(std::string_view text);
};
