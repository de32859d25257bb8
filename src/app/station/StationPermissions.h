#pragma once

#include <cstdint>

class CServerConnection;
struct StationSettings;

// The rule behind every protected operator action: a permission flag of the
// station settings and an optional lock channel whose value, while 1 or
// more, withholds the permission. GUI thread.
class StationPermissions {
public:
    // connection may be null (no IO-server client yet): lock channels then
    // cannot be read, which allows.
    StationPermissions(const StationSettings& settings, CServerConnection* connection);

    bool IsPermitted(int32_t flag, int32_t lockChannel) const;

    bool IsAcknowledgeAllowed() const;
    bool IsResetKubAllowed() const;
    bool IsSkipChannelAllowed() const;
    bool IsEditorAllowed() const;
    bool IsConfigAllowed() const;
    // index 0..3; any other index refuses.
    bool IsResetGlobalHornAllowed(int32_t index) const;

private:
    const StationSettings& _settings;
    CServerConnection* _connection;
};
