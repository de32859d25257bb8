#pragma once

#include "connection/ServerRecords.h"

#include <cstdint>
#include <string>

class CComputer;
class CServerConnection;

// One server in the system information dialog and the service console:
// switches the servers' roles and builds that server's status texts from
// its health record, which is fetched on first use and kept.
class CServerControl {
public:
    // Answer codes of the text and role operations.
    static constexpr int32_t kAllPresent = 1;
    static constexpr int32_t kSomethingMissing = 2;
    static constexpr int32_t kNotInSetup = 4;
    static constexpr int32_t kNoData = 5;

    // serverIndex 1 main, 2 back-up, anything else local; computer is the
    // application's computer object of that server.
    CServerControl(int32_t serverIndex, CServerConnection& connection, CComputer& computer);
    virtual ~CServerControl() = default;

    int32_t SelectByServerIndex(int32_t mainValue, int32_t backupValue, int32_t localValue) const;
    bool UpdateServerName();
    const std::string& ServerName() const { return _hostName; }
    bool ForceServerRole(int32_t kind);
    bool IsActive();
    bool IsActiveOrStandby();
    // The health record's word 8 is zero: the pair runs redundant.
    bool IsRedundantMode();
    // The health record's word 16 is set: no role may be switched.
    bool IsSwitchingBlocked();
    int32_t GetRoleCode();
    int32_t GetSetupCode();
    int32_t GetFieldbusText(std::string& text);
    int32_t GetRdText(std::string& text);
    int32_t MissingBoardCount();
    int32_t MissingPanelCount();
    int32_t UnhealthyRdCount();

private:
    bool FetchRecord();
    const char* ServerTag() const;

    const int32_t _serverIndex;
    CServerConnection& _connection;
    CComputer& _computer;
    std::string _hostName;
    bool _fetched = false;
    SystemHealthRecord _record{};
};
