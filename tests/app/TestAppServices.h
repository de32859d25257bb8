/*
 * Builds a full set of default services and hands them out as one CZentavialAppServices. The
 * private members are the defaults, wired to each other as they are constructed, and the public
 * pointers start out on them. A test redirects the pointers it cares about and then calls
 * Started(), which reads them at that moment; a pointer changed later does not reach a bundle
 * already handed out.
 */
#pragma once

#include "app/FakeMainFrame.h"
#include "app/FakeTextItems.h"
#include "app/FixedRootRegistry.h"
#include "app/ServerCallFakes.h"
#include "app/host/CZentavialAppServices.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/ChildPrograms.h"
#include "app/servers/EasState.h"
#include "app/servers/IChildProgramServer.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/AppFolders.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/IStationAddress.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "app/system/IRunningPrograms.h"
#include "connection/CServerConnection.h"

#include <cstdint>
#include <string>
#include <string_view>

// A started shell's services for the tests that need an application object:
// every service a test brings replaces a default one, which reaches no
// server and no window. Must outlive the application objects it starts.
class TestAppServices {
public:
    // No server answers and no other program runs.
    class NoServer : public IChildProgramServer, public IRunningPrograms {
    public:
        bool InverseMode() const override { return false; }
        // False comes back with the output string left as the caller passed it, and ConfigLock
        // does the same.
        bool ServerPath(int32_t, std::string&) const override { return false; }
        bool ConfigLock(std::u16string&) const override { return false; }
        std::string OwnServerAddress() const override { return {}; }
        bool IsRunning(std::string_view) const override { return false; }
    };
    // The address is read on each call, so a test may change ipv4 even after the services were
    // handed out.
    class FixedStationAddress : public IStationAddress {
    public:
        uint32_t StationIpv4() const override { return ipv4; }
        uint32_t ipv4 = 0;
    };

    // The body runs after the members are built, so serverClient replaces only the connection that
    // Started() hands over. The default _serverCalls, _acknowledge and _configDatabase stay on
    // _connection; a test that needs them on its own connection must bring its own. Null keeps the
    // default.
    explicit TestAppServices(CServerConnection* serverClient = nullptr)
    {
        if (serverClient != nullptr)
            connection = serverClient;
    }
    // A copy's pointers would still name the members of the object it was copied from.
    TestAppServices(const TestAppServices&) = delete;
    TestAppServices& operator=(const TestAppServices&) = delete;

    // The pointers dereferenced here must not be null. schemes, removableDrives, machineServices
    // and pickTemplates are passed on as they are, null included. The designated initialisers have
    // to follow the order in which CZentavialAppServices declares its members.
    CZentavialAppServices Started() const
    {
        return CZentavialAppServices{.connection = *connection,
                                     .mainFrame = *mainFrame,
                                     .settings = *settings,
                                     .permissions = *permissions,
                                     .serverCalls = *serverCalls,
                                     .eas = *eas,
                                     .acknowledge = *acknowledge,
                                     .language = *language,
                                     .printTexts = *printTexts,
                                     .stationServices = *stationServices,
                                     .configDatabase = *configDatabase,
                                     .childPrograms = *childPrograms,
                                     .stationAddress = *stationAddress,
                                     .schemes = schemes,
                                     .removableDrives = removableDrives,
                                     .screenNumber = screenNumber,
                                     .machineServices = machineServices,
                                     .pickTemplates = pickTemplates};
    }

private:
    // The defaults; declared first so the pointers below can start on them.
    StationSettings _settings;
    CServerConnection _connection{0, 0, CServerConnection::Services{}};
    FakeMainFrame _mainFrame;
    StationPermissions _permissions{_settings, nullptr};
    servercalls_test::QuietLanguage _quietLanguage;
    // Refers into _quietLanguage, which therefore has to be declared before it.
    LanguageSettings& _language = _quietLanguage.language;
    servercalls_test::UnwatchedServices _station;
    // Members are initialised in the order of their declaration, and this one takes references to
    // several above it. A new default belongs below everything it uses.
    ServerCallWrappers _serverCalls{
        _settings,
        ServerCallWrappers::Services{_connection, _mainFrame, _station.easPanel, _station.panelPc, _permissions}};
    EasState _eas{_settings, EasState::Services{}};
    AcknowledgeRequests _acknowledge{
        _settings,
        AcknowledgeRequests::Services{_connection, _mainFrame, _station.easPanel, _permissions, _station.password}};
    // Takes _serverCalls, so it comes after it.
    PrintTexts _printTexts{_settings,
                           PrintTexts::Services{_station.language, _mainFrame, _station.fonts, _serverCalls}};
    FakeTextItems _texts;
    StationServices _stationServices{_settings, _texts, StationServices::Services{}};
    ConfigDatabaseAccess _configDatabase{
        ConfigDatabaseAccess::Station{}, _texts,
        ConfigDatabaseAccess::Services{_connection, _station.serverAddresses, nullptr, {}}};
    NoServer _noServer;
    FixedRootRegistry _registry{std::string(AppFolders::kNotSet)};
    AppFolders _folders{_registry, 1, {}, {}};
    // _noServer is passed twice because it implements both the child program server and the
    // running programs interface.
    ChildPrograms _childPrograms{_folders, _settings, _permissions, _mainFrame, _noServer,
                                 _texts,   _noServer, nullptr,      nullptr,    ChildPrograms::Station{}};

public:
    FixedStationAddress fixedAddress;
    // None of these pointers owns its target, so a replacement must live as long as the
    // application objects using it. Replacing one does not rewire the other defaults: with a
    // test's own mainFrame, the default printTexts still works on _mainFrame.
    CServerConnection* connection = &_connection;
    IMainFrame* mainFrame = &_mainFrame;
    const StationSettings* settings = &_settings;
    const StationPermissions* permissions = &_permissions;
    ServerCallWrappers* serverCalls = &_serverCalls;
    EasState* eas = &_eas;
    AcknowledgeRequests* acknowledge = &_acknowledge;
    const LanguageSettings* language = &_language;
    PrintTexts* printTexts = &_printTexts;
    StationServices* stationServices = &_stationServices;
    const ConfigDatabaseAccess* configDatabase = &_configDatabase;
    ChildPrograms* childPrograms = &_childPrograms;
    const IStationAddress* stationAddress = &fixedAddress;
    // Null unless a test sets it, and handed over that way.
    const IColorSchemeStore* schemes = nullptr;
    const IRemovableDrives* removableDrives = nullptr;
    int32_t screenNumber = 1;
    StationMachineServices* machineServices = nullptr;
    PickTemplates* pickTemplates = nullptr;
};
