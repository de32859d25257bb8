#pragma once

#include <cstdint>

class AcknowledgeRequests;
class AppFolders;
class ChildPrograms;
class CServerConnection;
class ConfigDatabaseAccess;
class EasState;
class IColorSchemeStore;
class IMainFrame;
class IRemovableDrives;
class LanguageSettings;
class PrintTexts;
class ServerCallWrappers;
class StationPermissions;
class StationServices;
struct StationSettings;

// What the application object forwards to. Every pointer may be null (the
// operation then refuses or answers empty); each must outlive the
// application object or be replaced before it goes.
struct CZentavialAppServices {
    CServerConnection* connection = nullptr;
    IMainFrame* mainFrame = nullptr;
    const StationSettings* settings = nullptr;
    const StationPermissions* permissions = nullptr;
    ServerCallWrappers* serverCalls = nullptr;
    EasState* eas = nullptr;
    AcknowledgeRequests* acknowledge = nullptr;
    const LanguageSettings* language = nullptr;
    PrintTexts* printTexts = nullptr;
    const IColorSchemeStore* schemes = nullptr;
    StationServices* stationServices = nullptr;
    const ConfigDatabaseAccess* configDatabase = nullptr;
    const AppFolders* folders = nullptr;
    const IRemovableDrives* removableDrives = nullptr;
    ChildPrograms* childPrograms = nullptr;
    int32_t screenNumber = 1;
};
