/*
 * Parses dotted IPv4 text into a record that is returned even when parsing fails.
 */
#include "connection/StationAddressRecord.h"

#include <arpa/inet.h>

#include <string>

StationAddressRecord StationAddressRecord::FromText(std::string_view text)
{
    // inet_pton needs a terminating null, which a string_view does not promise.
    const std::string address(text.substr(0, 19));
    in_addr parsed{};
    StationAddressRecord record;
    // Unparsable text gives 0, the same as 0.0.0.0.
    record.ipv4Address = inet_pton(AF_INET, address.c_str(), &parsed) == 1 ? parsed.s_addr : 0;
    record.number = kNumber;
    return record;
}
