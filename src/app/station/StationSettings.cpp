/*
 * Loads the station settings from the INI file through a table of rows, each with a section, a
 * key, a default, a rule and usually the member it fills. BuildCatalogue makes the table,
 * LoadPhase walks it in order, and LoadRow reads one key, applies the rule and stores the result
 * through a member pointer. Load reads the first phase and then sets the values that depend on it;
 * LoadSecondPhase reads the rest when the caller asks for it. Keys that could not be read are
 * collected in unreadKeys, and ReadAgainWhatWasNotRead tries just those again.
 */
#include "app/station/StationSettings.h"

#include "SystemUtilities/AsciiText.h"
#include "app/station/StationIni.h"

#include <algorithm>

namespace {

using S = StationSettings;
using Rule = S::Rule;
using Row = S::Row;

// Makes a row for a number. min and max only have a meaning together with a rule, and that meaning
// depends on the rule: Clamp takes them as the range, while SecondsFromMs takes min as the value
// from which a number counts as milliseconds and max as the smallest result in seconds.
Row Int(const char* section, const char* key, std::int64_t value, int S::*member, Rule rule = Rule::None, int min = 0,
        int max = 0)
{
    Row row;
    row.section = section;
    row.key = key;
    row.intDefault = value;
    row.intMember = member;
    row.rule = rule;
    row.min = min;
    row.max = max;
    return row;
}

// Makes a row for a text. member may be null: LoadRow then still reads the key, so that a missing
// one is written back, but stores the value nowhere.
Row Text(const char* section, const char* key, const char* value, std::string S::*member, Rule rule = Rule::None)
{
    Row row;
    row.section = section;
    row.key = key;
    row.kind = S::Kind::Text;
    row.textDefault = value;
    row.textMember = member;
    row.rule = rule;
    return row;
}

// Makes a row for one element of a list member. LoadRow stores through at(), so the list must
// already be long enough for index when the settings are loaded; a shorter one throws. The key is
// taken by value because some keys are put together at run time.
Row ListItem(const char* section, std::string key, std::int64_t value, std::vector<int> S::*list, std::size_t index)
{
    Row row;
    row.section = section;
    row.key = std::move(key);
    row.intDefault = value;
    row.listMember = list;
    row.listIndex = index;
    return row;
}

// The position in keys becomes the index in the list, so the order is part of the meaning. In the
// joystick axis list X-AXIS_CHANNEL fills element 0 and DIAGNOSTIC_CHANNEL element 8; a key put in
// between would move every later one.
void AddList(std::vector<Row>& rows, const char* section, std::initializer_list<std::pair<const char*, int>> keys,
             std::vector<int> S::*list)
{
    std::size_t index = 0;
    for (const auto& [key, value] : keys)
        rows.push_back(ListItem(section, key, value, list, index++));
}

// Rows are loaded in the order they are added here, and some rules look at members filled by
// earlier rows. INDEPENDENT_SERVERS_LOGIN must therefore come before the two channels that depend
// on it, USEBUTTOMBARSONFSM and its timer before the two bar options, and USEMPCEASPANEL and
// ALLOWCALL before CALLFROM. Moved behind them, the rule would work with the member's old value.
std::vector<Row> BuildCatalogue()
{
    std::vector<Row> rows = {
        Int("Settings", "DEFAULTCOLORSCHEMA", 1, &S::defaultColorSchema),
        Int("Settings", "CHANGESYSTEMMENUFONT", 1, &S::changeSystemMenuFont),
        Int("Settings", "USERACTIONZENTAVIALONLY", 0, &S::userActionZentavialOnly),
        Int("Settings", "USERACTIONCHECKKEYPRESSZENTAVIALONLY", 1, &S::userActionCheckKeyPressZentavialOnly),
        Int("Settings", "USERACTIONCHECKMOUSEMOVEZENTAVIALONLY", 1, &S::userActionCheckMouseMoveZentavialOnly),
        Int("Settings", "REFRESHTIME", 500, &S::refreshTime, Rule::Clamp, 100, 30000),

        Int("ServerConnection", "INDEPENDENT_SERVERS_LOGIN", 0, &S::independentServersLogin),
        Int("ServerConnection", "PING_TIMEOUT", 500, &S::pingTimeout, Rule::Clamp, 250, 5000),
        Int("ServerConnection", "DCOM_TIMEOUT", 2000, &S::dcomTimeout, Rule::Clamp, 1000, 120000),
        Int("ServerConnection", "INDEPENDENT_SERVERS_SWITCH_CHANNEL", 0, &S::independentServersSwitchChannel,
            Rule::IndependentServersOnly),
        Int("ServerConnection", "INDEPENDENT_SERVERS_STATUS_CHANNEL", 0, &S::independentServersStatusChannel,
            Rule::IndependentServersOnly),

        Int("Settings", "DISPLAYTAGNAMECHANNELNRMODE", 0, &S::displayTagNameChannelNrMode),
        Int("Settings", "ENABLEALARMPOPUP", 0, &S::enableAlarmPopup),
        Int("Settings", "FIXTRENDSCREFRESHTIME", 0, &S::fixTrendScRefreshTime),
        Text("Settings", "FIXTRENDGROUPS", "", &S::fixTrendGroups),
        Int("Settings", "ENABLEALARMPAGE", 0, &S::enableAlarmPage),
        Int("Settings", "ENABLEALARMPAGESORT", 1, &S::enableAlarmPageSort),
        Int("Settings", "DEFAULTALARMPAGE", 0, &S::defaultAlarmPage),
        Int("Settings", "DEFAULTALARMPAGESORT", 1, &S::defaultAlarmPageSort),
        Int("Settings", "CHANGESYSCOLORS", 1, &S::changeSysColors),
        Int("Settings", "CHANGEDIMMINGINIMULTIPLECLIENT", 0, &S::changeDimmingIniMultipleClient),
        Int("Settings", "NMEAINREPLAYSERVERCOMPORT", 0, &S::nmeaInReplayServerComPort),
        Int("Settings", "MAXLINESLASTALARM", 1, &S::maxLinesLastAlarm),
        Text("Settings", "CFGICONAPP", "osk.exe", &S::cfgIconApp),
        Text("Settings", "CFGICONTITLE", "On-Screen Keyboard", &S::cfgIconTitle),
        Text("Settings", "CFGICONICON", "Icons\\osk.ico", &S::cfgIconIcon, Rule::EmptyUsesDefault),
        Text("Settings", "EASMIMICFILENAME", "", &S::easMimicFileName),
        Int("Settings", "SPLASHBACKGRCOLOR", 2631206, &S::splashBackgroundColor),
        Text("Settings", "CLUSTERNAME", "", &S::clusterName),
        Int("Settings", "CLEARBUFFERPRINTERNR", 0, &S::clearBufferPrinterNr),
        Int("Settings", "LINEPAGESPRINTERNR", 0, &S::linePagesPrinterNr),
        Int("Settings", "DLOGPRINTERNR", 0, &S::dlogPrinterNr),
        Int("Settings", "EXITONFKEY", 1, &S::exitOnFKey),
        Int("Settings", "DIMMINGCHANNEL", 0, &S::dimmingChannel),
        Int("Settings", "ReturnReplayDlgX", 5, &S::returnReplayDlgX),
        Int("Settings", "ReturnReplayDlgY", 5, &S::returnReplayDlgY),
        Text("Settings", "COREAFFINITY", "ALL", &S::coreAffinity, Rule::Trim),

        Int("Joystick", "USEJOYSTICK", 0, &S::useJoystick),
    };
    AddList(rows, "Joystick",
            {{"X-AXIS_CHANNEL", 0},
             {"Y-AXIS_CHANNEL", 0},
             {"Z-AXIS_CHANNEL", 0},
             {"X-ROTATION_CHANNEL", 0},
             {"Y-ROTATION_CHANNEL", 0},
             {"Z-ROTATION_CHANNEL", 0},
             {"SLIDER_1_CHANNEL", 0},
             {"SLIDER_2_CHANNEL", 0},
             {"DIAGNOSTIC_CHANNEL", 0}},
            &S::joystickAxisChannels);
    // The keys count from 1 and the list from 0: BUTTON_1 fills element 0 and BUTTON_12 element
    // 11.
    for (std::size_t i = 0; i < 12; ++i)
        rows.push_back(ListItem("Joystick", "BUTTON_" + std::to_string(i + 1), 0, &S::joystickButtonChannels, i));

    rows.push_back(Int("DPKeyboard", "USEDPKEYBOARD", 0, &S::useDpKeyboard));
    // Two values for each axis, so element 2 is CALIBRATE_Y1 with default 65 and element 5 is
    // CALIBRATE_Z2 with default 173.
    AddList(rows, "DPKeyboard",
            {{"CALIBRATE_X1", 62},
             {"CALIBRATE_X2", 148},
             {"CALIBRATE_Y1", 65},
             {"CALIBRATE_Y2", 152},
             {"CALIBRATE_Z1", 37},
             {"CALIBRATE_Z2", 173}},
            &S::dpKeyboardCalibration);
    AddList(rows, "DPKeyboard", {{"NULL_POSITION_X", 110}, {"NULL_POSITION_Y", 107}, {"NULL_POSITION_Z", 108}},
            &S::dpKeyboardNullPosition);
    rows.push_back(Int("DPKeyboard", "DEAD_BAND", 5, &S::dpKeyboardDeadBand));

    // Read only so that missing keys are written back; the colour schemes
    // read them themselves.
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"DAWNRGB", "-60,-60,-60,0"},
                                                                    {"DAYRGB", "0,0,0,0"},
                                                                    {"DIMMING", nullptr},
                                                                    {"DUSKRGB", "-40,-40,-40,0"},
                                                                    {"NIGHTRGB", "-80,-90,-90,0"},
                                                                    {"DUSKINVRGB", "-60,-60,-60,0"},
                                                                    {"NIGHTINVRGB", "-80,-90,-90,0"},
                                                                    {"DEFDAWNRGB", "-60,-60,-60,0"},
                                                                    {"DEFDAYRGB", "0,0,0,0"},
                                                                    {"DEFDUSKRGB", "-40,-40,-40,0"},
                                                                    {"DEFNIGHTRGB", "-80,-90,-90,0"},
                                                                    {"DEFDUSKINVRGB", "-60,-60,-60,0"},
                                                                    {"DEFNIGHTINVRGB", "-80,-90,-90,0"},
                                                                    {"EXTTWILIGHTRGB", "-40,-40,-40,0"},
                                                                    {"EXTDAYRGB", "0,0,0,0"},
                                                                    {"EXTDUSKRGB", "-60,-60,-60,0"},
                                                                    {"EXTNIGHTRGB", "-80,-90,-90,0"},
                                                                    {"EXTINVDUSKRGB", "-60,-60,-60,0"},
                                                                    {"EXTINVNIGHTRGB", "-80,-90,-90,0"}}) {
        // The null value marks DIMMING as the one number among these texts. It fills a member,
        // with default 1, while the colour rows have none.
        rows.push_back(value ? Text("Settings", key, value, nullptr) : Int("Settings", key, 1, &S::dimming));
    }

    // REFRESHTIMECAROUSEL switches to milliseconds at 101: 100 stays 100 seconds, while 30000
    // becomes 30. The two bar options depend on the pair of rows just before them.
    for (Row row : {
             Int("Settings", "USEDAYRGB", 1, &S::useDayRgb),
             Int("Settings", "USEDAWNRGB", 1, &S::useDawnRgb),
             Int("Settings", "USEDUSKRGB", 1, &S::useDuskRgb),
             Int("Settings", "USENIGHTRGB", 1, &S::useNightRgb),
             Int("Settings", "USEDUSKINVRGB", 0, &S::useDuskInvRgb),
             Int("Settings", "USENIGHTINVRGB", 0, &S::useNightInvRgb),
             Int("Settings", "MIMICREFRESHTIME", 500, &S::mimicRefreshTime, Rule::Clamp, 50, 30000),
             Int("Settings", "USEPICKACTIONTIMER", 0, &S::usePickActionTimer),
             Int("Settings", "PICKACTIONTIMERSEC", 30, &S::pickActionTimerSec),
             Int("Settings", "PICKACTIONSINGLECLICK", 0, &S::pickActionSingleClick),
             Int("Settings", "USEBUTTOMBARSONFSM", 0, &S::useButtomBarsOnFsm),
             Int("Settings", "USEBUTTOMBARSONFSMTIMER", 0, &S::useButtomBarsOnFsmTimer),
             Int("Settings", "USEBOTTOMBARONFSM", 0, &S::useBottomBarOnFsm, Rule::FullScreenBarOption),
             Int("Settings", "USETOPDLGBARONFSM", 0, &S::useTopDlgBarOnFsm, Rule::FullScreenBarOption),
             Int("Settings", "TOUCHSCREEN", 0, &S::touchScreen),
             Int("Settings", "PINGTRIES", 20, &S::pingTries, Rule::ClampWriteBack, 2, 100),
             Int("Settings", "TIMEZSYNC", 1, &S::timeZoneSync),
             Int("Settings", "NOTIFYDATETIMECHANGE", 1, &S::notifyDateTimeChange),
             Int("Settings", "TIMESYNC", 1, &S::timeSync),
             Int("Settings", "PRINTBACKGROUND", 0, &S::printBackground),
             Int("Settings", "PRINTNEWALARMBOLD", 0, &S::printNewAlarmBold),
             Int("Settings", "PRINTNEWALARMCOLOR", 0, &S::printNewAlarmColor),
             Int("Settings", "PRINTLALARMCOLOR", 255, &S::printAlarmColor),
             Int("Settings", "REFRESHTIMECAROUSEL", 30, &S::refreshTimeCarousel, Rule::SecondsFromMs, 101, 2),
             Int("Settings", "REMINDPAGESEC", 10, &S::remindPageSec),
             // A limit of no time would log each login out at the next tick.
             Int("Settings", "MAXSESSIONIDLETIMEOUT", 3600, &S::maxSessionIdleTimeout, Rule::PositiveOrDefault),
             Int("Settings", "SHOWCHANNELTOOLTIPS", 1, &S::showChannelTooltips),
             Int("Settings", "SHOWDOWNLOADSTATUS", 1, &S::showDownloadStatus),
             Int("Settings", "USECHECKYOQMEKT", 1, &S::useCheckYoqMekt),
             Int("Settings", "USEEXTRAICONBUTTON", 0, &S::useExtraIconButton),
             Int("Settings", "USEMPCEASPANEL", 0, &S::useMpcEasPanel),
             Int("Settings", "USEPASSWORDEXTRAICON", 0, &S::usePasswordExtraIcon),
             Int("Settings", "USEALTLANGUAGE", 0, &S::useAltLanguage),
             Int("Settings", "USESCREENSAVER", 0, &S::useScreenSaver),
             Int("Settings", "ENHANCEMIMICVIEW", 1, &S::enhanceMimicView),
             Int("Settings", "MININMUMENHANCEPIXELS", 0, &S::minimumEnhancePixels),
             Int("Settings", "USEMIMICCOLORTABLEDIMMING", 0, &S::useMimicColorTableDimming),
             Int("Settings", "USEMIMICTIMERRESTART", 0, &S::useMimicTimerRestart),
             Int("Settings", "USEKEYASSIGNALWAYS", 0, &S::useKeyAssignAlways),
             Int("Settings", "SYSTEMSHUTDOWNCHANNEL", 0, &S::systemShutdownChannel),
             Int("Settings", "CHECKMOUSEMOVECHANNEL", 0, &S::checkMouseMoveChannel),
             Int("Settings", "STARTSTOPLOGCHANNEL", 0, &S::startStopLogChannel),
             Int("Settings", "ZENTAVIALAPPLICATIONNUMBER", 0, &S::zentavialApplicationNumber),
             Int("Settings", "ACTIVATEMIMICNRCHANNEL", 0, &S::activateMimicNrChannel),
             Int("Settings", "ACTIVATEMIMICSTATUSCHANNEL", 0, &S::activateMimicStatusChannel),
             Int("Settings", "MINIMUMREACTIVATEMIMCINMS", 15000, &S::minimumReactivateMimicMs),
         }) {
        // row is a copy made by the loop, since the elements of an initializer list are const, and
        // so it can be moved from.
        rows.push_back(std::move(row));
    }
    // A number above 0 in one of these six is enough for UsesPanelPc to give true.
    AddList(rows, "Settings",
            {{"PPC_SET_DIMMING_CHANNEL", 0},
             {"PPC_SET_HORN_OUTPUT_CHANNEL", 0},
             {"PPC_GET_DIMMING_CHANNEL", 0},
             {"PPC_GET_HORN_OUTPUT_CHANNEL", 0},
             {"PPC_GET_DIGITAL_INPUT_ONE_CHANNEL", 0},
             {"PPC_GET_DIGITAL_INPUT_TWO_CHANNEL", 0}},
            &S::ppcChannels);
    // The two password periods switch to milliseconds at 1000, unlike the carousel: 999 stays 999
    // seconds, while 1000 becomes 1 and is then raised to the minimum of 2.
    for (Row row : {
             Int("Settings", "SERVER_IP_CFG_CHANNEL_ONE", 0, &S::serverIpCfgChannelOne),
             Int("Settings", "SERVER_IP_CFG_CHANNEL_TWO", 0, &S::serverIpCfgChannelTwo),
             Text("Settings", "DEFAULTDIRFILESELECT", "", &S::defaultDirFileSelect),
             Int("Settings", "ENABLEMIMICFOLDERSYNC", 1, &S::enableMimicFolderSync),
             Int("Settings", "ENABLEMIMICFOLDERSYNCLOG", 0, &S::enableMimicFolderSyncLog),

             Int("Permissions", "ACCEPTUNATTENDED", 0, &S::acceptUnattended),
             Int("Permissions", "ACKCHANNEL", 0, &S::ackChannel),
             Int("Permissions", "ALLOWACK", 1, &S::allowAck),
             Int("Permissions", "DISABLEACKLEFTCLICK", 0, &S::disableAckLeftClick),
             Int("Permissions", "DISABLEACKMOUSEMENU", 0, &S::disableAckMouseMenu),
             Int("Permissions", "ALLOWCONFIG", 1, &S::allowConfig),
             Int("Permissions", "ALLOWYOQFULLCONFIGFROMCHANNELPAGE", 0, &S::allowYoqFullConfigFromChannelPage),
             Int("Permissions", "ALLOWEDITOR", 1, &S::allowEditor),
             Int("Permissions", "USEPRIMARYSCREENFORCONFIG", 1, &S::usePrimaryScreenForConfig),
             Int("Permissions", "ALLOWDEMANDLOG", 0, &S::allowDemandLog),
             Int("Permissions", "ALLOWPRINT", 0, &S::allowPrint),
             Int("Permissions", "ALLOWPRINTBUFFERCLEAR", 0, &S::allowPrintBufferClear),
             Int("Permissions", "ALLOWCALL", 0, &S::allowCall),
             Int("Permissions", "ALLOWSELECTION", 0, &S::allowSelection),
             Int("Permissions", "ALLOWSKIPCHANNEL", 0, &S::allowSkipChannel),
             Int("Permissions", "REFRESHTIMEPASSWORDACK", 10, &S::refreshTimePasswordAck, Rule::SecondsFromMs, 1000, 2),
             Int("Permissions", "REFRESHTIMECHANGESETUPCHANNEL", 10, &S::refreshTimeChangeSetupChannel,
                 Rule::SecondsFromMs, 1000, 2),
             Int("Permissions", "CALLFROM", 0, &S::callFrom, Rule::CallFrom),
             Int("Permissions", "ALLOWCONTREAS", 0, &S::allowContReas),
             Int("Permissions", "ALLOWSETATT", 0, &S::allowSetAtt),
             Int("Permissions", "CHANGECONFIGCHANNEL", 0, &S::changeConfigChannel),
             Int("Permissions", "CONFIGCHANNEL", 0, &S::configChannel),
             Int("Permissions", "EDITORCHANNEL", 0, &S::editorChannel),
             Int("Permissions", "RESETKUBCHANNEL", 0, &S::resetKubChannel),
             Int("Permissions", "LEVEL_EAS", 100, &S::levelEas),
             Int("Permissions", "ALLOWSELFUNCTION_EAS", 2, &S::allowSelFunctionEas),
             Int("Permissions", "OPERATELOCALHORN", 0, &S::operateLocalHorn),
             Int("Permissions", "PASSWORDACKNOWLEDGE", 0, &S::passwordAcknowledge),
             Int("Permissions", "RESETATTENDED", 0, &S::resetAttended),
             Int("Permissions", "RESETATTENDEDSTOPHORN", 1, &S::resetAttendedStopHorn),
             Int("Permissions", "RESETKUB", 0, &S::resetKub),
         }) {
        rows.push_back(std::move(row));
    }
    // Horn flags and their lock channels alternate; the channel keys are
    // spelt as stored INI files hold them.
    const char* hornChannels[] = {"STOPHORNONECHANNEL", "STOPHORNTWOCHANNEL", "STOPHORN3CHANNEL", "STOPHORN4CHANNEL"};
    // Each pass fills the same index in both lists: for i = 2, RESETGLOBALHORN3 and
    // STOPHORN3CHANNEL go to element 2. StationPermissions relies on this when it takes a horn's
    // flag and lock channel at one index.
    for (std::size_t i = 0; i < 4; ++i) {
        rows.push_back(ListItem("Permissions", "RESETGLOBALHORN" + std::to_string(i + 1), 0, &S::resetGlobalHorn, i));
        rows.push_back(ListItem("Permissions", hornChannels[i], 0, &S::stopHornChannel, i));
    }
    for (Row row : {
             Text("Permissions", "WAVEFILE", "", &S::waveFile),
             Text("Permissions", "WAVEFILEBACKLIGHTOFF", "", &S::waveFileBacklightOff),
             Text("Permissions", "WAVEFILEBACKLIGHTON", "", &S::waveFileBacklightOn),

             Int("Startup", "DELAYEDSTART", 0, &S::delayedStart),
             Int("Startup", "ITEM", 0, &S::startItem),
             Text("Startup", "PAGE", "ALARMPAGE", &S::startPage),
             Text("Startup", "APPLICATIONTITLE", "", &S::applicationTitle),
         }) {
        rows.push_back(std::move(row));
    }
    // All of these default to 1, so an INI without the keys switches every entry on.
    // GENPAGEMENUEXIT is the last one, element 15.
    AddList(rows, "GeneralPage",
            {{"GENPAGEMENUSKIPORINHIBBITPAGE", 1},
             {"GENSUBPAGEMENUSKIPPAGE", 1},
             {"GENSUBPAGEMENUINHIBBITPAGE", 1},
             {"GENSUBPAGEMENUACTIVEINHIBBITPAGE", 1},
             {"GENSUBPAGEMENUUNAVAILABLEPAGE", 1},
             {"GENSUBPAGEMENULASTALARMPAGE", 1},
             {"GENSUBPAGEMENULASTSENSORFAILPAGE", 1},
             {"GENSUBPAGEMENUREPORTNOALARMPAGE", 1},
             {"GENSUBPAGEMENUREPORTNOSENSORFAILPAGE", 1},
             {"GENPAGEMENUCAROUSELON", 1},
             {"GENPAGEMENUDIMMING", 1},
             {"GENPAGEMENUWRS", 1},
             {"GENPAGEMENUDISPLAYCONTENTSLOGFILE", 1},
             {"GENPAGEMENUDISPLAYTIME", 1},
             {"GENPAGEMENUUSEALTLANGUAGE", 1},
             {"GENPAGEMENUEXIT", 1}},
            &S::generalPageMenu);

    // The only row given a phase of its own here. Load passes over it, and forceCursorOnStart
    // keeps its initial value until LoadSecondPhase runs.
    Row cursor = Int("Settings", "FORCECURSORONSTART", 1, &S::forceCursorOnStart);
    cursor.phase = 2;
    rows.push_back(std::move(cursor));
    return rows;
}

// Cuts blanks and line ends from both ends and leaves those inside alone: " ALL \r\n" becomes
// "ALL". Text of blanks only is emptied by the first loop, after which start stays 0 and the
// result is empty.
std::string TrimBlanks(std::string text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

} // namespace

const std::vector<StationSettings::Row>& StationSettings::Catalogue()
{
    // Built at the first call and kept, so later calls share one table. The language makes sure
    // that it is built once even when two threads arrive together.
    static const std::vector<Row> rows = BuildCatalogue();
    return rows;
}

// An empty name and "none" in whatever case both mean that there is no cluster. Load and
// ReadAgainWhatWasNotRead derive clusterFlag from this.
bool StationSettings::IsClusterName(std::string_view name)
{
    return !name.empty() && !AsciiText::EqualsNoCase(name, "none");
}

bool StationSettings::UsesPanelPc() const
{
    return std::any_of(ppcChannels.begin(), ppcChannels.end(), [](int channel) { return channel > 0; });
}

void StationSettings::Load(StationIni& ini)
{
    LoadPhase(ini, 1);
    // Must follow the phase that reads CLUSTERNAME. If that key could not be read, the flag is
    // worked out from the name the member already had.
    clusterFlag = IsClusterName(clusterName) ? 1 : 0;
    ReadGlobalHornMask(ini);
}

// Reads a key that has no row in the catalogue, because its default and masking fit none of the
// rules. It keeps unreadKeys itself, in the same way as LoadRow: a failure adds the key and leaves
// globalHornMask as it was, a success removes it.
void StationSettings::ReadGlobalHornMask(StationIni& ini)
{
    std::string horns;
    if (!ini.GetProfileString("Settings", "GLOBALHORNMASK", "", false).Into(horns)) {
        unreadKeys.insert(KeyName("Settings", "GLOBALHORNMASK"));
        return;
    }
    unreadKeys.erase(KeyName("Settings", "GLOBALHORNMASK"));
    // An absent or empty value selects all horns. Otherwise the mask operation applies to the
    // number alone, as & binds tighter than the conditional, and drops bits that belong to no
    // horn.
    globalHornMask = horns.empty() ? kAllGlobalHorns : StationIni::ToInt32(horns) & kAllGlobalHorns;
}

void StationSettings::ReadAgainWhatWasNotRead(StationIni& ini)
{
    if (unreadKeys.empty())
        return;
    // Copied because LoadRow adds to and removes from unreadKeys during the loop. The copy fixes
    // which keys this pass tries, and still tells after the loop whether the horn mask was among
    // them.
    const std::set<std::string> unread = unreadKeys;
    // Held in a named object so that it lasts to the end of the function; a temporary would be
    // gone before the first row.
    const IniFile::Batch batch = ini.HoldWrites();
    // In the catalogue's order: a rule may take a member read before it.
    for (const Row& row : Catalogue()) {
        if (unread.contains(KeyName(row.section, row.key)))
            LoadRow(ini, row);
    }
    // Worked out again because CLUSTERNAME may be one of the keys that have just been read.
    clusterFlag = IsClusterName(clusterName) ? 1 : 0;
    if (unread.contains(KeyName("Settings", "GLOBALHORNMASK")))
        ReadGlobalHornMask(ini);
}

// Gives the name under which a key is listed in unreadKeys. Upper case makes spelling differences
// irrelevant: "Settings" and "ReturnReplayDlgX" give "SETTINGS/RETURNREPLAYDLGX". Entries are
// added, removed and looked up through this method, so they match.
std::string StationSettings::KeyName(std::string_view section, std::string_view key)
{
    std::string name = std::string(section) + "/" + std::string(key);
    std::transform(name.begin(), name.end(), name.begin(), AsciiText::ToUpper);
    return name;
}

// Sets neither clusterFlag nor the horn mask, as both come from the keys that Load reads.
void StationSettings::LoadSecondPhase(StationIni& ini) { LoadPhase(ini, 2); }

// Loads the rows of one phase in catalogue order and skips the others without reading or writing
// their keys.
void StationSettings::LoadPhase(StationIni& ini, int phase)
{
    const IniFile::Batch batch = ini.HoldWrites();
    for (const Row& row : Catalogue()) {
        if (row.phase == phase)
            LoadRow(ini, row);
    }
}

void StationSettings::LoadRow(StationIni& ini, const Row& row)
{
    // The row is passed over entirely: the key is not read, not written back and not listed as
    // unread, and the member keeps its value. This needs independentServersLogin to be loaded
    // already.
    if (row.rule == Rule::IndependentServersOnly && independentServersLogin == 0)
        return;

    // A key the file could not give leaves its member as it was: nothing is
    // written back over it, and no rule runs on a value not read.
    const std::string name = KeyName(row.section, row.key);
    if (row.kind == Kind::Text) {
        std::string value;
        if (!ini.GetProfileString(row.section, row.key, row.textDefault, true).Into(value)) {
            unreadKeys.insert(name);
            return;
        }
        // Removed on success, so that a key which failed earlier is not tried a third time.
        unreadKeys.erase(name);
        // This is for a key that is present but empty. With CFGICONICON left blank the member gets
        // "Icons\osk.ico", and the file is changed to match.
        if (row.rule == Rule::EmptyUsesDefault && value.empty()) {
            value = row.textDefault;
            ini.WriteProfileRaw(row.section, row.key, value);
        } else if (row.rule == Rule::Trim) {
            value = TrimBlanks(std::move(value));
        }
        // The colour rows have no member; for them the reading above was all that was wanted.
        if (row.textMember)
            this->*row.textMember = std::move(value);
        return;
    }

    int read = 0;
    if (!ini.GetProfileInt(row.section, row.key, row.intDefault).Into(read)) {
        unreadKeys.insert(name);
        return;
    }
    unreadKeys.erase(name);
    // Widened to 64 bits for the rules below: adding 500 to a number near the top of the int range
    // would overflow an int.
    std::int64_t value = read;
    switch (row.rule) {
    case Rule::Clamp:
        // Only the member is limited, the file keeps its number: REFRESHTIME=50 gives 100 here and
        // still reads 50 in the INI.
        value = std::clamp<std::int64_t>(value, row.min, row.max);
        break;
    case Rule::ClampWriteBack: {
        const std::int64_t clamped = std::clamp<std::int64_t>(value, row.min, row.max);
        // Here the file is corrected too, but written only on a difference: PINGTRIES=1 gives 2
        // and is stored as 2, while 20 causes no write.
        if (clamped != value)
            ini.WriteProfileInt(row.section, row.key, clamped);
        value = clamped;
        break;
    }
    case Rule::SecondsFromMs:
        // Accepts both units and rounds to the nearest second. With min 1000 and max 2, 10000
        // becomes 10, 1499 becomes 1 and is raised to 2, 600 is taken as 600 seconds, and 0 or
        // less ends as 2. max is a lower limit in this rule.
        if (value >= row.min)
            value = (value + 500) / 1000;
        value = std::max<std::int64_t>(value, row.max);
        break;
    case Rule::FullScreenBarOption:
        // The stored bar options count only when the bars are in use and have no timer. With a
        // timer the bars start hidden, since StationServices takes its first bar flags from these
        // members.
        if (useButtomBarsOnFsm == 0 || useButtomBarsOnFsmTimer != 0)
            value = 0;
        break;
    case Rule::PositiveOrDefault:
        // Replaces 0 and negative numbers by the row's default: MAXSESSIONIDLETIMEOUT=0 gives
        // 3600. The file is left as it is.
        if (value <= 0)
            value = row.intDefault;
        break;
    case Rule::CallFrom:
        // A stored number of 8 or more becomes 0, so 8 can only come from the second test, which
        // is why that test has to be last. CALLFROM=9 with calls allowed and no EAS panel gives 0;
        // CALLFROM=3 with ALLOWCALL=0 gives 8.
        if (value >= 8)
            value = 0;
        if (useMpcEasPanel != 0 || allowCall == 0)
            value = 8;
        break;
    // Reached by rows without a rule and by the independent-server channels, whose condition was
    // tested at the top; the number is stored as read.
    default:
        break;
    }
    // A row names either a plain member or a list element. at() checks the index, so a list
    // shorter than the catalogue expects throws and is not written past its end.
    if (row.intMember)
        this->*row.intMember = static_cast<int>(value);
    else if (row.listMember)
        (this->*row.listMember).at(row.listIndex) = static_cast<int>(value);
}
