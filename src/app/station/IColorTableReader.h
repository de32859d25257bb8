#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The mimic colour table (CL_ColorTable) of the station's configuration.
class IColorTableReader {
public:
    static constexpr int kColumns = 7;
    using Row = std::array<uint32_t, kColumns>;

    virtual ~IColorTableReader() = default;
    // Adds the rows of the client id and index in the order the database
    // returns them; false when the table cannot be read.
    virtual bool ReadColorTable(int32_t clientId, int32_t clientIndex, std::vector<Row>& rows) = 0;
};
