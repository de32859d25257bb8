#pragma once

#include "app/servers/ConfiguredServerAddresses.h"
#include "app/servers/IChildProgramServer.h"
#include "app/servers/IStartupFrame.h"
#include "app/servers/IStartupShell.h"
#include "app/servers/ServerList.h"
#include "app/station/ScreenInstance.h"
#include "app/station/ServerMachineFlags.h"
#include "app/station/StationSettings.h"
#include "app/system/SystemRunningPrograms.h"
#include "connection/IoServerFactory.h"
#include "platform/IMessageBox.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class AcknowledgeRequests;
class AppFolders;
class ButtonFunctions;
class KeyAssignment;
class CFunctionKeyAssignDlg;
class ChildPrograms;
class CComputer;
class CLocalTCP;
class IPanelPcDevice;
class CMPCEASPanel;
class ColorDimming;
class ConfigColorTable;
class ConfigDatabaseAccess;
class ConnectionServerLocks;
class IAdapterAddressList;
class IColorItemSource;
class IColorSchemeLoader;
class IColorSchemeStore;
class IShellApplication;
class ISoundPlayer;
class ISystemColors;
class CServerConnection;
class CSplashDlg;
class ServerConnectionInitTarget;
class CZentavialMimicSync;
class CZentavialServerSetUpCheck;
class ConfigToolHolder;
class ILoginManager;
class IniRegistry;
class IMachinePower;
class DpKeyboardPlugin;
class DesktopQuitWatch;
class QDBusConnection;
class LogindShutdownWatch;
class ProgramEndSignals;
class AbruptEnd;
class GdiHooks;
class EasState;
class IMainFrame;
class IMainFrameFactory;
class IMonitorClock;
class InstanceLock;
class IPasswordPrompt;
class IPinger;
class IQuitRequest;
class IScreenSaverDesktop;
class IMachineTime;
class ISystemZoneDatabase;
class ITimeDate;
class ITimeZoneSystem;
class KeyboardFilter;
class LanguageSettings;
class MessagePreFilter;
class MimicSyncStation;
class NamedSettingsFolderRegistry;
class PickTemplates;
class PrintTexts;
class QtShellFonts;
class ServerCallWrappers;
class ServerReplayInputFactory;
class ServerStatusForwarder;
class StartupConnection;
class StationIni;
class StationMachineServices;
class StationPermissions;
class StationServices;
class SystemAdapterAddressList;
class SystemRemovableDrives;
class SystemTickSource;
class TextTable;
class UserActivity;
namespace Drawing::Windows {
class ChannelCollector;
}
namespace platform {
class IMessageBox;
}

// What the program hands to start-up: the machine-facing pieces, each of
// which tests replace. Null or empty members take the system's own.
struct ShellEnvironment {
    // The arguments after the program name, joined by spaces.
    std::string commandLine;
    platform::IMessageBox* messageBox = nullptr;
    // The operator's password dialog; without one no password is confirmed.
    IPasswordPrompt* passwordPrompt = nullptr;
    // Creates the main window; start-up fails without one or when it makes none.
    IMainFrameFactory* mainFrameFactory = nullptr;
    // The server connection dialog; without one it counts as cancelled.
    ServerList::ConnectDialog connectDialog;
    // Connects a server slot; gRPC at the default port when empty.
    IoServerFactory serverFactory;
    IPinger* pinger = nullptr;
    IMonitorClock* monitorClock = nullptr;
    ITimeZoneSystem* timeZoneSystem = nullptr;
    // The machine's network addresses, where the station finds its own;
    // null takes the system's.
    IAdapterAddressList* adapters = nullptr;
    // The desktop's screen saver; null takes the system's, which changes
    // nothing on this machine.
    IScreenSaverDesktop* screenSaverDesktop = nullptr;
    // Where the instance slots' lock files lie.
    std::filesystem::path runtimeFolder;
    std::string computerName;
    // Where "\\server\share\..." paths lie on this machine.
    std::filesystem::path shareRoot;
    // Ends the event loop with an exit code once it runs; without it the
    // loop is not told.
    IQuitRequest* quitRequest = nullptr;
    // Builds the process's colour schemes; without it there are no schemes.
    IColorSchemeLoader* colorSchemes = nullptr;
    // The schemes' live colour items older pages name; without it they get none.
    IColorItemSource* colorItems = nullptr;
    // The display colours the schemes dim; null takes this program's own palette.
    ISystemColors* systemColors = nullptr;
    // Where the backlight sounds of a scheme change play, the horn's player;
    // without it they are not played.
    ISoundPlayer* sound = nullptr;
    // The local Panel-PC device; null takes the Modbus/TCP one on this PC.
    IPanelPcDevice* panelPc = nullptr;
    // The GUI thread's short waits of start-up completion; empty, the thread
    // sleeps (tests wait no time).
    std::function<void(std::chrono::milliseconds)> sleep;
    // The bus the session manager (logind) is asked on; empty takes the
    // system bus.
    std::string systemBusAddress;
    // The program shows the start-up dialog, which runs the servers'
    // initialisation sequence; without it the servers' monitors bring them
    // up while start-up waits for an active one.
    bool startupDialog = false;
};

// Start-up, completion, quit and shutdown of the shell: creates and owns
// the services the application object forwards to, in start-up's order,
// and releases them in shutdown's. It is itself what the start-up dialog
// and the outside programs ask of the application. GUI thread.
class ShellLifecycle : public IStartupShell, public IStartupFrame, public IChildProgramServer {
public:
    static constexpr int32_t kClientMimicTableRetries = 60;
    static constexpr int32_t kClientMimicRetryWaitMs = 1000;
    static constexpr int32_t kCopyFailureWaitMs = 500;
    static constexpr int32_t kMaximiseWaitMs = 500;
    static constexpr int32_t kExitPasswordAction = 6;
    static constexpr int32_t kTextClientMimicTable = 10851;
    static constexpr std::string_view kGroupTableError = "Something is wrong in [CL_Groups] Table of Config.mdb.\r\n";
    static constexpr std::string_view kColorTableError
        = "Something is wrong in [CL_ColorTable] Table of Config.mdb.\r\n";
    static constexpr int32_t kCancelledServerDialogExitCode = -1;
    static constexpr std::string_view kVersionFileName = "versions.csv";
    // The IO-server interface is built into the program over gRPC; versions.csv
    // lists it under this name.
    static constexpr std::string_view kProxyStubLibrary = "ioserver-proxy";

    ShellLifecycle(IShellApplication& app, ShellEnvironment environment);
    ~ShellLifecycle();
    ShellLifecycle(const ShellLifecycle&) = delete;
    ShellLifecycle& operator=(const ShellLifecycle&) = delete;

    // Longest the quit steps may take before the program ends where it stands.
    static constexpr std::chrono::seconds kQuitStepsLimit{20};

    bool InitInstance();
    void CompleteStartup() override;
    // The one door out of the program. Whatever ends it comes here: the
    // guarded exit (OnAppExit, also for the window's close), start-up's
    // failures, SIGTERM, SIGINT and SIGHUP, the machine's shutdown
    // (PrepareForShutdown, also after this station's own accepted
    // power-off), the desktop's log-out (these through QuitFromOutside) and
    // the display going away (QuitAtProcessExit). The quit steps run once,
    // bounded in time; the main window is closed at every call. The ends
    // that skip them (a fatal error's, an uncaught exception, SIGQUIT,
    // SIGABRT) let go of what is held first through AbruptEnd.
    void QuitApplication();
    void OnAppExit();
    // Releases every service; answers the event loop's exit code. Runs the
    // quit steps first when nothing else did.
    int ExitInstance(int loopExitCode);

    bool IsStartupComplete() const { return _startupComplete; }
    bool IsQuitting() const { return _quitting; }
    const ScreenInstance& Screen() const { return _screen; }
    // The main frame's placement keeps the first three monitors here.
    void SetMonitorRect(int screen, const ScreenInstance::ScreenRect& rect) { _screen.SetMonitorRect(screen, rect); }
    // The command line as start-up got it; the main frame reads the start
    // page switches from it.
    const std::string& CommandLine() const { return _env.commandLine; }
    const StationSettings& Settings() const { return _settings; }
    const AppFolders* Folders() const { return _folders.get(); }
    // The settings editor writes the station INI and the settings' copies;
    // null INI before start-up made it.
    StationSettings& EditableSettings() { return _settings; }
    StationIni* EditableIni() { return _ini.get(); }
    CServerConnection* Connection() const { return _connection.get(); }
    ServerCallWrappers* ServerCalls() const { return _serverCalls.get(); }
    IMainFrame* MainFrame() const { return _mainFrame.get(); }
    const ServerList::Slots& ServerSlots() const { return _serverSlots; }
    // The configured computer of server slot 1..3; null when the slot has none.
    CComputer* Computer(int32_t slot) const;
    const ServerMachineFlags& ServerMachine() const { return _serverMachine; }
    TextTable* Texts() const { return _textTable.get(); }
    ConfigDatabaseAccess* ConfigDatabaseAccessor() const { return _configDatabase.get(); }
    IPasswordPrompt* PasswordPrompt() const { return _env.passwordPrompt; }
    const LanguageSettings* Language() const { return _language.get(); }
    // The main frame's timers: the job message and font checks change the
    // language settings; the server configuration is locked for this
    // station, copied from the active server and everything read from it
    // reloaded (false when the lock, the copy or any read failed, so that
    // the next check tries again; a failed read keeps what it had).
    LanguageSettings* Language() { return _language.get(); }
    bool ReloadServerConfiguration();
    // The desk keyboard plug-in (the main frame's timer and property page),
    // the drawing-hook switches, and the two background threads; each may
    // be null.
    DpKeyboardPlugin* DpKeyboard() const { return _dpKeyboard.get(); }
    // The Panel-PC device (the main frame mirrors it while a PPC_ channel is set).
    IPanelPcDevice* PanelPc() const { return _panelPc; }
    // The machine's zone as start-up took it (TIMEZONE.ini's users need it).
    ITimeZoneSystem* TimeZoneSystem() const { return _timeZones; }
    GdiHooks* DrawingHooks() const { return _gdiHooks.get(); }
    // The address of the IO server that runs on this PC; empty on a client PC.
    std::string OwnServerAddress() const override;
    ChildPrograms* Children() const { return _childPrograms.get(); }
    // The function-key assignment and the configurable buttons' functions,
    // read from the station's configuration database at start-up and at
    // every configuration reload; the keyboard filter once start-up is done.
    KeyAssignment* Keys() const { return _keys.get(); }
    ButtonFunctions* Buttons() const { return _buttons.get(); }
    // The configurable buttons' captions and functions from the database the
    // editors use (the local copy unless an edit reaches the server's);
    // false when either could not be read and kept what the buttons had.
    bool LoadTopButtonConfig();
    // Writes CFGICONAPP, CFGICONTITLE or CFGICONICON into [Settings] and
    // takes the value at once; other keys are refused.
    bool WriteConfigIconSetting(std::string_view key, const std::string& value);
    KeyboardFilter* GetKeyboardFilter() const { return _keyboardFilter.get(); }
    CMPCEASPanel* EasPanel() const { return _easPanel.get(); }

    // The main frame's start and settings commands: on a lost connection the
    // Panel-PC device's horn on and its dimming raised to the EAS panel's;
    // DIMMING and USEALTLANGUAGE written to [Settings] and taken at once; the
    // dimmed colours and the colour tables applied again; the server
    // configuration locked or unlocked for this station.
    void RaisePanelPcAlarm();
    void WriteDimming(int32_t value);
    void WriteUseAltLanguage(int32_t value);
    // STARTSTOPLOGCHANNEL and NMEAINREPLAYSERVERCOMPORT, then the NMEA replay
    // input starts again (only with a port).
    void WriteReplaySettings(int32_t startStopLogChannel, int32_t nmeaComPort);
    void ApplyDimmedSystemColors();
    // The colour table read again at a scheme switch or the Dimming page's
    // Apply: a failure keeps the last whole table, shows the configuration
    // error once and leaves the read to RetryColorTable.
    bool ReloadColorTables();
    // A failed colour-table read tried again; true when none is pending or
    // it loaded.
    bool RetryColorTable();
    // After a scheme change: the backlight sound when the backlight switched.
    void PlaySchemeChangeSound();
    bool LockServerConfig();
    bool UnlockServerConfig();
    // The bars: the colour scheme's dimming and the station's screen saver;
    // each null before start-up made it.
    ColorDimming* Dimming() const { return _colorDimming.get(); }
    StationMachineServices* MachineServices() const { return _machineServices.get(); }
    // Where "\\server\share\..." paths lie on this machine: the configured
    // root, or the default one when none is configured.
    std::filesystem::path ShareRoot() const;
    // Main frame timer 3 with USESCREENSAVER 0.
    void SwitchScreenSaverOff();

private:
    // The machine or the desktop is going: the guarded exit's steps without
    // its password; endLoop ends the event loop where no main window closes it.
    void QuitFromOutside(const std::string& why, bool endLoop);
    // The quit steps, once: what is held let go while the servers still hear
    // it, then the connection goes.
    void RunQuitSteps();
    // What the operator holds ends with its release, a lock counting with
    // its 0, a pulse still high as its timer would, and the replay this
    // station turned on in the servers goes off.
    void LetGoOfWhatIsHeld();
    void WatchProgramEnd();
    // The bus the environment names, or the system bus.
    QDBusConnection SystemBus();
    // The process's exit handler: Qt's X platform ends the process with
    // exit() when the display goes. Runs the quit steps alone.
    static void QuitAtProcessExit();

    // What the start-up dialog and the outside programs ask of the application.
    void QuitStartup(int exitCode) override;
    void LogStartup(const std::string& line) override;
    void StartOperation() override;
    void SetLastAlarmLines() override;
    void OwnServer(int32_t slot) override;
    bool InverseMode() const override;
    bool ServerPath(int32_t pathNumber, std::string& path) const override;
    bool ConfigLock(std::u16string& holder) const override;

    bool CheckComponentVersions();
    void CreateServerClient();
    // The port of a server slot (1..3) as its setting gives it.
    uint16_t SlotPort(int32_t slotNumber) const;
    void CreateComputers();
    void CreateServices();
    void PublishServices();
    void PublishAccessorContext();
    void StartServerConnection();
    void OpenStartupDialog();
    enum class TableWait { Opened, Unusable, GaveUp };
    // Waits while the database may still be on its way (a copy, a lock);
    // stops at once for a file that waiting cannot cure.
    TableWait OpenClientMimicTable();
    // Says what is wrong when the database cannot be used or lacks a client
    // table, as the program then ends.
    bool CheckClientTables();
    void Sleep(int32_t milliseconds);
    // Logged, then shown with OK and the icon (0 for none).
    void ShowError(const std::string& text, unsigned icon = platform::kMbIconError);
    // Message boxes and windows without a title of their own carry the
    // application's name, from the first box on.
    void PublishApplicationName() const;
    std::unique_ptr<Drawing::Windows::ChannelCollector> CreateChannelCollector();
    void StartMimicSync();
    struct ButtonBarRead {
        bool groups = false;
        bool buttons = false;
        std::string buttonsError;
    };
    // The group tables and the configurable buttons; a read that fails
    // keeps what the station had.
    ButtonBarRead LoadButtonBarConfig();
    // False when the keys could not be read and the last ones stay.
    bool LoadKeyAssignments();

    IShellApplication& _app;
    ShellEnvironment _env;
    bool _startupComplete = false;
    bool _quitting = false;
    bool _quitStepsRun = false;
    std::unique_ptr<ProgramEndSignals> _endSignals;
    std::unique_ptr<AbruptEnd> _abruptEnd;
    std::unique_ptr<LogindShutdownWatch> _shutdownWatch;
    std::unique_ptr<DesktopQuitWatch> _desktopQuit;
    std::string _systemBusName;
    bool _ownsDrawingApplication = false;
    bool _redundantNetworkRunning = false;
    std::string _computerName;

    ScreenInstance _screen;
    std::unique_ptr<InstanceLock> _instanceLock;
    std::unique_ptr<NamedSettingsFolderRegistry> _folderRegistry;
    std::unique_ptr<AppFolders> _folders;
    std::unique_ptr<StationIni> _ini;
    StationSettings _settings;
    ServerList::Slots _serverSlots;
    ConfiguredServerAddresses _serverAddresses{_serverSlots};
    ServerMachineFlags _serverMachine;

    std::unique_ptr<SystemTickSource> _ticks;
    std::unique_ptr<SystemAdapterAddressList> _ownAdapters;
    IAdapterAddressList* _adapters = nullptr;
    std::unique_ptr<ServerStatusForwarder> _statusForwarder;
    std::unique_ptr<IPinger> _ownPinger;
    std::unique_ptr<IMonitorClock> _ownMonitorClock;
    // The system's zone and clock: what it changes, and the zones it picks from.
    std::unique_ptr<ITimeDate> _timeDate;
    std::unique_ptr<IMachineTime> _machineTime;
    std::unique_ptr<ISystemZoneDatabase> _zoneDatabase;
    std::unique_ptr<ITimeZoneSystem> _ownTimeZoneSystem;
    std::unique_ptr<IScreenSaverDesktop> _ownScreenSaverDesktop;
    IScreenSaverDesktop* _screenSaverDesktop = nullptr;
    bool _screenSaverOffFailed = false;
    ITimeZoneSystem* _timeZones = nullptr;
    std::unique_ptr<CServerConnection> _connection;
    std::unique_ptr<CMPCEASPanel> _easPanel;
    std::unique_ptr<CLocalTCP> _ownPanelPc;
    IPanelPcDevice* _panelPc = nullptr;
    std::array<std::unique_ptr<CComputer>, ServerList::kSlotCount> _computers;

    std::unique_ptr<IMainFrame> _mainFrame;
    std::unique_ptr<QtShellFonts> _fonts;
    std::unique_ptr<StationPermissions> _permissions;
    std::unique_ptr<LanguageSettings> _language;
    std::unique_ptr<TextTable> _textTable;
    std::unique_ptr<ServerCallWrappers> _serverCalls;
    std::unique_ptr<EasState> _eas;
    std::unique_ptr<AcknowledgeRequests> _acknowledge;
    std::unique_ptr<PrintTexts> _printTexts;
    std::unique_ptr<PickTemplates> _pickTemplates;
    std::unique_ptr<ServerReplayInputFactory> _replayInputs;
    std::unique_ptr<StationServices> _stationServices;
    // The registry stand-in the saved screen saver is read from and written to.
    std::unique_ptr<IniRegistry> _registry;
    std::unique_ptr<ILoginManager> _loginManager;
    std::unique_ptr<IMachinePower> _machinePower;
    std::unique_ptr<StationMachineServices> _machineServices;
    std::unique_ptr<ConfigDatabaseAccess> _configDatabase;
    SystemRunningPrograms _runningPrograms;
    std::unique_ptr<ChildPrograms> _childPrograms;
    const IColorSchemeStore* _colorSchemes = nullptr;
    std::unique_ptr<SystemRemovableDrives> _removableDrives;
    std::unique_ptr<ConfigColorTable> _colorTable;
    std::unique_ptr<ISystemColors> _ownSystemColors;
    std::unique_ptr<ColorDimming> _colorDimming;
    std::unique_ptr<Drawing::Windows::ChannelCollector> _channelCollector;

    std::unique_ptr<UserActivity> _activity;
    std::unique_ptr<MessagePreFilter> _preFilter;
    std::unique_ptr<StartupConnection> _startupConnection;
    std::unique_ptr<ServerConnectionInitTarget> _initTarget;
    std::unique_ptr<CSplashDlg> _startupDialog;
    std::unique_ptr<KeyboardFilter> _keyboardFilter;

    std::unique_ptr<IPinger> _syncPinger;
    std::unique_ptr<MimicSyncStation> _syncStation;
    std::unique_ptr<CZentavialMimicSync> _mimicSync;
    std::unique_ptr<ConnectionServerLocks> _serverLocks;
    std::unique_ptr<ConfigToolHolder> _toolHolder;
    std::unique_ptr<CZentavialServerSetUpCheck> _setUpCheck;
    std::unique_ptr<DpKeyboardPlugin> _dpKeyboard;
    std::unique_ptr<GdiHooks> _gdiHooks;
    std::unique_ptr<KeyAssignment> _keys;
    std::unique_ptr<CFunctionKeyAssignDlg> _keyAssignDlg;
    std::unique_ptr<ButtonFunctions> _buttons;
};
