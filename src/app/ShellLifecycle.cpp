/*
 * Runs the station program from its start to its end. InitInstance builds settings, folders,
 * server client, main frame and services so that each object finds what it borrows, then starts
 * the server connection. Once that has run, CompleteStartup copies the configuration database,
 * loads the tables from it and brings the working window to the front. Orderly ends meet in
 * RunQuitSteps, which does its work once, and ExitInstance then stops and releases what was built.
 * The flags _quitStepsRun, _quitting and _startupComplete keep late or repeated callbacks from
 * doing work twice.
 */
#include "app/ShellLifecycle.h"

#include "Mimics/DrawingD2D/D2DWindow.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ChannelPulseAction.h"
#include "Mimics/DrawingLib/Host/BackgroundElements.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/CTimeZone.h"
#include "SystemUtilities/ComputerName.h"
#include "SystemUtilities/IniRegistry.h"
#include "SystemUtilities/LinuxTimeZoneSystem.h"
#include "SystemUtilities/NamedSettings.h"
#include "SystemUtilities/PathMapping.h"
#include "SystemUtilities/RegistryKey.h"
#include "SystemUtilities/RunningInstances.h"
#include "app/DpKeyboardPlugin.h"
#include "app/GdiHooks.h"
#include "app/IColorSchemeLoader.h"
#include "app/IMainFrameFactory.h"
#include "app/IQuitRequest.h"
#include "app/IShellApplication.h"
#include "app/desktop/DesktopQuitWatch.h"
#include "app/desktop/IMainFrame.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/desktop/MessagePreFilter.h"
#include "app/desktop/QtPaletteSystemColors.h"
#include "app/desktop/QtShellFonts.h"
#include "app/desktop/SystemScreenSaverDesktop.h"
#include "app/desktop/UserActivity.h"
#include "app/functions/CFunctionKeyAssignDlg.h"
#include "app/functions/CSetupKeyAssign.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/CSplashDlg.h"
#include "app/servers/CZentavialServerSetUpCheck.h"
#include "app/servers/ChildPrograms.h"
#include "app/servers/ConfigToolHolder.h"
#include "app/servers/ConnectionServerLocks.h"
#include "app/servers/EasState.h"
#include "app/servers/LinkTlsSetting.h"
#include "app/servers/MimicSyncStation.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/servers/ServerConnectionInitTarget.h"
#include "app/servers/ServerStatusForwarder.h"
#include "app/servers/StartupConnection.h"
#include "app/station/AppFolders.h"
#include "app/station/ButtonFunctions.h"
#include "app/station/ColorDimming.h"
#include "app/station/ComponentVersionCheck.h"
#include "app/station/ConfigColorTable.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/InstalledComponentInfoReader.h"
#include "app/station/InstanceLock.h"
#include "app/station/KeyAssignment.h"
#include "app/station/LanguageSettings.h"
#include "app/station/NamedSettingsFolderRegistry.h"
#include "app/station/PickTemplates.h"
#include "app/station/RedundancyMode.h"
#include "app/station/ServerReplayInputFactory.h"
#include "app/station/StationIni.h"
#include "app/station/StationMachineServices.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "app/station/TextTable.h"
#include "app/station/UserDecimalSeparator.h"
#include "app/sync/CZentavialMimicSync.h"
#include "app/system/AbruptEnd.h"
#include "app/system/LogindMachinePower.h"
#include "app/system/LogindShutdownWatch.h"
#include "app/system/ProgramEndSignals.h"
#include "app/system/QtLoginManager.h"
#include "app/system/QtTimeDate.h"
#include "app/system/QtZoneDatabase.h"
#include "app/system/QuitDeadline.h"
#include "app/system/SystemAdapterAddressList.h"
#include "app/system/SystemRemovableDrives.h"
#include "app/system/SystemTickSource.h"
#include "app/system/TimedatedMachineTime.h"
#include "connection/CComputer.h"
#include "connection/CPing.h"
#include "connection/CServerConnection.h"
#include "connection/ConfigurationRecords.h"
#include "connection/GrpcIoTransport.h"
#include "connection/IoServerProxy.h"
#include "connection/LocalDevices/CLocalTCP.h"
#include "connection/LocalDevices/CMPCEASPanel.h"
#include "connection/LocalDevices/KeyboardFilter.h"
#include "connection/ServerRecords.h"
#include "connection/SleepingMonitorClock.h"
#include "platform/FatalErrorReporter.h"
#include "platform/IMessageBox.h"
#include "platform/ProgramInfo.h"
#include "platform/Utf.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <utility>

namespace {

// Log source shared by ShowError, the refused folder values and the link's TLS messages. An error
// box raised later, in CompleteStartup or ReloadColorTables, is therefore logged under this name
// too.
constexpr std::string_view kSource = "CZentavialApp::InitInstance";

// The font resolution the station's registry names; a Linux desktop keeps
// none there, so the primary screen's logical resolution stands in for it.
int32_t FontResolution()
{
    // A registered 0 counts as no entry and moves on to the screen. A registered 120 is returned
    // as it stands, without asking for a screen.
    const uint32_t registered = ReadRegistryDwordHKCC("Software\\Fonts", "LogPixels");
    if (registered != 0)
        return static_cast<int32_t>(registered);
    // Qt has no primary screen when no display is connected; the result is then 0. Otherwise a
    // fractional resolution is rounded, so 96.4 becomes 96.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 0;
}
// [Settings] key that lets this station change the machine (power it off,
// set its zone and clock); off when missing, and never written back.
constexpr std::string_view kAllowMachineChangesKey = "ALLOWMACHINECHANGES";

// A station INI that cannot be read allows no change to the machine.
bool AllowsMachineChanges(StationIni& ini)
{
    // Any nonzero number allows the changes, a negative one too. The clock in CreateServerClient
    // and the power-off in InitInstance both ask here, so one key governs them alike.
    return ini.GetProfileIntNoWrite("Settings", kAllowMachineChangesKey).Or(0) != 0;
}

// Name looked for among the running programs at start. The outcome is kept in
// _redundantNetworkRunning and handed to the component version check.
constexpr std::string_view kRedundantNetworkProgram = "Vorlinet";
// The page engine's dictionary holds the first language, then the alternative one.
constexpr int32_t kAlternativeLanguage = 1;
// Byte offsets of 32-bit change numbers inside SaveChangesStatus. The same value also tells the
// main frame in SetSaveChangesNumber which number is meant, so a changed record layout has to be
// followed here and in the frame together.
constexpr int32_t kSaveChangesConfiguration = 8;
constexpr int32_t kSaveChangesTableConfig = 12;
constexpr int32_t kSaveChangesGroups = 16;
constexpr int32_t kSaveChangesPages = 20;

// Reads one change number by its offset. The offset plus four bytes must lie inside the record, as
// nothing is checked here; the four constants above are the values passed in.
int32_t ChangeNumberAt(const SaveChangesStatus& status, int32_t byteOffset)
{
    int32_t value = 0;
    // Copying the bytes avoids reading the record through an int32_t pointer, which would need the
    // right alignment and would break the aliasing rules.
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&status) + byteOffset, sizeof(value));
    return value;
}

// The number the main frame starts from: a read that failed leaves it
// differing from the server's, so that the frame's first check reads again.
int32_t StartNumberAt(const SaveChangesStatus& status, int32_t byteOffset, bool read)
{
    const int32_t number = ChangeNumberAt(status, byteOffset);
    // The complement differs from the number for every value: 7 becomes -8, 0 becomes -1 and -1
    // becomes 0. A fixed marker such as 0 or -1 could by chance equal the server's number, and the
    // frame would then take the failed table for current.
    return read ? number : ~number;
}

// Keeps the start in CompleteStartup, the stop in ExitInstance and the horn in RaisePanelPcAlarm
// on one condition.
bool IsPanelPcInUse(const StationSettings& settings) { return settings.UsesPanelPc(); }

} // namespace

// Builds just the key and button tables; the rest waits for InitInstance. These two objects stay
// the same for the whole life of the station, and LoadKeyAssignments and LoadTopButtonConfig fill
// them in place, so the reference held by the key dialog stays valid across reloads.
ShellLifecycle::ShellLifecycle(IShellApplication& app, ShellEnvironment environment)
    : _app(app)
    , _env(std::move(environment))
    , _keys(std::make_unique<KeyAssignment>())
    , _buttons(std::make_unique<ButtonFunctions>())
{}

// ExitInstance may already have run by now. Its quit steps are guarded by _quitStepsRun and
// resetting an empty pointer does nothing, but it calls into _app again, so the application object
// must outlive this one.
ShellLifecycle::~ShellLifecycle() { ExitInstance(0); }

// Blocks the calling thread unless the environment supplies its own wait. Start-up uses it on the
// GUI thread between database attempts and before bringing the window forward, so long values
// freeze the window for as long.
void ShellLifecycle::Sleep(int32_t milliseconds)
{
    const std::chrono::milliseconds duration(milliseconds);
    if (_env.sleep)
        _env.sleep(duration);
    else
        std::this_thread::sleep_for(duration);
}

void ShellLifecycle::ShowError(const std::string& text, unsigned icon)
{
    // Logged first: an unattended station may never close the box.
    CQORLog::AddLog(text, CQORLog::kReportError, kSource);
    // Without a message box the log entry is all there is. The icon bits are joined to the OK
    // button's flag; callers that pass 0 get a box without an icon.
    if (_env.messageBox != nullptr)
        _env.messageBox->Show(platform::ToUtf16(text), platform::kMbOk | icon);
}

// Called twice during start-up: after the command line has been parsed, and again when the title
// from the settings has been given to _screen.
void ShellLifecycle::PublishApplicationName() const
{
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(_screen.ApplicationName()));
}

// Returns false when the program must not go on: the instance lock is refused, a component check
// fails, or there is no main frame or splash page. What exists by then is left for ExitInstance,
// which tests for members that were not made yet. A cancelled server dialog is no such case, as it
// posts a quit and lets this method run on.
bool ShellLifecycle::InitInstance()
{
    // What is said before the folders tell where the log goes is written there then.
    const CQORLog::EarlyEntries earlyEntries;
    // The switches come first because the instance limit checked below and the screen number used
    // for the folders and the INI are both taken from _screen.
    _screen.ParseCommandLineSwitches(_env.commandLine);
    PublishApplicationName();
    _instanceLock = std::make_unique<InstanceLock>(_env.runtimeFolder.empty() ? InstanceLock::DefaultRuntimeFolder()
                                                                              : _env.runtimeFolder);
    // Acquired before folders and INI are touched, so a refused start leaves the station's files
    // as the running instance has them. The lock is held in a member for the whole run and given
    // back as one of the last steps of ExitInstance.
    switch (_instanceLock->Acquire(_screen.InstanceLimit())) {
    case InstanceLock::Outcome::kAcquired:
        break;
    case InstanceLock::Outcome::kLimitReached:
        ShowError(std::string(InstanceLock::kAlreadyStartedMessage));
        return false;
    case InstanceLock::Outcome::kUnsafeFolder:
        ShowError(std::string(InstanceLock::kUnsafeFolderMessage) + _instanceLock->Reason());
        return false;
    }

    // AppFolders works on this registry by reference, so the registry is made first.
    _folderRegistry = std::make_unique<NamedSettingsFolderRegistry>();
    _folders = std::make_unique<AppFolders>(*_folderRegistry, _screen.ScreenNumber(), AppFolders::DefaultRootFolder(),
                                            _env.shareRoot);
    // The order counts: first the root path, then the place of the paths INI, then its contents.
    // The diagnostic log folder is asked for after all three, since an earlier answer could miss a
    // value set there.
    _folders->ReadRootPath();
    // This name takes part in choosing the station's INI and later decides, in
    // StartServerConnection, which of the configured servers is this very PC.
    _computerName = _env.computerName.empty() ? ComputerName::Read() : _env.computerName;
    _folders->ReadPathsIniLocation();
    _folders->ReadPathsIni();
    CQORLog::SetLogPath(_folders->DiagnosticLog());
    for (const std::string& refused : _folders->RefusedValues())
        CQORLog::AddLog(refused, CQORLog::kReportError, kSource);

    // The folder has to exist before StationIni writes its default sections into it.
    AppFolders::EnsureFolder(_folders->IniFiles());
    _ini = std::make_unique<StationIni>(_folders->IniFiles(), _computerName, _screen.ScreenNumber());
    _ini->WriteDefaultIniSections();

    // First phase of the settings; CompleteStartup calls LoadSecondPhase on the same object. It
    // has to come before CreateServerClient, which takes the time-outs and the refresh time from
    // here.
    _settings.Load(*_ini);
    _settings.decimalSeparator = UserDecimalSeparator::Read(IniRegistry());
    _redundantNetworkRunning = CountRunningInstances(kRedundantNetworkProgram, 1);

    CreateServerClient();
    // The page engine reaches its host through this one process-wide pointer, so two lifecycles
    // must not hold it at once. _ownsDrawingApplication records that it was set here; after an
    // early return above, ExitInstance leaves the pointer alone.
    DRAWING_ASSERT(Drawing::Application == nullptr);
    Drawing::Application = &_app.Host();
    // A page's own translation workbook is read through the same host.
    Drawing::Dictionary::Instance().SetArchiveMemberReader(Drawing::Application);
    _ownsDrawingApplication = true;
    _app.SetFolders(_folders.get());
    // The pages get the connection now, but the language and the configuration database do not
    // exist yet, so language and client id go out as 0. PublishServices and CompleteStartup
    // publish the context again when more is known.
    PublishAccessorContext();
    _app.Host().LoadTranslationTable();

    if (_settings.independentServersLogin != 0)
        StartRedundancyMode(_connection.get());

    // Three outcomes are possible. An unreadable INI is logged and start-up goes on, a readable
    // one with at least one server is used as it is, and a readable one without any opens the
    // dialog.
    const IniValue<ServerList::Slots> slots = ServerList::ReadSlots(*_ini, _settings.independentServersLogin != 0);
    // A station INI that cannot be read holds servers nobody knows: no
    // dialog asks for new ones to write over them.
    if (!slots.Into(_serverSlots))
        CQORLog::AddLog("The servers cannot be read from the station INI " + _ini->FilePath().string(),
                        CQORLog::kReportError, "ShellLifecycle::InitInstance");
    else if (!ServerList::IsAnySet(_serverSlots)
             && !ServerList::AskForServers(*_ini, _serverSlots, _env.connectDialog)) {
        // The quit is posted, not carried out: the rest of InitInstance still runs before the
        // event loop can act on it.
        if (_env.quitRequest != nullptr)
            _env.quitRequest->PostQuit(kCancelledServerDialogExitCode);
    }
    // After the dialog, because AskForServers may just have filled the slots these objects are
    // made from.
    CreateComputers();

    ServerList::RemoveLegacyKeys(*_ini, _settings.independentServersLogin != 0);
    _ticks = std::make_unique<SystemTickSource>();
    // An object supplied by the environment is borrowed and not deleted here; otherwise the
    // matching _own member holds a system one. The rest of the code uses the raw pointer and need
    // not know which it is. The pinger, clock, zone system, panel and system colours follow the
    // same pattern.
    _adapters = _env.adapters;
    if (_adapters == nullptr) {
        _ownAdapters = std::make_unique<SystemAdapterAddressList>();
        _adapters = _ownAdapters.get();
    }
    _screenSaverDesktop = _env.screenSaverDesktop;
    if (_screenSaverDesktop == nullptr) {
        _ownScreenSaverDesktop = std::make_unique<SystemScreenSaverDesktop>(false);
        _screenSaverDesktop = _ownScreenSaverDesktop.get();
    }
    // The shutdown channel powers the machine off only where the station
    // allows machine changes.
    _registry = std::make_unique<IniRegistry>();
    _loginManager = std::make_unique<QtLoginManager>(SystemBus());
    _machinePower = std::make_unique<LogindMachinePower>(AllowsMachineChanges(*_ini), *_loginManager);
    // Borrows the connection, adapters, desktop, power and registry, so all of them are made
    // before it. ExitInstance resets this object ahead of the power, registry, adapters and
    // connection for the same reason.
    _machineServices
        = std::make_unique<StationMachineServices>(_settings,
                                                   StationMachineServices::Services{.connection = *_connection,
                                                                                    .adapters = *_adapters,
                                                                                    .desktop = *_screenSaverDesktop,
                                                                                    .power = _machinePower.get(),
                                                                                    .registry = _registry.get(),
                                                                                    .processAffinity = nullptr,
                                                                                    .sleep = nullptr});
    _machineServices->ApplyCoreAffinity(_settings.coreAffinity);
    _machineServices->SaveScreenSaverName();

    // A local copy is handed over, and when SetPingCount returns false the number then in the copy
    // goes to the INI. _settings.pingTries keeps what was loaded.
    int32_t pingTries = _settings.pingTries;
    if (!_connection->SetPingCount(pingTries))
        _ini->WriteProfileInt("Settings", "PINGTRIES", pingTries);
    _connection->SetTimeSyncOptions(_settings.timeSync != 0, _settings.timeZoneSync != 0,
                                    _settings.notifyDateTimeChange != 0);

    // The time zone belongs to the machine and not to a screen, so the instances for screens 2 and
    // 3 leave this check alone. _timeZones was set in CreateServerClient.
    if (!_screen.IsScreen2() && !_screen.IsScreen3())
        CTimeZone(_folders->IniFiles(), *_timeZones).CheckAtStartup(_settings.timeZoneSync != 0);

    _screen.SetWindowTitle(_settings.applicationTitle);
    PublishApplicationName();
    // Set before StartServerConnection starts the first slot, so the client's name is in place
    // when a server is first addressed.
    _connection->SetClientIdentity(platform::ToUtf16(_ini->ClientName()), _folders->IniFiles());

    // Checked before hooks are installed and a main frame is made: a failed check ends the start
    // with nothing but its message to the operator.
    if (!CheckComponentVersions())
        return false;
    _gdiHooks = std::make_unique<GdiHooks>(_settings);
    _gdiHooks->InstallGdiHooks();
    _dpKeyboard = std::make_unique<DpKeyboardPlugin>(
        _settings,
        DpKeyboardPlugin::Services{.ini = _ini.get(),
                                   .messageBox = _env.messageBox,
                                   .libraryPath = _folders->FormatPluginPath(DpKeyboardPlugin::kLibraryFileName),
                                   .restartKeyboardTimer = [this] {
                                       // Looked up when called, as the frame does not exist yet
                                       // when this function is handed over. ExitInstance resets
                                       // the keyboard object before the frame, so no stale pointer
                                       // is used at the end either.
                                       if (_mainFrame != nullptr)
                                           _mainFrame->RestartKeyboardTimer();
                                   }});
    _dpKeyboard->ReadDpKeyboardSection(0);

    if (_env.mainFrameFactory == nullptr)
        return false;
    _mainFrame = _env.mainFrameFactory->CreateMainFrame();
    if (_mainFrame == nullptr)
        return false;
    // Needs the frame made above, since many of the services take it by reference. WatchProgramEnd
    // follows directly, so from then on a signal or a machine shutdown ends the program through
    // the quit steps.
    CreateServices();
    WatchProgramEnd();
    // Started once the bar timer it runs exists.
    _serverLocks = std::make_unique<ConnectionServerLocks>(*_connection);
    _toolHolder = std::make_unique<ConfigToolHolder>(*_childPrograms);
    // Uses the locks and the tool holder made just before. ExitInstance takes the three down in
    // the opposite order.
    _setUpCheck = std::make_unique<CZentavialServerSetUpCheck>(
        CZentavialServerSetUpCheck::Station{.logFolder = _folders->DiagnosticLog(), .clientName = _ini->ClientName()},
        _runningPrograms, *_serverLocks, *_stationServices, _toolHolder.get());
    _mainFrame->LoadTexts();
    // The address is detected before PublishServices hands the machine services to the application
    // and before StartMimicSync reads it for its worker.
    _machineServices->DetectStationAddress();
    PublishServices();

    _app.StartTickEvents();
    _channelCollector = CreateChannelCollector();
    // The application gets a plain pointer; _channelCollector stays the owner. ExitInstance
    // therefore clears the pointer before it destroys the collector.
    _app.SetChannelCollector(_channelCollector.get());
    if (Drawing::ILoginSession* session = _app.Host().GetLoginSession())
        session->SetIdleLogoutSeconds(_settings.maxSessionIdleTimeout);

    _mainFrame->ShowMaximized();
    if (!_mainFrame->OpenSplashPage())
        return false;
    _preFilter->Install();
    // Comes last because its callback or its dialog can lead to CompleteStartup, which uses the
    // frame, the services and the text table without building any of them.
    StartServerConnection();
    return true;
}

// Makes the client together with the pinger, clock and zone system it borrows, then gives each
// slot the means to build its link. No slot is started here; StartServerConnection does that once
// the slots are known.
void ShellLifecycle::CreateServerClient()
{
    // The forwarder asks for the frame each time instead of storing it: the client exists well
    // before the frame does, and until then the answer is null.
    _statusForwarder = std::make_unique<ServerStatusForwarder>([this] { return _mainFrame.get(); });
    IPinger* pinger = _env.pinger;
    if (pinger == nullptr) {
        _ownPinger = std::make_unique<CPing>(GrpcIoTransport::kDefaultPort);
        pinger = _ownPinger.get();
    }
    IMonitorClock* clock = _env.monitorClock;
    if (clock == nullptr) {
        _ownMonitorClock = std::make_unique<SleepingMonitorClock>();
        clock = _ownMonitorClock.get();
    }
    // A supplied zone system replaces the whole chain below, so the machine-change key is not
    // consulted for it.
    _timeZones = _env.timeZoneSystem;
    if (_timeZones == nullptr) {
        // The servers' zone and clock reach the machine only where the
        // station allows machine changes.
        _timeDate = std::make_unique<QtTimeDate>();
        _machineTime = std::make_unique<TimedatedMachineTime>(AllowsMachineChanges(*_ini), *_timeDate);
        _zoneDatabase = std::make_unique<QtZoneDatabase>();
        // Borrows the zone database and the machine time, which in turn borrows _timeDate.
        // ExitInstance resets them from this end, user before used.
        _ownTimeZoneSystem = std::make_unique<LinuxTimeZoneSystem>(*_zoneDatabase, *_machineTime);
        _timeZones = _ownTimeZoneSystem.get();
    }
    _connection = std::make_unique<CServerConnection>(
        _settings.dcomTimeout, _settings.pingTimeout,
        CServerConnection::Services{_statusForwarder.get(), pinger, _timeZones, clock});
    IoServerFactory factory = _env.serverFactory;
    if (!factory) {
        // Copied out of the settings, because the factory runs on the connect threads while the
        // GUI thread may change _settings.
        const int64_t callTimeoutMs = _settings.dcomTimeout;
        // Read on the connect threads through a StationIni of their own
        // while the file cannot be read at start.
        auto tls = std::make_shared<LinkTlsSetting>(
            [folder = _folders->IniFiles(), computer = _computerName,
             screen = _screen.ScreenNumber()](std::string& error) {
                StationIni ini(folder, computer, screen);
                return ServerList::ReadLinkTls(ini, error);
            },
            [](const std::string& reason) { CQORLog::AddLog("IO link: " + reason, CQORLog::kReportError, kSource); });
        // The returned value is not needed here. This call makes the first read during start-up on
        // the GUI thread; the factory asks again for each link it builds.
        tls->ForLink();
        // The port comes from the slot's setting; the slots are read before
        // the connection starts and stay as they are.
        factory = [this, callTimeoutMs, tls](int32_t slotNumber, const std::string& address,
                                             std::shared_ptr<IIoServer>& server) {
            // Holds a transport and the proxy that talks through it as one object. The proxy
            // refers to the transport, so the transport must stay declared first: members are
            // built in that order and destroyed in reverse.
            struct Link {
                explicit Link(GrpcIoTransport::Settings settings)
                    : transport(std::move(settings))
                    , proxy(transport)
                {}
                GrpcIoTransport transport;
                IoServerProxy proxy;
            };
            GrpcIoTransport::Settings settings;
            settings.address = address;
            // Looked up when the link is made and not when the factory is, because the slots are
            // still unread at that moment.
            settings.port = SlotPort(slotNumber);
            settings.callTimeoutMs = callTimeoutMs;
            settings.tls = tls->ForLink();
            auto link = std::make_shared<Link>(settings);
            // On failure the link is freed on return and the caller's server pointer stays
            // untouched. The code's top bit is set, so as an int32_t it is the negative
            // -2147023174 and cannot be mistaken for the 0 that means success.
            if (!link->transport.Connect())
                return static_cast<int32_t>(0x800706BAu); // RPC_S_SERVER_UNAVAILABLE
            // This shared pointer points at the proxy but owns the whole Link. As long as the
            // client keeps the server, its transport lives too; a pointer made for the proxy alone
            // would leave it without one.
            server = std::shared_ptr<IIoServer>(link, &link->proxy);
            return 0;
        };
    }
    // Both ends are included, so the local slot gets the factory as well. One factory serves all
    // of them, since it is told the slot number on each call.
    for (int32_t slot = CServerConnection::kMainSlot; slot <= CServerConnection::kLocalSlot; ++slot)
        _connection->SetServerFactory(slot, factory);
    // The panel number reads as 0 until the machine services exist, which is later in
    // InitInstance. The second function holds the bare forwarder, so ExitInstance resets the panel
    // before _statusForwarder.
    _easPanel = std::make_unique<CMPCEASPanel>(
        *_connection, _settings.refreshTime,
        [this] { return _machineServices != nullptr ? _machineServices->PanelNumber() : 0; },
        [forwarder = _statusForwarder.get()] {
            forwarder->PostEasPageRequest();
            return true;
        });
}

uint16_t ShellLifecycle::SlotPort(int32_t slotNumber) const
{
    // The main slot gives index 0. A number below it turns negative and wraps to a huge unsigned
    // index, so the single comparison below catches numbers that are too small as well as too
    // large, and both get the default port.
    const std::size_t index = static_cast<std::size_t>(slotNumber - CServerConnection::kMainSlot);
    return index < _serverSlots.size() ? _serverSlots[index].port : IoServerAddress::kDefaultPort;
}

// Slots count from 1 here, so slot 1 is _computers[0]. Null means either a number out of range or
// a slot without a server. The pointer is borrowed and ends with the next CreateComputers or with
// ExitInstance.
CComputer* ShellLifecycle::Computer(int32_t slot) const
{
    if (slot < 1 || slot > static_cast<int32_t>(ServerList::kSlotCount))
        return nullptr;
    return _computers[static_cast<std::size_t>(slot - 1)].get();
}

// Turns the slots into computer objects. An empty place is the sign for a server that is not
// configured, which StartServerConnection and OpenStartupDialog rely on, so each place is cleared
// before its slot is looked at.
void ShellLifecycle::CreateComputers()
{
    for (std::size_t i = 0; i < ServerList::kSlotCount; ++i) {
        _computers[i].reset();
        const ServerList::Slot& slot = _serverSlots[i];
        if (!slot.set)
            continue;
        auto computer = std::make_unique<CComputer>();
        computer->SetAddress(slot.address);
        // A slot may hold an address without a name; the host name is then not set, and the
        // computer has just the address to go by.
        if (!slot.name.empty())
            computer->SetHostName(slot.name);
        _computers[i] = std::move(computer);
    }
}

// Works in two stages: the version file is loaded, then the components are compared with it. A
// failure in either shows that stage's own message and makes InitInstance return false.
bool ShellLifecycle::CheckComponentVersions()
{
    ComponentVersionCheck check;
    const ComponentVersionCheck::Result loaded = check.LoadVersionFile(_folders->Bin() / std::string(kVersionFileName));
    if (!loaded.passed) {
        ShowError(loaded.message);
        return false;
    }
    // Tells the check how this station is set up, so that the editor, the keyboard plugin and
    // other optional parts are judged by the settings in force. It must run after _settings.Load
    // and after the running programs were counted.
    ComponentVersionCheck::StartupComponents components;
    components.ownExecutable = std::string(ComponentVersionCheck::kOwnOriginalFileName);
    components.redundantNetworkRunning = _redundantNetworkRunning;
    components.allowConfig = _settings.allowConfig != 0;
    components.allowEditor = _settings.allowEditor != 0;
    components.proxyStubLibrary = std::string(kProxyStubLibrary);
    components.useDpKeyboard = _settings.useDpKeyboard != 0;
    components.dpKeyboardPlugin = _folders->FormatPluginPath("DPKeyboard.so").string();
    components.useCheckYoqMekt = _settings.useCheckYoqMekt != 0;
    components.yoqMektFolder = _folders->YoqMekt();
    InstalledComponentInfoReader reader(_folders->Bin(), components.ownExecutable, components.proxyStubLibrary);
    const ComponentVersionCheck::Result checked = check.CheckStartupComponents(components, reader);
    if (!checked.passed) {
        ShowError(checked.message);
        return false;
    }
    return true;
}

// Builds the services in the order of their dependencies, as most take others by reference. A new
// service belongs after all it borrows here, and before them in the resets of ExitInstance.
void ShellLifecycle::CreateServices()
{
    // Plain pointers for the services to borrow. The frame and the connection outlive them because
    // ExitInstance resets both after the services.
    IMainFrame* frame = _mainFrame.get();
    CServerConnection* connection = _connection.get();
    _fonts = std::make_unique<QtShellFonts>();
    _permissions = std::make_unique<StationPermissions>(_settings, connection);
    _language = std::make_unique<LanguageSettings>(LanguageSettings::Services{
        .ini = *_ini,
        .connection = *connection,
        .mainFrame = *frame,
        .fonts = *_fonts,
        .dictionary = Drawing::Dictionary::Instance(),
        .languageInUse = [this](int32_t useAltLanguage) { _app.SetAccessorUseAltLanguage(useAltLanguage); }});
    // The setting is passed on after construction, and the dictionary is moved to its second
    // language just when the setting is nonzero; otherwise it stays at the language it has.
    _language->SetUseAltLanguage(_settings.useAltLanguage);
    if (_settings.useAltLanguage != 0)
        Drawing::Dictionary::Instance().SetCurrentLanguage(kAlternativeLanguage);
    _textTable = std::make_unique<TextTable>(TextTable::Services{
        .connection = connection, .mainFrame = frame, .language = _language.get(), .messageBox = _env.messageBox});
    // Always there; started and stopped only when a PPC_ channel is set.
    _panelPc = _env.panelPc;
    if (_panelPc == nullptr) {
        _ownPanelPc = std::make_unique<CLocalTCP>();
        _panelPc = _ownPanelPc.get();
    }
    _serverCalls = std::make_unique<ServerCallWrappers>(_settings,
                                                        ServerCallWrappers::Services{.connection = *connection,
                                                                                     .mainFrame = *frame,
                                                                                     .easPanel = *_easPanel,
                                                                                     .panelPc = *_panelPc,
                                                                                     .permissions = *_permissions});
    _serverCalls->SetAutoReplay(_screen.AutoReplay());
    _eas = std::make_unique<EasState>(_settings,
                                      EasState::Services{.language = _language.get(),
                                                         .mainFrame = frame,
                                                         .permissions = _permissions.get(),
                                                         .connection = connection,
                                                         .nowMs = {}});
    _replayInputs = std::make_unique<ServerReplayInputFactory>(*_connection, _settings);
    // Gets the address of _serverMachine and not its values: the flags are still unset here and
    // are filled in by StartServerConnection later.
    _stationServices
        = std::make_unique<StationServices>(_settings, *_textTable,
                                            StationServices::Services{.ini = _ini.get(),
                                                                      .connection = connection,
                                                                      .passwordPrompt = _env.passwordPrompt,
                                                                      .messageBox = _env.messageBox,
                                                                      .ticks = _ticks.get(),
                                                                      .easPanel = _easPanel.get(),
                                                                      .serverMachine = &_serverMachine,
                                                                      .replayInputs = _replayInputs.get()});
    // Takes the station services as its source for the acknowledge password, so it is made after
    // them and reset before them.
    _acknowledge = std::make_unique<AcknowledgeRequests>(
        _settings,
        AcknowledgeRequests::Services{.connection = *connection,
                                      .mainFrame = *frame,
                                      .easPanel = *_easPanel,
                                      .permissions = *_permissions,
                                      .acknowledgePassword = *_stationServices});
    _printTexts = std::make_unique<PrintTexts>(_settings,
                                               PrintTexts::Services{.language = *_language,
                                                                    .mainFrame = *frame,
                                                                    .fonts = *_fonts,
                                                                    .serverDetails = *_serverCalls,
                                                                    .clock = nullptr});
    _printTexts->SetLogPixels(FontResolution());
    _pickTemplates = std::make_unique<PickTemplates>(connection);
    _configDatabase
        = std::make_unique<ConfigDatabaseAccess>(ConfigDatabaseAccess::Station{.computerName = _computerName,
                                                                               .clientName = _ini->ClientName(),
                                                                               .localSetupFolder = _folders->Setup(),
                                                                               .stationIniFile = _ini->FilePath(),
                                                                               .shareRoot = ShareRoot()},
                                                 *_textTable,
                                                 ConfigDatabaseAccess::Services{.connection = *connection,
                                                                                .serverAddresses = _serverAddresses,
                                                                                .messageBox = _env.messageBox,
                                                                                .functionKeyAssign = [this] {
                                                                                    // The database access and the key dialog need each
                                                                                    // other. The dialog takes the database by reference
                                                                                    // and is made second, so this function looks the
                                                                                    // dialog up at call time and does nothing while
                                                                                    // there is none.
                                                                                    if (_keyAssignDlg != nullptr)
                                                                                        _keyAssignDlg->Run();
                                                                                }});
    _keyAssignDlg = std::make_unique<CFunctionKeyAssignDlg>(
        *_keys, _screen.ScreenNumber(),
        CFunctionKeyAssignDlg::Services{.database = *_configDatabase, .password = _env.passwordPrompt, .editKeys = {}});
    _childPrograms = std::make_unique<ChildPrograms>(
        *_folders, _settings, *_permissions, *frame, *this, *_textTable, _runningPrograms, _env.messageBox,
        _env.passwordPrompt, ChildPrograms::Station{.shareRoot = ShareRoot(), .screenNumber = _screen.ScreenNumber()});
    _removableDrives = std::make_unique<SystemRemovableDrives>();
    // The colour schemes are built once, before the factors made from them.
    if (_env.colorSchemes != nullptr)
        _colorSchemes = _env.colorSchemes->LoadColorSchemes(*_ini, _settings.defaultColorSchema);
    _colorTable = std::make_unique<ConfigColorTable>(*_configDatabase);
    ISystemColors* systemColors = _env.systemColors;
    if (systemColors == nullptr) {
        _ownSystemColors = std::make_unique<QtPaletteSystemColors>();
        systemColors = _ownSystemColors.get();
    }
    // Comes after the language, the colour table and the schemes, all of which it is given. The
    // calls after it build the scheme factors first, then read the user's colours, and only then
    // apply the one to the other.
    _colorDimming = std::make_unique<ColorDimming>(_settings,
                                                   ColorDimming::Services{.ini = *_ini,
                                                                          .language = *_language,
                                                                          .mainFrame = *frame,
                                                                          .colorTable = *_colorTable,
                                                                          .schemes = _colorSchemes,
                                                                          .systemColors = systemColors,
                                                                          .sound = _env.sound,
                                                                          .registry = IniRegistry()});
    _colorDimming->BuildSchemeFactors();
    // The user's own colours, before any scheme dims them; applied at once,
    // so that the scheme started in (the day's too) has its texts mended.
    _colorDimming->ReadSystemColors();
    _colorDimming->ApplyDimmedSystemColors();

    _activity = std::make_unique<UserActivity>(*_stationServices);
    // The functions fetch the frame and the settings on each call, so a changed keyboard setting
    // counts at once. The main window is found by a cast from the frame's interface and is null
    // when the frame is no widget.
    _preFilter = std::make_unique<MessagePreFilter>(
        *_activity,
        MessagePreFilter::Services{.mainWindow = [this] { return dynamic_cast<QWidget*>(_mainFrame.get()); },
                                   .mainFrame = [this] { return _mainFrame.get(); },
                                   .ticks = _ticks.get(),
                                   .useDeskKeyboard = [this] { return _settings.useDpKeyboard != 0; },
                                   .endHeldPresses = [this] { _app.Host().GetHeldControls().EndPresses(); }});
}

// Without a client the answer is false.
bool ShellLifecycle::InverseMode() const { return _connection != nullptr && _connection->GetInverseMode(); }

// Fetches a path from the server through a fixed buffer. On failure the caller's string is left as
// it was.
bool ShellLifecycle::ServerPath(int32_t pathNumber, std::string& path) const
{
    // Filled with zeros, so the text ends even if nothing is written. The client gets just the
    // pointer and no size, so the path with its closing zero has to fit in 256 units.
    std::array<char16_t, 256> text{};
    if (_connection == nullptr || !_connection->GetGroupLogPath(pathNumber, text.data()))
        return false;
    path = platform::ToUtf8(std::u16string_view(text.data()));
    return true;
}

// Tells who holds the configuration lock. False stands both for a status that could not be read
// and for no lock at all, and leaves the holder unchanged.
bool ShellLifecycle::ConfigLock(std::u16string& holder) const
{
    LockingStatusRecord status{};
    if (_connection == nullptr || !_connection->GetLockingStatus(status))
        return false;
    // A remote lock goes before a local one: when both counters are nonzero, the remote holder's
    // name is returned. With both at 0 there is no name and the method returns false.
    const char16_t* name = status.remoteLocks != 0 ? status.remoteHolder
        : status.localLocks != 0                   ? status.localHolder
                                                   : nullptr;
    if (name == nullptr)
        return false;
    holder.assign(name, std::char_traits<char16_t>::length(name));
    return true;
}

std::string ShellLifecycle::OwnServerAddress() const
{
    // The flags are put in slot order, main, backup, local, so that one index serves both arrays.
    // The first match wins: on a PC that is both main and local server the main slot's address is
    // returned. Before StartServerConnection has set the flags the result is empty.
    const std::array<bool, ServerList::kSlotCount> own{_serverMachine.mainServerPc, _serverMachine.backupServerPc,
                                                       _serverMachine.localServerPc};
    for (std::size_t i = 0; i < own.size() && i < _serverSlots.size(); ++i) {
        if (own[i])
            return _serverSlots[i].address;
    }
    return {};
}

// The pages' channel, variable and symbol reads ask the same servers, as
// this client.
void ShellLifecycle::PublishAccessorContext()
{
    // Can be called at any stage of start-up, as parts that are not built yet go out as 0 or as an
    // empty path. Client id and language are taken at this moment, so a changed client id needs
    // another call.
    _app.SetAccessorContext(
        HostAccessors::AccessorContext{.connection = _connection.get(),
                                       .clientId = _configDatabase != nullptr ? _configDatabase->ClientID() : 0,
                                       .screenNumber = _screen.ScreenNumber(),
                                       .useAltLanguage = _language != nullptr ? _language->UseAltLanguage() : 0});
    _app.SetTrendFolders(HostAccessors::TrendFolders{.shareRoot = _env.shareRoot,
                                                     .groupLogFolder = _folders != nullptr ? _folders->GroupLog()
                                                                                           : std::filesystem::path()});
}

void ShellLifecycle::PublishServices()
{
    // Most of these are passed as references, so CreateServices must have finished. ExitInstance
    // calls StopServices before it destroys any of the services listed here.
    _app.StartServices(CZentavialAppServices{.connection = *_connection,
                                             .mainFrame = *_mainFrame,
                                             .settings = _settings,
                                             .permissions = *_permissions,
                                             .serverCalls = *_serverCalls,
                                             .eas = *_eas,
                                             .acknowledge = *_acknowledge,
                                             .language = *_language,
                                             .printTexts = *_printTexts,
                                             .stationServices = *_stationServices,
                                             .configDatabase = *_configDatabase,
                                             .childPrograms = *_childPrograms,
                                             .stationAddress = *_machineServices,
                                             .schemes = _colorSchemes,
                                             .removableDrives = _removableDrives.get(),
                                             .screenNumber = _screen.ScreenNumber(),
                                             .colorItems = _env.colorItems,
                                             .machineServices = _machineServices.get(),
                                             .pickTemplates = _pickTemplates.get()});
    // Repeated because the language exists by now, which it did not at the first publication in
    // InitInstance.
    PublishAccessorContext();
    _app.SetTextTable(_textTable.get());
}

// The page engine's channel collector is created here, once, with the host,
// its channel reader and the scheduler; until that collector exists there is
// none and channel bindings stay without values.
std::unique_ptr<Drawing::Windows::ChannelCollector> ShellLifecycle::CreateChannelCollector()
{
    // The application is the host and the channel reader; the worker starts here.
    return std::make_unique<Drawing::Windows::ChannelCollector>(&_app.Host(), &_app.ChannelReader(),
                                                                _app.Host().GetScheduler());
}

// Starts the slots and finds out which of them are this PC. There are two ways on from here: with
// the start-up dialog its sequence connects the servers, without it StartupConnection waits for
// them and then calls CompleteStartup.
void ShellLifecycle::StartServerConnection()
{
    bool ownServerFound = false;
    for (std::size_t i = 0; i < ServerList::kSlotCount; ++i) {
        const int32_t slotNumber = static_cast<int32_t>(i) + CServerConnection::kMainSlot;
        // A slot that is not set is still started, with an empty address, so that each slot gets
        // its call.
        const std::string address = _serverSlots[i].set ? _serverSlots[i].address : std::string();
        // The dialog's sequence hands the addresses over itself.
        if (!_env.startupDialog)
            _connection->StartServer(slotNumber, address);
        // The rest of the loop is for servers on this PC. A slot without a computer, or with one
        // of another name, is finished here.
        if (_computers[i] == nullptr || !_computers[i]->IsHostName(_computerName))
            continue;
        (i == 0       ? _serverMachine.mainServerPc
             : i == 1 ? _serverMachine.backupServerPc
                      : _serverMachine.localServerPc)
            = true;
        // Only the first slot found on this PC is used for the zone check. If this PC is both main
        // and local server, the main slot is chosen and the local one changes nothing.
        if (!ownServerFound && !_env.startupDialog)
            _connection->SetTimeZoneCheckSlot(slotNumber);
        ownServerFound = true;
    }
    // Handed over after the loop, when all three flags have their final values.
    if (_configDatabase != nullptr)
        _configDatabase->SetServerMachineFlags(_serverMachine);
    StartMimicSync();
    if (_env.startupDialog) {
        OpenStartupDialog();
        return;
    }
    // The result passed to the callback is ignored. CompleteStartup asks for the save-changes
    // status itself and so learns whether a server answers; a station without one still starts
    // from the database on disk.
    _startupConnection = std::make_unique<StartupConnection>(*_connection, [this](bool) { CompleteStartup(); });
    _startupConnection->Start(ServerList::IsAnySet(_serverSlots), _settings.refreshTime);
}

// The worker reads the station's address and whether this is a server's PC
// from its first cycle on: both are known here, before it starts.
void ShellLifecycle::StartMimicSync()
{
    // Does nothing when the sync is switched off or already running, so a second call cannot start
    // a second worker.
    if (_settings.enableMimicFolderSync == 0 || _mimicSync != nullptr)
        return;
    // A pinger apart from the client's own. If the worker will not stop, ExitInstance leaves this
    // one behind for it, while the client's pinger is deleted as usual.
    if (_env.pinger == nullptr)
        _syncPinger = std::make_unique<CPing>(GrpcIoTransport::kDefaultPort);
    _syncStation = std::make_unique<MimicSyncStation>(*_connection);
    // Servers that are not set go in as empty addresses. A PC counts as a server's PC here when it
    // is the main or the backup server; being the local server alone does not count.
    _mimicSync = std::make_unique<CZentavialMimicSync>(
        _settings.enableMimicFolderSyncLog != 0,
        CZentavialMimicSync::Services{.pinger = _env.pinger != nullptr ? *_env.pinger : *_syncPinger,
                                      .station = *_syncStation,
                                      .mimicsFolder = _folders->Mimics(),
                                      .logFolder = _folders->DiagnosticLog(),
                                      .shareRoot = ShareRoot(),
                                      .configuredMain = _serverSlots[0].set ? _serverSlots[0].address : std::string(),
                                      .configuredBackup = _serverSlots[1].set ? _serverSlots[1].address : std::string(),
                                      .stationAddress = _machineServices->GetStationAddress().text,
                                      .serverPc = _serverMachine.mainServerPc || _serverMachine.backupServerPc});
}

namespace {

// Reads the first number of the kernel's file, the seconds since boot: 12.5 gives 12500. If the
// file cannot be read the result is 0, which looks like a machine that has just started.
int64_t MachineUptimeMs()
{
    std::ifstream in("/proc/uptime");
    double seconds = 0;
    if (!(in >> seconds))
        return 0;
    return static_cast<int64_t>(seconds * 1000.0);
}

} // namespace

// Collects what the start-up sequence needs into plain values and opens the dialog that runs it.
// The dialog reports back through this object, among others to StartOperation and QuitStartup.
void ShellLifecycle::OpenStartupDialog()
{
    ServerInitSequence::Settings sequence;
    for (std::size_t i = 0; i < ServerList::kSlotCount; ++i) {
        ServerInitSequence::Server& server = sequence.servers[i];
        // A computer exists exactly for the slots that are set, see CreateComputers. The host name
        // is filled in just for a server on this PC and stays empty for the others.
        server.configured = _computers[i] != nullptr;
        server.address = _serverSlots[i].set ? _serverSlots[i].address : std::string();
        if (_computers[i] != nullptr && _computers[i]->IsHostName(_computerName))
            server.hostName = _computerName;
    }
    sequence.computerName = _computerName;
    sequence.delayedStartMs = _settings.delayedStart;
    sequence.uptimeMs = MachineUptimeMs();
    sequence.independentServers = _settings.independentServersLogin != 0;
    // The captions of the steps come from the frame's area names, by the same index. Without a
    // frame they keep their initial values.
    if (_mainFrame != nullptr) {
        for (std::size_t step = 0; step < sequence.stepNames.size(); ++step)
            sequence.stepNames[step] = platform::ToUtf8(_mainFrame->GetAreaName(static_cast<int32_t>(step)));
    }

    // The dialog works on the connection through this object, so it is made first, and
    // ExitInstance resets it after the dialog.
    _initTarget = std::make_unique<ServerConnectionInitTarget>(*_connection);
    _startupDialog
        = std::make_unique<CSplashDlg>(*_initTarget, std::move(sequence), *this, *this, _env.messageBox,
                                       CSplashDlg::Options{.logoFolder = _folders->Logo(),
                                                           .copyright = platform::ProgramInfo::LegalCopyright(),
                                                           .refreshTimeMs = _settings.refreshTime},
                                       dynamic_cast<QWidget*>(_mainFrame.get()));
    // The dialog is shown only when Start returns true; otherwise it stays hidden but is kept
    // until ExitInstance.
    if (_startupDialog->Start())
        _startupDialog->show();
}

// Code 0 is an ordinary end and goes through the quit steps at once. Another code has to reach the
// event loop as its exit code, so it is posted, and the quit steps follow when ExitInstance runs.
void ShellLifecycle::QuitStartup(int exitCode)
{
    if (exitCode == 0) {
        QuitApplication();
    } else if (_env.quitRequest != nullptr) {
        _env.quitRequest->PostQuit(exitCode);
    }
}

void ShellLifecycle::LogStartup(const std::string& line)
{
    CQORLog::AddLog(line, CQORLog::kReportInformation, "CSplashDlg::HandleServerInit");
}

void ShellLifecycle::StartOperation()
{
    if (_mainFrame != nullptr)
        _mainFrame->StartOperation();
}

void ShellLifecycle::SetLastAlarmLines()
{
    if (_mainFrame != nullptr)
        _mainFrame->SetLastAlarmLines(_settings.maxLinesLastAlarm, true);
}

// Start-up marked the servers on this PC from the computers already.
void ShellLifecycle::OwnServer(int32_t) {}

// Waits for the copied database to become readable with this station's rows in it. Opened means
// both worked, Unusable means that waiting will not help, GaveUp means that the attempts ran out
// or the program is ending. CompleteStartup goes on after Unusable, because CheckClientTables then
// reports the reason.
ShellLifecycle::TableWait ShellLifecycle::OpenClientMimicTable()
{
    ConfigDatabase database;
    // The first attempt comes without a wait, so the loop makes one attempt more than there are
    // retries: 5 retries would mean 6 attempts with 5 waits between them.
    for (int32_t attempt = 0; attempt <= kClientMimicTableRetries; ++attempt) {
        // Looked at before each attempt, so a quit during the waits ends the loop. The caller
        // tells this case from a real failure by _quitting and shows no box for it.
        if (_quitting)
            return TableWait::GaveUp;
        if (attempt > 0)
            Sleep(kClientMimicRetryWaitMs);
        if (database.Open(_configDatabase->LocalDatabasePath())) {
            // The station's own rows, as the page load reads them next.
            if (database.ProbeMimicRows(_configDatabase->ClientID(), _screen.ScreenNumber()))
                return TableWait::Opened;
            // Closed so that the next attempt opens the file afresh.
            database.Close();
        } else if (database.LastOpenFailureLasts()) {
            return TableWait::Unusable;
        }
    }
    return TableWait::GaveUp;
}

namespace {

// A database error's message as the line it is in the boxes below.
std::string ErrorLine(const std::string& reason) { return reason.empty() ? reason : reason + "\n"; }

} // namespace

// Tells whether the local database holds all the tables a page station needs. It opens a
// connection of its own, and the first missing table settles the matter.
bool ShellLifecycle::CheckClientTables()
{
    ConfigDatabase database;
    bool allPresent = database.Open(_configDatabase->LocalDatabasePath());
    if (allPresent) {
        for (std::string_view table : {"CL_Mimics", "CL_Groups", "CL_ButtonFunctions", "CL_ButtonDescriptions",
                                       "CL_KeyAssign", "CL_ColorTable", "CL_ColorSchemas"}) {
            if (!database.HasTable(table)) {
                allPresent = false;
                break;
            }
        }
    }
    if (allPresent)
        return true;
    // A database error gets its own box first. When the file opened but a table is simply absent
    // there is no error text, and the operator sees just the message below.
    if (!database.LastError().empty()) {
        ShowError("Exception: " + ErrorLine(database.LastError())
                      + platform::ToUtf8(_textTable->GetTextItem(kTextClientMimicTable)) + "\r\n",
                  0);
    }
    ShowError("Error: Client Tables are missing, Zentavial will be closed.\r\n", 0);
    return false;
}

// Second half of start-up, run when the servers have been tried. With the server's status at hand,
// a failure to fetch or read the configuration ends the program; without it the station goes on
// with the files it has. Later reads are milder, and a failed one is left for the frame's checks
// to repeat.
void ShellLifecycle::CompleteStartup()
{
    // The callback may come after a quit has begun or a second time. Nothing below is meant to run
    // twice, and the code from here on uses the client and the frame without testing them again.
    if (_quitting || _startupComplete || _connection == nullptr || _mainFrame == nullptr)
        return;
    if (_panelPc != nullptr && IsPanelPcInUse(_settings))
        _panelPc->Start();
    // The client id selects the station's rows in the database, so it is set before any table is
    // read, and the page accessors are told of it at once.
    _configDatabase->SetClientID();
    PublishAccessorContext();

    // Cleared first: if the read fails, the change numbers further down are 0 and not leftovers
    // from the stack.
    SaveChangesStatus status{};
    const bool statusRead = _connection->GetSaveChangesStatus(status);
    if (statusRead) {
        // Without a fresh copy the station does not run against this server. No box is shown here;
        // the program waits a moment and quits.
        if (!_configDatabase->CopyConfigFileFromActiveIOServer()) {
            Sleep(kCopyFailureWaitMs);
            QuitApplication();
            return;
        }
        if (OpenClientMimicTable() == TableWait::GaveUp) {
            // A quit during the waits has run the quit steps already, so there is nothing to
            // report.
            if (_quitting)
                return;
            ShowError("Error: " + platform::ToUtf8(_textTable->GetTextItem(kTextClientMimicTable)) + "\r\n");
            QuitApplication();
            return;
        }
        if (!CheckClientTables()) {
            QuitApplication();
            return;
        }
        if (!_app.LoadPageConfig()) {
            ShowError(ErrorLine(_app.ConfigurationError())
                          + platform::ToUtf8(_textTable->GetTextItem(kTextClientMimicTable)) + "\r\n",
                      0);
            QuitApplication();
            return;
        }
        // The number is from the status read before the copy was made. If the server's pages
        // changed in between, it differs from the current one and the frame's check loads them
        // again.
        _mainFrame->SetSaveChangesNumber(kSaveChangesPages, ChangeNumberAt(status, kSaveChangesPages));
        // The group rows name the server's groups: without its list first,
        // the group overview would skip every row until the next language
        // switch.
        _app.LoadServerGroups();
        // In this branch both parts must succeed. If both fail, the box names the group tables, as
        // they are tested first.
        const ButtonBarRead bar = LoadButtonBarConfig();
        if (!bar.groups || !bar.buttons) {
            ShowError(bar.groups ? ErrorLine(bar.buttonsError)
                              + platform::ToUtf8(_textTable->GetTextItem(kTextClientMimicTable)) + "\r\n"
                                 : ErrorLine(_app.ConfigurationError()) + std::string(kGroupTableError),
                      0);
            QuitApplication();
            return;
        }
        _mainFrame->SetSaveChangesNumber(kSaveChangesGroups, ChangeNumberAt(status, kSaveChangesGroups));
    }
    // Stands outside the status branch, so a station without a server needs readable colour tables
    // on its disk as well. Failing here ends the start.
    if (!_colorDimming->LoadConfigTables()) {
        ShowError(ErrorLine(_colorDimming->ColorTableError()) + std::string(kColorTableError), 0);
        QuitApplication();
        return;
    }
    // These reads end nothing. One that fails keeps what the station has (a
    // station without the status goes on with the database on disk, and
    // without group tables shows and acknowledges no group it was not
    // given); its word is given differing, so the frame's first check reads
    // it again.
    const bool keysRead = LoadKeyAssignments();
    const bool tableConfigRead = _app.ReloadTableConfig();
    // After a failed read the complement of the number is stored, see StartNumberAt, and the frame
    // finds a difference at its first check.
    _mainFrame->SetSaveChangesNumber(kSaveChangesTableConfig,
                                     StartNumberAt(status, kSaveChangesTableConfig, tableConfigRead));
    // For a station without the status this is its first read of the groups and the bar. After the
    // branch above it is a repeat, and a failure no longer ends the start.
    const bool groupListRead = _app.LoadServerGroups();
    const ButtonBarRead bar = LoadButtonBarConfig();
    // Counts as read only when both parts succeeded: the group rows depend on the server's list,
    // so a failure of either has to lead to another read of the pair.
    _mainFrame->SetSaveChangesNumber(kSaveChangesGroups,
                                     StartNumberAt(status, kSaveChangesGroups, groupListRead && bar.groups));
    // Only the configuration's reload reads the keys and the buttons again.
    if (!keysRead || !bar.buttons)
        _mainFrame->SetSaveChangesNumber(kSaveChangesConfiguration,
                                         StartNumberAt(status, kSaveChangesConfiguration, false));

    // Drawn only now, when pages, groups, buttons and colours have all been read or have kept
    // their earlier state.
    _mainFrame->RefreshBarsAndView();
    _textTable->LoadTextTablesFromServer();
    // The panel starts once the station is up: its failure box comes over
    // the main window, and a start-up that quits never drives it.
    _dpKeyboard->LoadDpKeyboardPlugin(false);

    // Comes before the cursor test and the replay input, which go by the settings as they stand
    // after this second read.
    _settings.LoadSecondPhase(*_ini);
    if (_settings.forceCursorOnStart != 0 && !platform::ProgramInfo::IsDebuggerPresent())
        _mainFrame->PlaceCursorAtBottomRight();
    _stationServices->StartReplayInput();
    // From here a further call of this method returns at its first test. The flag is set only
    // after the reads that can still quit.
    _startupComplete = true;
    _mainFrame->ShowMaximized();
    // Gives the maximised window time to settle before it is brought to the front.
    Sleep(kMaximiseWaitMs);
    _mainFrame->BringToFront();
    _keyboardFilter = std::make_unique<KeyboardFilter>();
    // The filter is installed as the last step, when the window is up. The page windows get a
    // plain pointer to it, which ExitInstance clears before the filter is destroyed.
    _keyboardFilter->InstallKeyboardFilter();
    // A page window taking the focus puts the filter back in place.
    Drawing::Windows::D2DWindow::SetKeyboardFilter(_keyboardFilter.get());
}

// Reads the group tables and the button tables and reports on each separately, since callers treat
// the two failures differently. The server's group list has to be loaded before this is called.
ShellLifecycle::ButtonBarRead ShellLifecycle::LoadButtonBarConfig()
{
    // Each read that fails keeps the last whole tables, which were read
    // after the server's group list as well.
    ButtonBarRead read;
    read.groups = _app.LoadGroupConfig();
    // Runs even when the groups failed, so one pass brings both up to date as far as possible.
    read.buttons = LoadTopButtonConfig();
    if (!read.buttons)
        read.buttonsError
            = !_buttons->LastError().empty() || _eas == nullptr ? _buttons->LastError() : _eas->Captions().LastError();
    return read;
}

// Fills the existing key table with the rows for this client and screen. False means that there is
// no database access yet or that the read failed.
bool ShellLifecycle::LoadKeyAssignments()
{
    if (_configDatabase == nullptr)
        return false;
    const std::filesystem::path database = _configDatabase->LocalDatabasePath();
    return CSetupKeyAssign(database.string(), _configDatabase->ClientID(), _screen.ScreenNumber()).LoadInto(*_keys);
}

// Saves one of three icon settings, chosen by its INI key. Any other key returns false, and
// neither the file nor the settings change.
bool ShellLifecycle::WriteConfigIconSetting(std::string_view key, const std::string& value)
{
    // A pointer to a member lets one piece of code below serve all three settings; it stays null
    // for an unknown key.
    std::string StationSettings::*member = nullptr;
    if (key == "CFGICONAPP")
        member = &StationSettings::cfgIconApp;
    else if (key == "CFGICONTITLE")
        member = &StationSettings::cfgIconTitle;
    else if (key == "CFGICONICON")
        member = &StationSettings::cfgIconIcon;
    if (member == nullptr || _ini == nullptr)
        return false;
    const bool written = _ini->WriteProfileStringValue("Settings", key, value);
    // The running program takes the new value even when the file could not be written. The return
    // value speaks of the file alone.
    _settings.*member = value;
    return written;
}

bool ShellLifecycle::LoadTopButtonConfig()
{
    if (_configDatabase == nullptr)
        return false;
    // Despite the name of the call, what comes back is used as the path of the database file.
    const std::filesystem::path database = _configDatabase->GetODBCConnectionString();
    const bool easFunction = _language != nullptr && _language->IsEasFunctionAvailable();
    // Captions that nobody keeps count as read, so a missing EAS state is no failure. The
    // functions are loaded in a statement of their own, so failed captions do not stop them.
    const bool captionsRead = _eas == nullptr
        || _eas->Captions().Load(database, _configDatabase->ClientID(), _screen.ScreenNumber(),
                                 _language != nullptr && _language->UseAltLanguage() != 0);
    const bool functionsRead
        = _buttons->Load(database, _configDatabase->ClientID(), _screen.ScreenNumber(), easFunction);
    return captionsRead && functionsRead;
}

// Fetches the configuration again while the program runs. The server's configuration is locked,
// copied, read and unlocked. Each part that fails is noted and the others are still read, so true
// means that everything is current and false asks for another try.
bool ShellLifecycle::ReloadServerConfiguration()
{
    if (_configDatabase == nullptr)
        return false;
    std::u16string holder;
    // If somebody else holds the lock, nothing is copied or read and the station keeps what it
    // has.
    if (!_configDatabase->LockServerConfig(holder))
        return false;
    constexpr std::string_view kReloadSource = "ShellLifecycle::ReloadServerConfiguration";
    const bool copied = _configDatabase->CopyConfigFileFromActiveIOServer();
    // Starts from the result of the copy and can only turn false afterwards, so one success cannot
    // hide an earlier failure.
    bool reloaded = copied;
    if (copied) {
        // A failed colour, group or page read keeps what the station had and
        // is tried again at the next check; a box each time would pile up.
        if (_colorDimming != nullptr && !_colorDimming->LoadConfigTables()) {
            CQORLog::AddLog(ErrorLine(_colorDimming->ColorTableError()) + std::string(kColorTableError),
                            CQORLog::kReportError, kReloadSource);
            reloaded = false;
        }
        // A refused server read keeps the last whole list or table; the next
        // check tries again.
        if (!_app.LoadServerGroups())
            reloaded = false;
        // The buttons' and keys' readers log their own reasons.
        const ButtonBarRead bar = LoadButtonBarConfig();
        if (!bar.groups)
            CQORLog::AddLog(ErrorLine(_app.ConfigurationError()) + std::string(kGroupTableError), CQORLog::kReportError,
                            kReloadSource);
        if (!bar.groups || !bar.buttons)
            reloaded = false;
        if (!_app.LoadPageConfig()) {
            CQORLog::AddLog(ErrorLine(_app.ConfigurationError())
                                + platform::ToUtf8(_textTable->GetTextItem(kTextClientMimicTable)),
                            CQORLog::kReportError, kReloadSource);
            reloaded = false;
        }
        if (!_app.ReloadTableConfig())
            reloaded = false;
        if (!LoadKeyAssignments())
            reloaded = false;
    }
    // Reached whether the copy worked or not. An early return between the lock and this line would
    // leave the configuration locked for other stations. A failed unlock is logged but does not
    // change the result.
    if (!_configDatabase->UnlockServerConfig())
        CQORLog::AddLog("The server configuration cannot be unlocked", CQORLog::kReportError, kReloadSource);
    return reloaded;
}

// Ends held controls, running pulses and the replay input. AbruptEnd calls it as well, on ends
// that skip the quit steps, so it tests for what may not have been built yet and uses the host's
// controls only while that host is the engine's application.
void ShellLifecycle::LetGoOfWhatIsHeld()
{
    // Before the connection goes, so that the servers hear of each.
    if (Drawing::Application == &_app.Host())
        _app.Host().GetHeldControls().EndAll();
    Drawing::Windows::ChannelPulseAction::EndRunningPulses();
    if (_stationServices != nullptr)
        _stationServices->StopReplayInput();
}

// The part of quitting common to the menu, the signals, the process exit and ExitInstance. It
// closes no window, so it also works when the display is gone.
void ShellLifecycle::RunQuitSteps()
{
    // Sets the flag and looks at its old value in one step. A call that comes while the steps are
    // running returns at once, too.
    if (std::exchange(_quitStepsRun, true))
        return;
    // Covers the steps up to the end of this method: if they take longer than the limit, the
    // process is ended. It needs a name, because an unnamed object would be destroyed, and the
    // limit lifted, within the same line.
    const QuitDeadline deadline(kQuitStepsLimit, &QuitDeadline::EndProcessNow);
    LetGoOfWhatIsHeld();
    // Cancelled before the client shuts down, so that the waiting start does not go on to
    // CompleteStartup while the program ends.
    if (_startupConnection != nullptr)
        _startupConnection->Cancel();
    if (_mainFrame != nullptr)
        _mainFrame->StopClusterTimer();
    if (_connection != nullptr)
        _connection->Shutdown();
    // Set last, and read by the start-up code between its steps. Whether an end has begun at all
    // is told by _quitStepsRun, which is true from the first line on.
    _quitting = true;
}

// The servers are dealt with first and the window is closed after that. A second call skips the
// steps and just asks the window to close again.
void ShellLifecycle::QuitApplication()
{
    RunQuitSteps();
    if (_mainFrame != nullptr)
        _mainFrame->CloseMainWindow();
}

// Way in for ends that do not come from the operator. Several can arrive for one end, such as a
// signal during a machine shutdown; the first one is logged and carried out, the rest return at
// once.
void ShellLifecycle::QuitFromOutside(const std::string& why, bool endLoop)
{
    if (_quitStepsRun)
        return;
    CQORLog::AddLog("The program ends: " + why, CQORLog::kReportInformation, "ShellLifecycle::QuitApplication");
    // Done before QuitApplication, as the quit steps shut the client down and the frame could no
    // longer reach a server.
    if (_mainFrame != nullptr)
        _mainFrame->EndReplayOnExit();
    QuitApplication();
    // Signals and the machine's shutdown ask for the event loop to end. DesktopQuitWatch passes
    // false, so nothing is posted for it.
    if (endLoop && _env.quitRequest != nullptr)
        _env.quitRequest->PostQuit(0);
}

namespace {

// The lifecycle the process's exit handler quits; null while none runs.
std::atomic<ShellLifecycle*> g_running{nullptr};

} // namespace

// A static function without parameters, as std::atexit requires, so it finds its object through
// g_running. It runs the quit steps but closes no window.
void ShellLifecycle::QuitAtProcessExit()
{
    ShellLifecycle* running = g_running.load();
    QCoreApplication* application = QCoreApplication::instance();
    // Only on the GUI thread, which owns what the steps touch; no window is
    // touched, as the display may be gone.
    if (running == nullptr || application == nullptr || QThread::currentThread() != application->thread()
        || running->_quitStepsRun)
        return;
    CQORLog::AddLog("The program ends: the process exits (the display went away)", CQORLog::kReportInformation,
                    "ShellLifecycle::QuitApplication");
    running->RunQuitSteps();
}

// Gives the machine's system bus, or a connection of this object's own when the environment names
// another address. The login manager and the shutdown watch both get theirs here.
QDBusConnection ShellLifecycle::SystemBus()
{
    if (_env.systemBusAddress.empty())
        return QDBusConnection::systemBus();
    // The name is made once and then kept, so later calls ask Qt for the connection of the same
    // name and share it. The counter sets lifecycles in one process apart: the first name ends in
    // 1, the next in 2.
    if (_systemBusName.empty()) {
        static std::atomic<int> opened{0};
        _systemBusName = "zentavial-system-bus-" + std::to_string(++opened);
    }
    return QDBusConnection::connectToBus(QString::fromStdString(_env.systemBusAddress),
                                         QString::fromStdString(_systemBusName));
}

// Hooks up the ways in which the program can be ended from outside. The watchers call back into
// this object, so ExitInstance removes them directly after the quit steps.
void ShellLifecycle::WatchProgramEnd()
{
    _endSignals = std::make_unique<ProgramEndSignals>(
        [this](int signal) { QuitFromOutside("signal " + std::to_string(signal), true); });
    _shutdownWatch = std::make_unique<LogindShutdownWatch>(SystemBus(),
                                                           [this] { QuitFromOutside("the machine shuts down", true); });
    _desktopQuit = std::make_unique<DesktopQuitWatch>([this](const std::string& why) { QuitFromOutside(why, false); });
    // The ends that skip the quit steps let go of the same.
    _abruptEnd = std::make_unique<AbruptEnd>([this] { LetGoOfWhatIsHeld(); });
    g_running.store(this);
    // A function-local static registers the handler once per process, however many lifecycles
    // there are. An exit handler cannot be taken back, which is why ExitInstance clears g_running
    // instead.
    static const bool exitHandler = std::atexit(&ShellLifecycle::QuitAtProcessExit) == 0;
    (void)exitHandler;
}

// The operator's wish to exit. With an active server the exit password is asked for; without one
// the program ends at once.
void ShellLifecycle::OnAppExit()
{
    int32_t slot = 0;
    // Stays 0 when there are no server calls yet, so an exit that early needs no password.
    int32_t active = 0;
    int32_t inverse = 0;
    std::u16string designation;
    if (_serverCalls != nullptr)
        _serverCalls->GetActiveServerName(slot, active, inverse, designation);
    // The menu's exit, a page's and the window's close alike.
    const auto logEnd = [](const char* how) {
        CQORLog::AddLog(std::string("The program ends: the operator's exit") + how, CQORLog::kReportInformation,
                        "ShellLifecycle::QuitApplication");
    };
    if (active == 0) {
        logEnd(" (no active server asks for its password)");
        QuitApplication();
        return;
    }
    const PasswordAnswer answer = _env.passwordPrompt != nullptr
        ? _env.passwordPrompt->Ask(kExitPasswordAction, PasswordMode::Action)
        : PasswordAnswer::WithoutDialog();
    // The program may have ended while the box was open (a signal, the
    // machine's shutdown): nothing more to say then.
    if (_quitStepsRun)
        return;
    if (answer.accepted) {
        logEnd(" (its password given)");
        // Before QuitApplication, while the client is still connected.
        if (_mainFrame != nullptr)
            _mainFrame->EndReplayOnExit();
        QuitApplication();
        return;
    }
    // The text appears only when no user was found for the answer. In other refused cases nothing
    // more is shown here, and the program simply runs on.
    if (!answer.userFound && _textTable != nullptr)
        _textTable->ShowTextItemMessage();
}

// Takes the station down in stages: callbacks from outside first, then workers and timers, then
// the services, and at the end the client and the lock. It must also work after a start that broke
// off halfway, hence the tests for null. The loop's exit code is passed through unchanged.
int ShellLifecycle::ExitInstance(int loopExitCode)
{
    // Every exit road, also one that never quit through QuitApplication.
    RunQuitSteps();
    ShellLifecycle* self = this;
    // Clears the pointer only if it still names this object, so another lifecycle that has
    // registered since keeps its place. The local variable is needed because the call writes the
    // value it found into it.
    g_running.compare_exchange_strong(self, nullptr);
    _desktopQuit.reset();
    _shutdownWatch.reset();
    _endSignals.reset();
    _abruptEnd.reset();
    _app.Host().ReleaseTranslationTable();
    // Background work and the start-up objects end before anything they could call back into is
    // taken away.
    _app.StopBackgroundProcessing();
    _startupConnection.reset();
    _startupDialog.reset();
    _initTarget.reset();
    // The page windows must forget the filter before it is destroyed on the next line.
    Drawing::Windows::D2DWindow::SetKeyboardFilter(nullptr);
    _keyboardFilter.reset();
    _preFilter.reset();

    // First the application lets go of the collector, then the collector ends, and then the values
    // it gathered are released.
    _app.SetChannelCollector(nullptr);
    _channelCollector.reset();
    _app.ReleaseCollectedValues();
    _app.StopTickEvents();
    if (_ownsDrawingApplication) {
        Drawing::Dictionary::Instance().SetArchiveMemberReader(nullptr);
        Drawing::Application = nullptr;
        _ownsDrawingApplication = false;
    }

    if (_mimicSync != nullptr && !_mimicSync->StopThread()) {
        // Its worker hangs on a share: what it uses stays for the rest of
        // the process.
        (void)_mimicSync.release();
        (void)_syncPinger.release();
        (void)_syncStation.release();
    }
    // After the release above these resets find empty pointers. In the ordinary case the worker
    // has stopped and is destroyed before the pinger it used.
    _mimicSync.reset();
    _syncPinger.reset();
    if (_easPanel != nullptr)
        _easPanel->Stop();
    if (_panelPc != nullptr && IsPanelPcInUse(_settings))
        _panelPc->Stop();
    if (_stationServices != nullptr)
        _stationServices->StopReplayInput();
    _dpKeyboard.reset();
    _setUpCheck.reset();
    _toolHolder.reset();
    _serverLocks.reset();
    if (_gdiHooks != nullptr)
        _gdiHooks->RemoveGdiHooks();
    _gdiHooks.reset();
    // Programs started by the station are ended while the services behind _childPrograms still
    // exist.
    if (_childPrograms != nullptr)
        _childPrograms->TerminateChildren();

    if (_pickTemplates != nullptr)
        _pickTemplates->ReloadPickTemplates(false);
    // Any exit route: the monitors stop and the servers hear of it before
    // the client goes.
    if (_connection != nullptr)
        _connection->Shutdown();
    // The application drops its references to services, folders and texts before the resets below
    // destroy them.
    _app.StopServices();
    _app.SetFolders(nullptr);
    _app.SetTextTable(nullptr);

    // Users go before what they use: for example the activity before the station services, the key
    // dialog before the database access, and the text table before the language. The frame follows
    // when no service is left that refers to it.
    _activity.reset();
    _colorDimming.reset();
    _childPrograms.reset();
    _keyAssignDlg.reset();
    _configDatabase.reset();
    _printTexts.reset();
    _pickTemplates.reset();
    _acknowledge.reset();
    _stationServices.reset();
    _replayInputs.reset();
    _eas.reset();
    _serverCalls.reset();
    _textTable.reset();
    _language.reset();
    _permissions.reset();
    _fonts.reset();
    _mainFrame.reset();
    _machineServices.reset();
    _machinePower.reset();
    _loginManager.reset();
    // The shutdown watch and the login manager, which used this connection, are gone by now. The
    // name is set only for a connection opened by address; the shared system bus is not closed.
    if (!_systemBusName.empty())
        QDBusConnection::disconnectFromBus(QString::fromStdString(_systemBusName));
    _registry.reset();
    _adapters = nullptr;
    _ownAdapters.reset();
    _removableDrives.reset();
    _easPanel.reset();
    _panelPc = nullptr;
    _ownPanelPc.reset();
    for (auto& computer : _computers)
        computer.reset();
    // The panel and the machine services borrowed the client and are gone. The forwarder, pinger,
    // clock and zone system are borrowed by the client and therefore go after it.
    _connection.reset();
    _statusForwarder.reset();
    _ownPinger.reset();
    _ownMonitorClock.reset();
    _timeZones = nullptr;
    _ownTimeZoneSystem.reset();
    _zoneDatabase.reset();
    _machineTime.reset();
    _timeDate.reset();
    _ticks.reset();
    DestroyNamedSettings();
    // Given back after everything else is down, so a new instance cannot start while this one
    // still holds the connection or writes to the INI.
    if (_instanceLock != nullptr)
        _instanceLock->Release();
    return loopExitCode;
}

// --- the main frame's start and settings commands ---

void ShellLifecycle::RaisePanelPcAlarm()
{
    // The panel's configuration says whether its horn and dimming reach this Panel-PC.
    if (_panelPc == nullptr || !IsPanelPcInUse(_settings) || _stationServices == nullptr
        || !_stationServices->IsEasPanelActive() || _easPanel == nullptr || !_easPanel->IsLinkedToPanelPc())
        return;
    _panelPc->SetHornOutput(1);
    // The dimming is only ever raised: with the panel at 40 and an EAS level of 60 it becomes 60,
    // while a panel already at 80 stays there.
    const int32_t easLevel = _easPanel->GetPanelPcDimming();
    if (_panelPc->GetDimming() < easLevel)
        _panelPc->SetDimming(easLevel);
}

// The running program takes the value in any case, even when there is no INI or it cannot be
// written. The station's own entry goes first, then the other screens' entries, subject to the
// setting for several clients.
void ShellLifecycle::WriteDimming(int32_t value)
{
    _settings.dimming = value;
    if (_ini == nullptr)
        return;
    if (!_ini->WriteProfileInt("Settings", "DIMMING", value))
        CQORLog::AddLog("DIMMING cannot be written", CQORLog::kReportError, "CMainFrame::ApplyDimming", value);
    // The live setting, as the Dimming page of the Client Properties may have
    // changed it since start-up.
    _ini->WriteProfileIntAllScreens("Settings", "DIMMING", value, _settings.changeDimmingIniMultipleClient != 0);
}

void ShellLifecycle::WriteUseAltLanguage(int32_t value)
{
    _settings.useAltLanguage = value;
    // LanguageSettings was given a function that reaches the same accessor call, so the
    // application is told directly only while no language object exists.
    if (_language != nullptr)
        _language->SetUseAltLanguage(value);
    else
        _app.SetAccessorUseAltLanguage(value);
    if (_ini != nullptr && !_ini->WriteProfileInt("Settings", "USEALTLANGUAGE", value))
        CQORLog::AddLog("USEALTLANGUAGE cannot be written", CQORLog::kReportError,
                        "CMainFrame::OnUseAlternativeLanguage", value);
}

void ShellLifecycle::WriteReplaySettings(int32_t startStopLogChannel, int32_t nmeaComPort)
{
    _settings.startStopLogChannel = startStopLogChannel;
    _settings.nmeaInReplayServerComPort = nmeaComPort;
    if (_ini != nullptr
        && (!_ini->WriteProfileInt("Settings", "STARTSTOPLOGCHANNEL", startStopLogChannel)
            || !_ini->WriteProfileInt("Settings", "NMEAINREPLAYSERVERCOMPORT", nmeaComPort)))
        CQORLog::AddLog("The replay settings cannot be written", CQORLog::kReportError, "CReplayServerDlg::OnApply",
                        nmeaComPort);
    // The replay input is stopped and started again so that it runs with the new channel and port.
    // This happens even when the file could not be written, as the live settings have changed.
    if (_stationServices != nullptr) {
        _stationServices->StopReplayInput();
        _stationServices->StartReplayInput();
    }
}

void ShellLifecycle::ApplyDimmedSystemColors()
{
    if (_colorDimming != nullptr)
        _colorDimming->ApplyDimmedSystemColors();
}

void ShellLifecycle::PlaySchemeChangeSound()
{
    if (_colorDimming != nullptr)
        _colorDimming->PlaySchemeChangeSound();
}

bool ShellLifecycle::ReloadColorTables()
{
    if (_colorDimming == nullptr)
        return false;
    // Taken before the load, since the load can change it. A first failure finds false and shows
    // the box; the next failure finds true and stays quiet until a read succeeds.
    const bool pendingBefore = _colorDimming->ColorTableReadPending();
    if (_colorDimming->LoadConfigTables())
        return true;
    // The last whole table stays and timer 4 reads it again
    // (RetryColorTable); the operator hears of it once, not at every
    // scheme change while it stays unreadable.
    if (!pendingBefore)
        ShowError(ErrorLine(_colorDimming->ColorTableError()) + std::string(kColorTableError));
    return false;
}

// True means that nothing is left to retry, which also holds when no colour dimming exists.
bool ShellLifecycle::RetryColorTable() { return _colorDimming == nullptr || _colorDimming->RetryPendingColorTable(); }

// An environment without a share root gets the default one, so callers have a usable path either
// way.
std::filesystem::path ShellLifecycle::ShareRoot() const
{
    return _env.shareRoot.empty() ? std::filesystem::path(PathMapping::kDefaultShareRoot) : _env.shareRoot;
}

// The holder's name is dropped, as the caller learns just whether the lock was obtained. After
// true, UnlockServerConfig has to follow.
bool ShellLifecycle::LockServerConfig()
{
    std::u16string holder;
    return _configDatabase != nullptr && _configDatabase->LockServerConfig(holder);
}

bool ShellLifecycle::UnlockServerConfig()
{
    return _configDatabase != nullptr && _configDatabase->UnlockServerConfig();
}
void ShellLifecycle::SwitchScreenSaverOff()
{
    if (_screenSaverDesktop == nullptr)
        return;
    // Asked again on every timer tick: a refusal is logged once, as what the
    // desktop offers (no session screen saver to inhibit), not as a fault.
    const bool switchedOff = _screenSaverDesktop->SetScreenSaverActive(false, true);
    if (!switchedOff && !_screenSaverOffFailed)
        CQORLog::AddLog("The screen saver could not be switched off", CQORLog::kReportInformation,
                        "CMainFrame::HandleTimerPart3");
    // Remembers the last outcome, so a success opens the way for a new entry: refused, refused,
    // switched off, refused gives two log lines, for the first and the last.
    _screenSaverOffFailed = !switchedOff;
}
