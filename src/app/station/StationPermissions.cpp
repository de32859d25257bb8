/*
 * Answers whether an operator action is permitted. The named queries each pair one settings flag
 * with one lock channel and leave the decision to IsPermitted. No result is kept, so a changed
 * lock counts from the next query.
 */
#include "app/station/StationPermissions.h"

#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"

#include <cmath>

StationPermissions::StationPermissions(const StationSettings& settings, CServerConnection* connection)
    : _settings(settings)
    , _connection(connection)
{}

bool StationPermissions::IsPermitted(int32_t flag, int32_t lockChannel) const
{
    if (flag == 0)
        return false;
    // Channel 0 means that no lock is configured, so the flag alone decides.
    if (lockChannel == 0)
        return true;
    _CHANUPDATERECORD record{};
    if (_connection == nullptr || !_connection->UpdateChannelData(lockChannel, record))
        return true; // an unreadable lock channel must not lock the operator out
    // A value that is not a number locks rather than allows.
    return std::trunc(record.value) < 1.0;
}

bool StationPermissions::IsAcknowledgeAllowed() const { return IsPermitted(_settings.allowAck, _settings.ackChannel); }

bool StationPermissions::IsResetKubAllowed() const
{
    return IsPermitted(_settings.resetKub, _settings.resetKubChannel);
}

bool StationPermissions::IsSkipChannelAllowed() const
{
    return IsPermitted(_settings.allowSkipChannel, _settings.changeConfigChannel);
}

bool StationPermissions::IsEditorAllowed() const { return IsPermitted(_settings.allowEditor, _settings.editorChannel); }

bool StationPermissions::IsConfigAllowed() const { return IsPermitted(_settings.allowConfig, _settings.configChannel); }

bool StationPermissions::IsResetGlobalHornAllowed(int32_t index) const
{
    // Checked before the two lists are indexed, since both are read at this index.
    if (index < 0 || index > 3)
        return false;
    return IsPermitted(_settings.resetGlobalHorn[index], _settings.stopHornChannel[index]);
}
