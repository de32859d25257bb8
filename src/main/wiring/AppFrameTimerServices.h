/*
 * Joins seven service interfaces of the main frame in one adapter, so that a consumer can depend
 * on just the interface it needs while all of them work on the same application object. The
 * adapter keeps no data of its own beyond that reference, so what a Store method receives ends up
 * in the application and not here. Queries that return bool fill their reference parameters, whose
 * contents count only after true. The private lookups at the end are the common way to the server
 * and may give null.
 */
#pragma once

#include "frame/services/IAlarmState.h"
#include "frame/services/IChannelValues.h"
#include "frame/services/IColorSchemes.h"
#include "frame/services/IConfigurationReloads.h"
#include "frame/services/ILocalTimeDisplay.h"
#include "frame/services/IServerCommands.h"
#include "frame/services/IStationChannels.h"

// Declarations are enough here, as these classes appear only as pointers and references; their
// headers are needed in the source file alone.
class CServerConnection;
class CZentavialApp;
class IColorSchemeStore;
class ServerCallWrappers;

// The main frame's timed services (alarm refresh, dimming, logging channel,
// configuration reloads ...) over the application object and its lifecycle;
// each looks them up when called, so it may be made before start-up. app
// must outlive it. GUI thread, but for GetClusterStopHornOff.
class AppFrameTimerServices : public IAlarmState,
                              public IConfigurationReloads,
                              public IChannelValues,
                              public IColorSchemes,
                              public ILocalTimeDisplay,
                              public IServerCommands,
                              public IStationChannels {
public:
    // Binds the reference and looks nothing up.
    explicit AppFrameTimerServices(CZentavialApp& app);

    // Timer 2.
    bool GetAlarmGroups(AlarmGroupTable& table) override;
    // Replaces the table that AlarmGroups points to, so fetch with GetAlarmGroups and store only
    // on success.
    void StoreAlarmGroups(const AlarmGroupTable& table) override;
    const AlarmGroupTable* AlarmGroups() const override;
    bool CountAlarms(AlarmCountRecord& counts) override;
    void StoreAlarmCounts(const AlarmCountRecord& counts) override;
    // capacity must be zero or more. On success entries is cut to the number of alarms received,
    // at most capacity.
    bool GetLastAlarms(int32_t capacity, std::vector<AlarmListEntry>& entries, uint8_t& flagsA,
                       uint8_t& flagsB) override;
    void StoreLastAlarmFlags(uint8_t flagsA, uint8_t flagsB) override;
    bool ConnectionLost() const override;
    // run must outlive the call, which is bound to it while waiting for the server.
    bool GetClusterStopHornOff(const std::string& clusterName, int32_t& stopped,
                               const std::atomic<int32_t>& run) override;

    // Timer 4.
    void CheckJobAndRoleMessages() override;
    void CheckLanguageAtStart() override;
    bool GetSaveChangesStatus(SaveChangesStatus& status) override;
    int32_t LoadTextTablesFromServer() override;
    // The same load as LoadTextTablesFromServer with the count reduced to a bool; calling both
    // loads the tables twice.
    bool RebuildTextTables() override;
    bool ReloadTableConfiguration() override;
    bool ReloadGroups() override;
    bool RetryColorTable() override;
    bool ReloadPageCycle() override;
    bool ReloadServerConfiguration() override;
    void FollowEasPanelSetting() override;
    void RunStationIniUpload() override;

    // A NaN or infinite channel value is a failed read; values too large for an integer are
    // limited to its range.
    bool ReadChannelInt(int32_t channel, int32_t& value) override;
    bool WriteChannelValue(int32_t channel, double value) override;

    int32_t CurrentIndex() const override;
    int32_t Count() const override;
    bool TintedSchemes() const override;
    std::vector<std::u16string> Names() const override;
    // Gives no result: an index that is refused shows only in the log.
    void Select(int32_t index) override;
    IniValue<int32_t> ReadDimming() const override;
    void WriteDimming(int32_t value) override;
    void ReapplySystemColors() override;

    bool ServerDisplayLocalTime(int32_t& flag) override;
    int32_t DisplayLocalTime() const override;
    void SetDisplayLocalTime(int32_t flag) override;
    void RequestTimeZoneCheck() override;

    bool HasActiveServer() const override;
    bool HasUsableConnection() const override;
    bool ForceCommand(int32_t command, int32_t argument) override;
    bool ReadLoggingState(bool& replay, bool& logging) override;
    void ToggleInverseMode() override;
    bool IsServerMachine() const override;
    void StartAutoReplay() override;

    // Timer 1.
    void WatchShutdownChannel(int32_t& state) override;
    void UpdateMouseMoveChannel() override;

private:
    // These lookups may return null. Use the result for the call at hand and do not keep it, since
    // the source can change once a lifecycle exists.
    CServerConnection* Connection() const;
    ServerCallWrappers* ServerCalls() const;
    const IColorSchemeStore* Schemes() const;
    GroupTable FilterGroups() const;

    CZentavialApp& _app;
};
