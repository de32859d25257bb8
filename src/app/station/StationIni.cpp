/*
 * Reads and writes one screen's station INI through IniFile, and holds the table of default
 * sections for a new station. The typed getters go through GetProfileString, the one place that
 * decides between the stored text, the default and an unreadable answer. Integers travel as
 * decimal text and are narrowed in ToInt32. Steps that may write many keys open a batch first, so
 * that the file is replaced once. Only WriteProfileIntAllScreens touches the files of the other
 * screens.
 */
#include "app/station/StationIni.h"
#include "SystemUtilities/AsciiText.h"
#include "SystemUtilities/CQORLog.h"
#include "platform/Utf.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// One section of the default table: the name goes to IniFile without brackets, and each line is a
// complete "KEY=value" text written as it stands.
struct DefaultSection {
    // Points at a string literal, so nothing has to be freed.
    const char* name;
    std::vector<std::string> lines;
};

// Appends prefix1=value up to prefixN=value, counting from 1 without leading zeros: "BUTTON_" with
// 12 gives BUTTON_1=0 to BUTTON_12=0. The CLIENT keys need two digits and are therefore built
// separately.
void AddNumbered(std::vector<std::string>& lines, const char* prefix, int count, const char* value = "0")
{
    for (int i = 1; i <= count; ++i)
        lines.push_back(std::string(prefix) + std::to_string(i) + "=" + value);
}

// The blocks a new station starts with, in the order they are written; the
// key names are those every reader uses, odd spellings included.
const std::vector<DefaultSection>& DefaultSections()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. A key added here reaches only a file whose section is absent or empty; in a filled
    // section it appears when a getter writes its default back.
    static const std::vector<DefaultSection> sections = [] {
        std::vector<DefaultSection> result;

        result.push_back({"Permissions", {"ACCEPTUNATTENDED=0", "ALLOWACK=1",         "ALLOWCALL=0",
                                          "ALLOWCONFIG=1",      "ALLOWCONTREAS=0",    "ALLOWDEMANDLOG=0",
                                          "ALLOWEDITOR=1",      "ALLOWPRINT=0",       "ALLOWPRINTBUFFERCLEAR=0",
                                          "ALLOWSELECTION=0",   "ALLOWSETATT=0",      "CALLFROM=0",
                                          "LEVEL_EAS=100",      "OPERATELOCALHORN=0", "PASSWORDACKNOWLEDGE=0",
                                          "RESETATTENDED=0",    "RESETKUB=0",         "RESETGLOBALHORN1=0",
                                          "RESETGLOBALHORN2=0", "WAVEFILE="}});

        // Both "none" and an empty address count as not set in IsAddressSet, so neither the
        // servers nor the clients below start out with a usable address.
        std::vector<std::string> server
            = {"MAINSERVER_IP=none",         "MAINSERVER_NAME=SERVER_1", "BACKUPSERVER_IP=none",
               "BACKUPSERVER_NAME=SERVER_2", "PING_TIMEOUT=500",         "DCOM_TIMEOUT=2000"};
        // The count and the two-digit form must match FindClientEntry, which looks up the same
        // keys: i = 7 gives CLIENT07_IP and CLIENT07_NAME.
        for (int i = 1; i <= 32; ++i) {
            char prefix[16];
            std::snprintf(prefix, sizeof(prefix), "CLIENT%02d", i);
            server.push_back(std::string(prefix) + "_IP=");
            server.push_back(std::string(prefix) + "_NAME=");
        }
        result.push_back({"ServerConnection", std::move(server)});

        result.push_back({"Settings",
                          {"CFGICONAPP=osk.exe",
                           "CFGICONICON=Icons\\osk.ico",
                           "CFGICONTITLE=On-Screen Keyboard",
                           "CHANGESYSCOLORS=1",
                           "CHANGEDIMMINGINIMULTIPLECLIENT=0",
                           "CHECKMOUSEMOVECHANNEL=0",
                           "CLEARBUFFERPRINTERNR=0",
                           "CLUSTERNAME=",
                           "COREAFFINITY=ALL",
                           "DAWNRGB=-60,-60,-60,0",
                           "DAYRGB=0,0,0,0",
                           "DEFAULTCOLORSCHEMA=1",
                           "DEFDAWNRGB=-60,-60,-60,0",
                           "DEFDAYRGB=0,0,0,0",
                           "DEFDUSKRGB=-40,-40,-40,0",
                           "DEFNIGHTRGB=-80,-90,-90,0",
                           "DIMMING=1",
                           "DISPLAYTAGNAMECHANNELNRMODE=0",
                           "DLOGPRINTERNR=0",
                           "DUSKRGB=-40,-40,-40,0",
                           "ENABLEALARMPOPUP=0",
                           "EXITONFKEY=1",
                           "EXTDAYRGB=0,0,0,0",
                           "EXTDUSKRGB=-60,-60,-60,0",
                           "EXTINVDUSKRGB=-60,-60,-60,0",
                           "EXTINVNIGHTRGB=-80,-90,-90,0",
                           "EXTNIGHTRGB=-80,-90,-90,0",
                           "EXTTWILIGHTRGB=-40,-40,-40,0",
                           "FIXTRENDGROUPS=",
                           "FIXTRENDSCREFRESHTIME=0",
                           "MIMICREFRESHTIME=500",
                           "NIGHTRGB=-80,-90,-90,0",
                           "PICKACTIONSINGLECLICK=0",
                           "PICKACTIONTIMERSEC=30",
                           "PINGTRIES=20",
                           "PPC_SET_DIMMING_CHANNEL=0",
                           "PPC_SET_HORN_OUTPUT_CHANNEL=0",
                           "PPC_GET_DIMMING_CHANNEL=0",
                           "PPC_GET_HORN_OUTPUT_CHANNEL=0",
                           "PPC_GET_DIGITAL_INPUT_ONE_CHANNEL=0",
                           "PPC_GET_DIGITAL_INPUT_TWO_CHANNEL=0",
                           "PRINTBACKGROUND=0",
                           "PRINTLALARMCOLOR=255",
                           "PRINTNEWALARMBOLD=0",
                           "PRINTNEWALARMCOLOR=0",
                           "REFRESHTIMECAROUSEL=30",
                           "REFRESHTIMEPASSWORDACK=10",
                           "REMINDPAGESEC=10",
                           "SHOWCHANNELTOOLTIPS=1",
                           "SHOWDOWNLOADSTATUS=1",
                           "SYSTEMSHUTDOWNCHANNEL=0",
                           "TIMESYNC=1",
                           "TIMEZSYNC=1",
                           "USEALTLANGUAGE=0",
                           "USEEXTRAICONBUTTON=0",
                           "USEMIMICTIMERRESTART=0",
                           "USEPICKACTIONTIMER=0",
                           "USESCREENSAVER=0",
                           "USERACTIONZENTAVIALONLY=0"}});

        result.push_back({"Startup", {"DELAYEDSTART=0", "ITEM=0", "PAGE=ALARMPAGE"}});

        std::vector<std::string> joystick = {"USEJOYSTICK=0",        "X-AXIS_CHANNEL=0",     "Y-AXIS_CHANNEL=0",
                                             "Z-AXIS_CHANNEL=0",     "X-ROTATION_CHANNEL=0", "Y-ROTATION_CHANNEL=0",
                                             "Z-ROTATION_CHANNEL=0", "SLIDER_1_CHANNEL=0",   "SLIDER_2_CHANNEL=0"};
        AddNumbered(joystick, "BUTTON_", 12);
        result.push_back({"Joystick", std::move(joystick)});

        result.push_back(
            {"GeneralPage",
             {"GENPAGEMENUSKIPORINHIBBITPAGE=1", "GENSUBPAGEMENUSKIPPAGE=1", "GENSUBPAGEMENUINHIBBITPAGE=1",
              "GENSUBPAGEMENUACTIVEINHIBBITPAGE=1", "GENPAGEMENUCAROUSELON=1", "GENPAGEMENUDIMMING=1",
              "GENPAGEMENUWRS=1", "GENPAGEMENUDISPLAYCONTENTSLOGFILE=1", "GENPAGEMENUDISPLAYTIME=1",
              "GENPAGEMENUUSEALTLANGUAGE=1", "GENPAGEMENUEXIT=1"}});

        std::vector<std::string> keyboard
            = {"USEDPKEYBOARD=0",      "X-AXIS_CHANNEL=0",    "Y-AXIS_CHANNEL=0",     "Z-AXIS_CHANNEL=0",
               "DIAGNOSTIC_CHANNEL=0", "DIMMING_CHANNEL=0",   "BUZZER_CHANNEL=0",     "HW_INPUT1_CHANNEL=0",
               "HW_INPUT2_CHANNEL=0",  "HW_INPUT3_CHANNEL=0", "HW_OUTPUT1_CHANNEL=0", "HW_OUTPUT2_CHANNEL=0"};
        // The three runs differ in length: 17 buttons, 17 set values, but only 10 LEDs.
        AddNumbered(keyboard, "BUTTON_", 17);
        AddNumbered(keyboard, "BUTTON_SETVALUE_", 17);
        AddNumbered(keyboard, "BUTTON_LED_", 10);
        // These follow the numbered keys because the order of the vector is the order of the lines
        // in the file.
        for (const char* line : {"CALIBRATE_X1=62", "CALIBRATE_X2=148", "CALIBRATE_Y1=65", "CALIBRATE_Y2=152",
                                 "CALIBRATE_Z1=37", "CALIBRATE_Z2=173", "NULL_POSITION_X=110", "NULL_POSITION_Y=107",
                                 "NULL_POSITION_Z=108", "DEAD_BAND=5", "LIFECHECK_CHANNEL=0"}) {
            keyboard.emplace_back(line);
        }
        result.push_back({"DPKeyboard", std::move(keyboard)});

        // Each block ends with an empty line so written sections stand apart.
        for (DefaultSection& section : result)
            section.lines.emplace_back();
        return result;
    }();
    return sections;
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here. _ini
// comes first and uses both parameters before they are moved from; _fileName and _clientName come
// last and must use the member _computerName, since the parameter has been emptied by then. Moving
// these fields in the header would break that.
StationIni::StationIni(std::filesystem::path iniFolder, std::string computerName, int screenNumber, const IniFileIo& io)
    : _ini(iniFolder / FileNameFor(computerName, screenNumber), io)
    , _iniFolder(std::move(iniFolder))
    , _computerName(std::move(computerName))
    , _screenNumber(screenNumber)
    , _fileName(FileNameFor(_computerName, screenNumber))
    , _clientName(ClientNameFor(_computerName, screenNumber))
{}

// Screen 1 has no digit in its file name, and a number outside 1 to 3 falls back to that same
// file.
std::string StationIni::FileNameFor(std::string_view computerName, int screenNumber)
{
    std::string name(computerName);
    switch (screenNumber) {
    case 2:
        return name + "_ZENTAVIAL2.INI";
    case 3:
        return name + "_ZENTAVIAL3.INI";
    default:
        return name + "_ZENTAVIAL.INI";
    }
}

std::string StationIni::ClientNameFor(std::string_view computerName, int screenNumber)
{
    // Uses the same fallback as FileNameFor, so file and client name agree on the screen: 0 or 7
    // gives "/SCREEN1".
    const int screen = (screenNumber == 2 || screenNumber == 3) ? screenNumber : 1;
    return std::string(computerName) + "/SCREEN" + std::to_string(screen);
}

bool StationIni::WriteDefaultIniSections()
{
    // The batch must stay a named local: it holds the section writes until the function returns,
    // while an unnamed one would end on this line.
    const IniFile::Batch batch = HoldWrites();
    // The second Exists covers a file that appeared between the first check and CreateNew, for
    // example from another instance; creation then fails although the file is there, and the
    // defaults can still be filled in.
    if (!_ini.Exists() && !_ini.CreateNew({"INI File ZENTAVIAL: " + _computerName, ""}) && !_ini.Exists()) {
        return false;
    }
    for (const DefaultSection& section : DefaultSections()) {
        // A section that could not be read is not written over.
        const IniValue<std::vector<IniFile::Entry>> entries = _ini.ReadSection(section.name);
        // Read comes first because an unreadable result has no entries to look at. One existing
        // key is enough to leave the whole section alone, so the station's own values are never
        // replaced by defaults.
        if (entries.Read() && entries->empty())
            _ini.WriteSection(section.name, section.lines);
    }
    return true;
}

// Ends in one of three ways: a key that is found gives its text, an absent key gives the default,
// and a failed read gives an unreadable result. The outcome of writing the default back is not
// reported; the caller gets the default either way.
IniValue<std::string> StationIni::GetProfileString(std::string_view section, std::string_view key,
                                                   std::string_view defaultValue, bool writeBack)
{
    const IniRead read = _ini.Find(section, key);
    // Only the returned copy is cut; the file keeps the full text. The limit counts UTF-16 units,
    // not bytes, so 254 two-byte letters, 508 bytes of UTF-8, still come back whole.
    if (read.IsValue())
        return IniValue<std::string>(std::string(platform::CutUtf8ToUtf16Units(read.Text(), kMaxValueLength)));
    // Only a key that is not there takes the default into the file: a file
    // that could not be read keeps what it holds.
    if (read.IsAbsent() && writeBack)
        _ini.WriteString(section, key, defaultValue);
    // Reached for absent and unreadable keys alike; Or puts the default in place of the absent one
    // only. The default is not cut to kMaxValueLength.
    return read.Or(defaultValue);
}

IniValue<std::string> StationIni::GetProfileStringDefault(std::string_view section, std::string_view key,
                                                          std::string defaultValue, bool writeBack)
{
    // The result holds its own string, so it outlives the by-value default that is passed on here
    // as a view.
    return GetProfileString(section, key, defaultValue, writeBack);
}

int StationIni::ToInt32(std::string_view text)
{
    // Going through the unsigned type keeps the low 32 bits instead of clamping: "4294967297"
    // becomes 1 and "4294967295" becomes -1.
    return static_cast<int>(static_cast<std::uint32_t>(IniFile::ParseInt64(text)));
}

IniValue<int> StationIni::GetProfileInt(std::string_view section, std::string_view key, std::int64_t defaultValue)
{
    // The default takes the same path through text as a stored value, so both are narrowed alike:
    // a default of 4294967295 is written to the file in full but returned as -1. Map converts only
    // a value that was read and passes an unreadable result on.
    return GetProfileString(section, key, IniFile::FormatInt64(defaultValue), true).Map(&StationIni::ToInt32);
}

IniValue<int> StationIni::GetProfileIntNoWrite(std::string_view section, std::string_view key)
{
    return GetProfileString(section, key, "", false).Map(&StationIni::ToInt32);
}

bool StationIni::WriteProfileInt(std::string_view section, std::string_view key, std::int64_t value)
{
    // Writes all 64 bits; narrowing happens only on reading, so a value beyond 32 bits does not
    // come back unchanged through GetProfileInt.
    return _ini.WriteInt64(section, key, value);
}

bool StationIni::WriteProfileStringValue(std::string_view section, std::string_view key, std::string_view value)
{
    return WriteProfileRaw(section, key, value);
}

bool StationIni::WriteProfileRaw(std::string_view section, std::string_view key, std::string_view value)
{
    return _ini.WriteString(section, key, value);
}

bool StationIni::DeleteProfileKey(std::string_view section, std::string_view key)
{
    return _ini.DeleteKey(section, key);
}

bool StationIni::WriteProfileIntAllScreens(std::string_view section, std::string_view key, std::int64_t value,
                                           bool enabled)
{
    // Being switched off counts as success, so a false result always means that a write failed.
    if (!enabled)
        return true;
    // A failure is remembered but does not stop the loop, so the remaining screen still gets the
    // value.
    bool all = true;
    for (int screen = 1; screen <= 3; ++screen) {
        // The caller writes its own screen through _ini; a second IniFile on that path would
        // bypass any batch held there.
        if (screen == _screenNumber)
            continue;
        const std::filesystem::path path = _iniFolder / FileNameFor(_computerName, screen);
        // A temporary IniFile for each path: a batch from HoldWrites belongs to _ini and does not
        // delay these writes.
        if (!IniFile(path).WriteInt64(section, key, value)) {
            CQORLog::AddLog("The station INI of another screen could not be written: " + path.string() + " "
                                + std::string(section) + "/" + std::string(key),
                            CQORLog::kReportError, "StationIni::WriteProfileIntAllScreens",
                            static_cast<int32_t>(value));
            all = false;
        }
    }
    return all;
}

IniValue<StationIni::ServerEntry> StationIni::ReadServerEntry(std::string_view prefix)
{
    // Covers the two keys that may be written back below, so a missing pair costs one replacement
    // of the file.
    const IniFile::Batch batch = HoldWrites();
    ServerEntry entry;
    // Both keys are read before either is checked, so each one that is absent gets its empty
    // default even when the other cannot be read.
    const IniValue<std::string> address = GetProfileString("ServerConnection", std::string(prefix) + "_IP", "", true);
    const IniValue<std::string> name = GetProfileString("ServerConnection", std::string(prefix) + "_NAME", "", true);
    // Into copies the text out and reports failure; half an entry is never returned, since a name
    // without its address would look like a server that is not configured.
    if (!address.Into(entry.address) || !name.Into(entry.name))
        return IniValue<ServerEntry>::Unreadable();
    return IniValue<ServerEntry>(std::move(entry));
}

void StationIni::WriteServerEntry(std::string_view prefix, std::string_view name, std::string_view address)
{
    // Keeps address and name together in one replacement of the file. The results of the two
    // writes are not passed on.
    const IniFile::Batch batch = HoldWrites();
    WriteProfileRaw("ServerConnection", std::string(prefix) + "_IP", address);
    WriteProfileRaw("ServerConnection", std::string(prefix) + "_NAME", name);
}

bool StationIni::IsAddressSet(std::string_view address)
{
    // "None" and "NONE" count as unset too. The text is not checked for being a well-formed
    // address.
    return !address.empty() && !AsciiText::EqualsNoCase(address, "none");
}

// Walks CLIENT01 to CLIENT32 and keeps the first match. Without a match the result is still
// readable, with found false, which callers must tell apart from unreadable.
IniValue<StationIni::ClientEntry> StationIni::FindClientEntry()
{
    ClientEntry result;
    // Up to 64 absent keys may be written back during the loop; this outer batch spans them all.
    const IniFile::Batch batch = HoldWrites();
    // Does not stop at the match: reading the later entries also writes their absent keys into the
    // file.
    for (int i = 1; i <= 32; ++i) {
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "CLIENT%02d", i);
        const IniValue<ServerEntry> entry = ReadServerEntry(prefix);
        // An entry not read might be this computer's: no later one stands for it.
        if (!entry.Read() && !result.found)
            return IniValue<ClientEntry>::Unreadable();
        // found is tested first for two reasons: it keeps a later duplicate from replacing the
        // first match, and it keeps entry from being dereferenced when it could not be read, which
        // the check above lets through once a match exists.
        if (!result.found && IsAddressSet(entry->address) && AsciiText::EqualsNoCase(entry->name, _computerName)) {
            result.found = true;
            result.name = entry->name;
            result.address = entry->address;
        }
    }
    return IniValue<ClientEntry>(std::move(result));
}
