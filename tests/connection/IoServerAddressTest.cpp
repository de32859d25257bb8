/*
 * Feeds setting texts to IoServerAddress::Parse and checks which yield a host and port and which
 * are refused. A text without a colon gets the default port, and spaces around the host or before
 * the port are dropped.
 */
#include "connection/IoServerAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(IoServerAddressTest, HostAndPortFromTheSettingText)
{
    struct Case {
        const char* text;
        std::optional<std::string> host; // nothing: the text is refused
        uint16_t port;
    };
    // Ports run from 1 to 65535; 65536 must be refused because it would wrap to 0 in a uint16_t.
    const Case cases[] = {
        {"10.0.0.1", "10.0.0.1", IoServerAddress::kDefaultPort},
        {" 10.0.0.1 ", "10.0.0.1", IoServerAddress::kDefaultPort},
        {"127.0.0.1:40123", "127.0.0.1", 40123},
        {"127.0.0.1 : 1", "127.0.0.1", 1},
        {"127.0.0.1:65535", "127.0.0.1", 65535},
        {"127.0.0.1:65536", std::nullopt, 0},
        {"127.0.0.1:0", std::nullopt, 0},
        {"127.0.0.1:", std::nullopt, 0},
        {"127.0.0.1:12ab", std::nullopt, 0},
        {"127.0.0.1:-5", std::nullopt, 0},
        {":50051", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<IoServerAddress> parsed = IoServerAddress::Parse(c.text);
        // Ends the test on a mismatch, so that c.host is dereferenced only when it holds a value.
        ASSERT_EQ(parsed.has_value(), c.host.has_value());
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->host, *c.host);
        EXPECT_EQ(parsed->port, c.port);
    }
}
