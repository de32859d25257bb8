#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class StationIni;

// The station settings that start-up reads from the station INI, each after
// its clamp or rule. Reading them also writes every missing key back with its
// default, so a station INI fills itself on first use; a key the file cannot
// give (the file there, not readable) keeps its member's value and is not
// written. Which key feeds which
// member, with default and rule, is the catalogue table (Catalogue()).
struct StationSettings {
    enum class Kind { Int, Text };
    enum class Rule {
        None,
        Clamp,                  // min..max
        ClampWriteBack,         // min..max, a clamped value is stored again
        SecondsFromMs,          // from min on the value is ms, rounded to s; then at least max
        EmptyUsesDefault,       // an empty text becomes the default, written back
        IndependentServersOnly, // read only in independent-servers mode
        FullScreenBarOption,    // taken only with USEBUTTOMBARSONFSM and without its timer
        CallFrom,               // cabin-call source number
        Trim,
        PositiveOrDefault, // 0 or less is the default
    };

    struct Row {
        std::string section;
        std::string key;
        Kind kind = Kind::Int;
        std::int64_t intDefault = 0;
        std::string textDefault;
        Rule rule = Rule::None;
        int min = 0;
        int max = 0;
        // Where the value goes; none for keys read only for their write-back.
        int StationSettings::*intMember = nullptr;
        std::string StationSettings::*textMember = nullptr;
        std::vector<int> StationSettings::*listMember = nullptr;
        std::size_t listIndex = 0;
        // 1: start-up proper, 2: when start-up completes.
        int phase = 1;
    };

    // In the order start-up reads the keys, which is the order in which
    // missing keys enter the file.
    static const std::vector<Row>& Catalogue();

    // Reads the first-phase keys; also hands CHANGEDIMMINGINIMULTIPLECLIENT
    // to the INI's all-screens writer.
    void Load(StationIni& ini);
    // Keys read when start-up completes.
    void LoadSecondPhase(StationIni& ini);
    // Reads again the keys the file could not give when they were read.
    void ReadAgainWhatWasNotRead(StationIni& ini);
    // "SECTION/KEY", upper case, as unreadKeys names a key.
    static std::string KeyName(std::string_view section, std::string_view key);

    // The keys the file could not give when last read: their members hold
    // what they held before (at start-up the built-in values), not the file's.
    std::set<std::string> unreadKeys;

    // Settings, first block
    int defaultColorSchema = 0;
    int changeSystemMenuFont = 0;
    int userActionZentavialOnly = 0;
    int userActionCheckKeyPressZentavialOnly = 0;
    int userActionCheckMouseMoveZentavialOnly = 0;
    int refreshTime = 0;

    // ServerConnection
    int independentServersLogin = 0;
    int pingTimeout = 0;
    int dcomTimeout = 0;
    int independentServersSwitchChannel = 0;
    int independentServersStatusChannel = 0;

    // Settings, second block
    int displayTagNameChannelNrMode = 0;
    int enableAlarmPopup = 0;
    int fixTrendScRefreshTime = 0;
    std::string fixTrendGroups;
    int enableAlarmPage = 0;
    int enableAlarmPageSort = 0;
    int defaultAlarmPage = 0;
    int defaultAlarmPageSort = 0;
    int changeSysColors = 0;
    int changeDimmingIniMultipleClient = 0;
    int nmeaInReplayServerComPort = 0;
    int maxLinesLastAlarm = 0;
    std::string cfgIconApp;
    std::string cfgIconTitle;
    std::string cfgIconIcon;
    std::string easMimicFileName;
    int splashBackgroundColor = 0;
    std::string clusterName;
    int clearBufferPrinterNr = 0;
    int linePagesPrinterNr = 0;
    int dlogPrinterNr = 0;
    int exitOnFKey = 0;
    int dimmingChannel = 0;
    int returnReplayDlgX = 0;
    int returnReplayDlgY = 0;
    std::string coreAffinity;

    // Joystick: X, Y, Z axis, X, Y, Z rotation, slider 1, 2, diagnostic
    int useJoystick = 0;
    std::vector<int> joystickAxisChannels = std::vector<int>(9);
    std::vector<int> joystickButtonChannels = std::vector<int>(12);

    // DPKeyboard: calibration X1, X2, Y1, Y2, Z1, Z2; rest positions X, Y, Z
    int useDpKeyboard = 0;
    std::vector<int> dpKeyboardCalibration = std::vector<int>(6);
    std::vector<int> dpKeyboardNullPosition = std::vector<int>(3);
    int dpKeyboardDeadBand = 0;

    // Settings, colour block
    int dimming = 0;

    // Settings, third block
    int useDayRgb = 0;
    int useDawnRgb = 0;
    int useDuskRgb = 0;
    int useNightRgb = 0;
    int useDuskInvRgb = 0;
    int useNightInvRgb = 0;
    int mimicRefreshTime = 0;
    int usePickActionTimer = 0;
    int pickActionTimerSec = 0;
    int pickActionSingleClick = 0;
    int useButtomBarsOnFsm = 0;
    int useButtomBarsOnFsmTimer = 0;
    int useBottomBarOnFsm = 0;
    int useTopDlgBarOnFsm = 0;
    int touchScreen = 0;
    int pingTries = 0;
    int timeZoneSync = 0;
    int notifyDateTimeChange = 0;
    int timeSync = 0;
    int printBackground = 0;
    int printNewAlarmBold = 0;
    int printNewAlarmColor = 0;
    int printAlarmColor = 0;
    int refreshTimeCarousel = 0;
    int remindPageSec = 0;
    int maxSessionIdleTimeout = 0;
    int showChannelTooltips = 0;
    int showDownloadStatus = 0;
    int useCheckYoqMekt = 0;
    int useExtraIconButton = 0;
    int useMpcEasPanel = 0;
    int usePasswordExtraIcon = 0;
    int useAltLanguage = 0;
    int useScreenSaver = 0;
    int enhanceMimicView = 0;
    int minimumEnhancePixels = 0;
    int useMimicColorTableDimming = 0;
    int useMimicTimerRestart = 0;
    int useKeyAssignAlways = 0;
    int systemShutdownChannel = 0;
    int checkMouseMoveChannel = 0;
    int startStopLogChannel = 0;
    int zentavialApplicationNumber = 0;
    int activateMimicNrChannel = 0;
    int activateMimicStatusChannel = 0;
    int minimumReactivateMimicMs = 0;
    // PPC: set dimming, set horn output, get dimming, get horn output, digital input 1, 2
    std::vector<int> ppcChannels = std::vector<int>(6);
    int serverIpCfgChannelOne = 0;
    int serverIpCfgChannelTwo = 0;
    std::string defaultDirFileSelect;
    int enableMimicFolderSync = 0;
    int enableMimicFolderSyncLog = 0;

    // Permissions
    int acceptUnattended = 0;
    int ackChannel = 0;
    int allowAck = 0;
    int disableAckLeftClick = 0;
    int disableAckMouseMenu = 0;
    int allowConfig = 0;
    int allowYoqFullConfigFromChannelPage = 0;
    int allowEditor = 0;
    int usePrimaryScreenForConfig = 0;
    int allowDemandLog = 0;
    int allowPrint = 0;
    int allowPrintBufferClear = 0;
    int allowCall = 0;
    int allowSelection = 0;
    int allowSkipChannel = 0;
    int refreshTimePasswordAck = 0;
    int refreshTimeChangeSetupChannel = 0;
    int callFrom = 0;
    int allowContReas = 0;
    int allowSetAtt = 0;
    int changeConfigChannel = 0;
    int configChannel = 0;
    int editorChannel = 0;
    int resetKubChannel = 0;
    int levelEas = 0;
    int allowSelFunctionEas = 0;
    int operateLocalHorn = 0;
    int passwordAcknowledge = 0;
    int resetAttended = 0;
    int resetAttendedStopHorn = 0;
    int resetKub = 0;
    std::vector<int> resetGlobalHorn = std::vector<int>(4);
    std::vector<int> stopHornChannel = std::vector<int>(4);
    std::string waveFile;
    std::string waveFileBacklightOff;
    std::string waveFileBacklightOn;

    // Startup
    int delayedStart = 0;
    int startItem = 0;
    std::string startPage;
    std::string applicationTitle;

    // GeneralPage menu entries, in catalogue order
    std::vector<int> generalPageMenu = std::vector<int>(16);

    // Second phase
    int forceCursorOnStart = 0;

    // Derived at start-up and kept by the Client Properties pages: a cluster
    // name is set; the Panel-PC link is wanted while a PPC_ channel is above 0.
    int clusterFlag = 0;
    static bool IsClusterName(std::string_view name);

    // The installation's global horns, bit 0 for horn 1 to bit 3 for horn 4:
    // the Permissions page offers a row for each. [Settings] GLOBALHORNMASK,
    // read at start-up; all four when absent, and never written back.
    static constexpr int kAllGlobalHorns = 0xF;
    int globalHornMask = kAllGlobalHorns;
    bool UsesPanelPc() const;

    // Not from the INI: the user's decimal separator, read once at start-up;
    // every number a list, line or page shows carries it in place of ".".
    std::u16string decimalSeparator = u".";

private:
    void LoadPhase(StationIni& ini, int phase);
    void LoadRow(StationIni& ini, const Row& row);
    void ReadGlobalHornMask(StationIni& ini);
};
