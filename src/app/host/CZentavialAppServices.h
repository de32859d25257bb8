#pragma once

#include <cstdint>

class AcknowledgeRequests;
class ChildPrograms;
class CServerConnection;
class ConfigDatabaseAccess;
class EasState;
class IColorItemSource;
class IColorSchemeStore;
class IMainFrame;
class IRemovableDrives;
class IStationAddress;
class LanguageSettings;
class PickTemplates;
class PrintTexts;
class ServerCallWrappers;
class StationPermissions;
class StationMachineServices;
class StationServices;
struct StationSettings;

// The services a started shell has: start-up makes them all before it hands
// them over, exit takes them back before they go. The application object
// holds them only in between; each must outlive that span.
struct CZentavialAppServices {
    CServerConnection& connection;
    IMainFrame& mainFrame;
    const StationSettings& settings;
    const StationPermissions& permissions;
    ServerCallWrappers& serverCalls;
    EasState& eas;
    AcknowledgeRequests& acknowledge;
    const LanguageSettings& language;
    PrintTexts& printTexts;
    StationServices& stationServices;
    const ConfigDatabaseAccess& configDatabase;
    ChildPrograms& childPrograms;
    const IStationAddress& stationAddress;
    // Optional even while started: the program may bring no colour schemes
    // and no list of removable drives.
    const IColorSchemeStore* schemes = nullptr;
    const IRemovableDrives* removableDrives = nullptr;
    int32_t screenNumber = 1;
    // Optional: the colour items older pages name.
    IColorItemSource* colorItems = nullptr;
    // Optional: the shutdown channel and the screen saver; without them the
    // shutdown channel is not watched.
    StationMachineServices* machineServices = nullptr;
    // The older pages' pick templates as the server delivered them; without
    // them each page input keeps its own.
    PickTemplates* pickTemplates = nullptr;
};
