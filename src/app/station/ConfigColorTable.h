#pragma once

#include "app/station/IColorTableReader.h"

class ConfigDatabaseAccess;

// The colour table read from the station's local copy of the configuration
// database; the access must outlive this object.
class ConfigColorTable : public IColorTableReader {
public:
    explicit ConfigColorTable(const ConfigDatabaseAccess& access);

    bool ReadColorTable(int32_t clientId, int32_t clientIndex, std::vector<Row>& rows, std::string& error) override;

private:
    const ConfigDatabaseAccess& _access;
};
