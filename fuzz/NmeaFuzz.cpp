// NMEA 0183 SPR sentences from the replay input's serial line: the bytes are
// what the line brought, cut into sentences at the line feeds as the reader
// cuts them; each field reader is given the raw bytes as one field too.

#include "FuzzSupport.h"
#include "connection/LocalDevices/NmeaSprParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text = ZvFuzz::AsText(data, size);
    NmeaSprValues values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        NmeaSprParser::Parse(text.substr(start, end - start), values);
        start = end;
    }
    bool taken = false;
    NmeaSprParser::ReadDecimal(text, taken);
    NmeaSprParser::ReadWhole(text, taken);
    return 0;
}
