#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The mimic colour table (CL_ColorTable) of the station's configuration.
class IColorTableReader {
public:
    static constexpr int kColumns = 7;
    using Row = std::array<uint32_t, kColumns>;

    virtual ~IColorTableReader() = default;
    // Adds the rows of the client id and index in the order the database
    // returns them; false, with the rows read before the failure added and
    // error saying why, when the table cannot be read.
    virtual bool ReadColorTable(int32_t clientId, int32_t clientIndex, std::vector<Row>& rows, std::string& error) = 0;
};
