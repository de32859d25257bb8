#pragma once

#include "connection/ConfigurationRecords.h"

#include <cstdint>

// What the frame reloads when the server's save-changes words move
// (timer 4), and the messages it checks on the same tick. GUI thread.
class IConfigurationReloads {
public:
    virtual ~IConfigurationReloads() = default;
    virtual void CheckJobAndRoleMessages() = 0;
    // Once when the timers start: the job message's language and the
    // alternative-language font checked as if they had changed, so that a
    // station left in a language the server no longer offers leaves it.
    virtual void CheckLanguageAtStart() = 0;
    virtual bool GetSaveChangesStatus(SaveChangesStatus& status) = 0;
    // The text tables from the server: 0 when they could not be loaded.
    virtual int32_t LoadTextTablesFromServer() = 0;
    // Each reload answers false when it failed and kept what it had.
    virtual bool RebuildTextTables() = 0;
    virtual bool ReloadTableConfiguration() = 0;
    // The groups enumerated again and the group tables reloaded; false when
    // either read failed.
    virtual bool ReloadGroups() = 0;
    virtual bool ReloadPageCycle() = 0;
    // A colour table that failed at a scheme switch or the Dimming page's
    // Apply read again; true when none was pending or it loaded.
    virtual bool RetryColorTable() = 0;
    // Locks the server configuration, copies it and reloads everything from
    // it; false when the lock or the copy failed.
    virtual bool ReloadServerConfiguration() = 0;
    virtual void FollowEasPanelSetting() = 0;
    // The station INI goes to the servers that still lack the settings
    // editor's last save.
    virtual void RunStationIniUpload() = 0;
};
