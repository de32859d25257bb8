#pragma once

#include "app/CZentavialApp.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The application over a test server's connection, with the station's own
// server calls, acknowledge requests and printing and nothing else watching.
// Must outlive every frame or page built over the application.
struct AppOverServer {
    struct Options {
        // The one group the station shows; none leaves the show groups as they start.
        std::optional<int32_t> shownGroup;
        bool acknowledge = true;
        // Without the server the permissions read no lock channels.
        bool permissionsOverServer = true;
        // Otherwise the application keeps its default permissions.
        bool permissionsToApp = false;
    };

    AppOverServer(const StationSettings& stationSettings, CServerConnection& serverConnection, Options differences)
        : settings(stationSettings)
        , connection(serverConnection)
        , options(differences)
    {
        permissions
            = std::make_unique<StationPermissions>(settings, options.permissionsOverServer ? &connection : nullptr);
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings,
            ServerCallWrappers::Services{connection, unwatched.mainFrame, unwatched.easPanel, unwatched.panelPc,
                                         *permissions});
        if (options.shownGroup) {
            GroupTable showGroups{};
            showGroups.entries[*options.shownGroup] = 1;
            serverCalls->SetShowGroups(showGroups);
        }
        if (options.acknowledge) {
            acknowledge = std::make_unique<AcknowledgeRequests>(
                settings,
                AcknowledgeRequests::Services{connection, unwatched.mainFrame, unwatched.easPanel, *permissions,
                                              unwatched.password});
        }
        printTexts = std::make_unique<PrintTexts>(
            settings,
            PrintTexts::Services{unwatched.language, unwatched.mainFrame, unwatched.fonts, unwatched.serverDetails});
        printTexts->SetLocalTime(false);
    }
    AppOverServer(const AppOverServer&) = delete;
    AppOverServer& operator=(const AppOverServer&) = delete;

    // A fresh application each time; more adds the fixture's own services.
    CZentavialApp& StartApp(const std::function<void(TestAppServices&)>& more = {})
    {
        StopApp();
        started = std::make_unique<TestAppServices>(&connection);
        started->settings = &settings;
        if (options.permissionsToApp)
            started->permissions = permissions.get();
        started->serverCalls = serverCalls.get();
        if (acknowledge)
            started->acknowledge = acknowledge.get();
        started->printTexts = printTexts.get();
        if (more)
            more(*started);
        app = std::make_unique<CZentavialApp>(started->Started());
        return *app;
    }

    void StopApp()
    {
        app.reset();
        started.reset();
    }

    const StationSettings& settings;
    CServerConnection& connection;
    const Options options;
    servercalls_test::UnwatchedServices unwatched;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<ServerCallWrappers> serverCalls;
    std::unique_ptr<AcknowledgeRequests> acknowledge;
    std::unique_ptr<PrintTexts> printTexts;
    std::unique_ptr<TestAppServices> started;
    // Declared last: goes before the services it was started on.
    std::unique_ptr<CZentavialApp> app;
};
