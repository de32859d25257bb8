/*
 * Answers what the drawings ask of their host application by passing each request to the service
 * that handles it: the server connection, the main frame, the EAS state, the permissions and
 * others. These services are reached through _started; without it, methods fall back to a default,
 * a failure code or no action. Helpers for acknowledges, time values, channel writes and list
 * reads are built per call from the services present at that moment. ShellLifecycle runs start-up
 * and exit, while this class keeps the state that outlasts a call, such as local groups, locked
 * channels and the lazily built collectors.
 */
#include "app/CZentavialApp.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "Mimics/DrawingD2D/WindowsBindings/LocalRetainServices.h"
#include "Mimics/DrawingD2D/WindowsBindings/SymbolCollector.h"
#include "Mimics/DrawingD2D/WindowsBindings/VariableManager.h"
#include "SystemUtilities/CQORLog.h"
#include "app/ShellLifecycle.h"
#include "app/desktop/IMainFrame.h"
#include "app/host/ChannelValueWrites.h"
#include "app/host/HostAcknowledge.h"
#include "app/host/HostAuthentication.h"
#include "app/host/HostGroupLogging.h"
#include "app/host/HostListReads.h"
#include "app/host/HostTimeValues.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/ChildPrograms.h"
#include "app/servers/EasState.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/AppFolders.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/IColorSchemeStore.h"
#include "app/station/IStationAddress.h"
#include "app/station/LanguageSettings.h"
#include "app/station/SchemeIndex.h"
#include "app/station/StationMachineServices.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "app/system/IRemovableDrives.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelRecords.h"
#include "connection/TimeRecords.h"
#include "connection/VariableRecords.h"
#include "platform/FatalErrorReporter.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// ERROR_INVALID_STATE as an HRESULT: the IO-server client does not exist yet.
constexpr HRESULT kNoServerClient = static_cast<HRESULT>(0x80070000u | ERROR_INVALID_STATE);
constexpr uint16_t kAcknowledgeAllAlarms = 0xFFFF;
constexpr uint16_t kDeadManAcknowledgeMask = 0;
constexpr int32_t kCaptionFirstDeadMan = EasState::kCaptionResetKub;
constexpr int32_t kCaptionSecondDeadMan = EasState::kCaptionResetDeadMan;
constexpr int32_t kTimeLabelKind = 4;
constexpr int32_t kStatusBarTimeKind = 3;
constexpr int32_t kDemandLogPrintKind = 12;

// Folds a yes or no into the two codes the host interface expects; why a call failed is not
// carried on.
HRESULT FromResult(bool ok) { return ok ? S_OK : E_FAIL; }

Drawing::StringBuffer ToBuffer(const std::u16string& text) { return Drawing::StringBuffer(std::u16string_view(text)); }

Drawing::StringBuffer FolderText(const std::filesystem::path& folder) { return ToBuffer(folder.u16string()); }

} // namespace

CZentavialApp::CZentavialApp() = default;

// Takes the services ready-made, without a ShellLifecycle, so methods that go through the
// lifecycle have nothing to work with until InitInstance. The folders are borrowed and must
// outlive this object.
CZentavialApp::CZentavialApp(const Services& services, const AppFolders* folders)
    : _started(services)
    , _folders(folders)
{}

CZentavialApp::~CZentavialApp() = default;

// The host helpers take no connection before start and after exit.
CServerConnection* CZentavialApp::Connection() const { return _started ? &_started->connection : nullptr; }

const StationSettings& CZentavialApp::Settings() const
{
    // A static, so that the returned reference stays good without started services. A reference
    // into the started services must not be kept beyond them.
    static const StationSettings kDefaults;
    return _started ? _started->settings : kDefaults;
}

int32_t CZentavialApp::UseAltLanguage() const
{
    // Without started services Settings() gives its defaults, so the fallback is the default
    // language choice and not a stored one.
    return _started ? _started->language.UseAltLanguage() : Settings().useAltLanguage;
}

bool CZentavialApp::IsSkipAllowed() const { return _started && _started->permissions.IsSkipChannelAllowed(); }

bool CZentavialApp::IsAcknowledgeMenuAllowed() const
{
    // Either of the two disabling settings is enough to refuse, whatever the permission says.
    const StationSettings& settings = Settings();
    return _started && _started->permissions.IsAcknowledgeAllowed() && settings.disableAckMouseMenu == 0
        && settings.disableAckLeftClick == 0;
}

bool CZentavialApp::IsResetKubAllowed() const { return _started && _started->permissions.IsResetKubAllowed(); }

// The lifecycle's language object has precedence for as long as there is one; the started services
// answer only without it.
bool CZentavialApp::IsEasFunctionAvailable() const
{
    // Start-up reads the job message before the services are handed over.
    if (const ShellLifecycle* lifecycle = GetLifecycle(); lifecycle != nullptr && lifecycle->Language() != nullptr)
        return lifecycle->Language()->IsEasFunctionAvailable();
    return _started && _started->language.IsEasFunctionAvailable();
}

// Only keeps the values, for GetPatrolTimerStatus and GetPatrolTimerValue to read back; nothing is
// sent to a server.
void CZentavialApp::SetPatrolTimer(int32_t status, const std::array<int32_t, kPatrolTimerValues>& values)
{
    _patrolTimerStatus = status;
    _patrolTimerValues = values;
}

const char16_t* CZentavialApp::GetApplicationName() { return u"Zentavial"; }

int32_t CZentavialApp::UnsupportedOperation()
{
    DRAWING_ASSERT_TEXT("Not implemented.");
    return 0;
}

HRESULT CZentavialApp::AcknowledgeChannel(int32_t channelNumber)
{
    // A refused permission and a failed remote call both come back as E_FAIL, so the caller cannot
    // tell them apart.
    if (!_started || !_started->acknowledge.CanAcknowledge())
        return E_FAIL;
    return FromResult(_started->acknowledge.AcknowledgeChannelRemote(channelNumber, kAcknowledgeAllAlarms));
}

HRESULT CZentavialApp::CallCabinPanelDefault() { return CallCabinPanel(kDefaultCabinPanel); }

HRESULT CZentavialApp::CallCabinPanel(int32_t panel)
{
    // The && keeps the service untouched before start, and a 0 from the call counts as failure.
    // SelectCabinPanel and AcceptUnattendedCabin follow the same pattern.
    return FromResult(_started && _started->serverCalls.SendCabinCall(panel) != 0);
}

HRESULT CZentavialApp::SelectCabinPanel(int32_t mode, int32_t cabin)
{
    return FromResult(_started && _started->serverCalls.SendCabinSelect(mode, cabin) != 0);
}

HRESULT CZentavialApp::AcceptUnattendedCabin(int32_t value)
{
    return FromResult(_started && _started->serverCalls.SendAcceptUnattended(value) != 0);
}

// Flag 0 asks the server, with names in the language in use. Other flags list the local groups,
// which needs no connection.
bool CZentavialApp::EnumGroups(int32_t flag, int32_t& count, GroupListEntry* entries)
{
    if (flag == 0) {
        return _started && _started->connection.EnumGroups(0, UseAltLanguage(), entries, count);
    }
    return HostConfiguration::EnumLocalGroups(_localGroups, count, entries);
}

// Kind 2 is granted when either kind 0 or kind 1 is. A station that may skip but has
// disableAckLeftClick at 1 gets true for 0 and 2 and false for 1. Unknown kinds are refused.
bool CZentavialApp::IsChannelOperationAllowed(int32_t kind)
{
    switch (kind) {
    case 0:
        return IsSkipAllowed();
    case 1:
        return IsAcknowledgeMenuAllowed();
    case 2:
        return IsAcknowledgeMenuAllowed() || IsSkipAllowed();
    default:
        return false;
    }
}

// The number counts in the same terms as the argument of SetDimmingTheme, which compares against
// it to see whether a change is needed. Without a scheme store it is 0.
int32_t CZentavialApp::GetDimmingThemeIndex()
{
    if (!_started || _started->schemes == nullptr)
        return 0;
    return SchemeIndex::NumberOf(_started->schemes->GetCurrentColorSchemeIndex(), _started->schemes->TintedSchemes());
}

bool CZentavialApp::TestGroupFlag(int32_t index, int32_t kind)
{
    // The service takes the kind before the index, the reverse of this method's order. Both are
    // int32_t, so the compiler would not notice a swap.
    return _started && _started->eas.TestGroupFlagBits(kind, index);
}

Drawing::StringBuffer CZentavialApp::GetCabinDescription(int32_t cabin)
{
    if (!_started)
        return {};
    return ToBuffer(_started->eas.GetCabinDescriptionText(cabin));
}

bool CZentavialApp::IsKubDeadManActive()
{
    // A true answer also proves that the services are started, so the lines below may use _started
    // without a check of their own.
    if (!IsResetKubAllowed())
        return false;
    return _started->eas.IsFirstDeadManAlarm() || _started->eas.IsSecondDeadManAlarm();
}

// The caller's path is written only on success; on failure it keeps what it held.
bool CZentavialApp::GetGroupLogPath(int32_t group, Drawing::StringBuffer& path)
{
    std::u16string text;
    if (!_started || !_started->serverCalls.GetGroupLogPathRemote(group, text))
        return false;
    path = ToBuffer(text);
    return true;
}

Drawing::StringBuffer CZentavialApp::GetKubDeadManDescription()
{
    // The first alarm is tested before the second, the order ResetKubDeadMan uses, so the
    // description names the alarm that a reset would acknowledge. Without permission or without an
    // alarm the fixed text is given.
    if (IsResetKubAllowed()) {
        if (_started->eas.IsFirstDeadManAlarm())
            return ToBuffer(_started->mainFrame.GetCaption(kCaptionFirstDeadMan));
        if (_started->eas.IsSecondDeadManAlarm())
            return ToBuffer(_started->mainFrame.GetCaption(kCaptionSecondDeadMan));
    }
    return Drawing::StringBuffer(u"KUB DeadMan");
}

int32_t CZentavialApp::GetGroupData(int32_t group, int32_t firstPosition, int32_t capacity, _CHANTEXTRECORD* records,
                                    int32_t& count)
{
    if (!_started)
        return 0;
    // The connection's bool becomes 1 or 0, so a 0 can mean either a failed read or no started
    // services. GetGroupLayout, GetLogStorageData and GetTrendMemoryData answer in the same way.
    return _started->connection.GetGroupData(UseAltLanguage(), group, firstPosition, capacity, records, count) ? 1 : 0;
}

int32_t CZentavialApp::GetGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t& value,
                                      int32_t* layout, int32_t& count)
{
    if (!_started)
        return 0;
    return _started->connection.GetGroupLayout(group, firstPosition, capacity, value, layout, count) ? 1 : 0;
}

Drawing::StringBuffer CZentavialApp::GetMiscellaneousString(int32_t kind, int32_t)
{
    // The kind is judged before the services, so an unknown one gets the fixed text even before
    // start, while kinds 0 and 1 give an empty text then.
    if (kind != 0 && kind != 1)
        return Drawing::StringBuffer(u"Not Implemented");
    if (!_started)
        return {};
    // The status bar's form already starts with the label.
    return ToBuffer(_started->printTexts.FormatDateTime(kind == 0 ? kTimeLabelKind : kStatusBarTimeKind, 0));
}

Drawing::StringBuffer CZentavialApp::GetDataFolder(int32_t kind)
{
    // This folder comes from the settings and not from AppFolders, so it is answered before the
    // check for missing folders.
    if (kind == 2)
        return ToBuffer(platform::ToUtf16(Settings().defaultDirFileSelect));
    const AppFolders* folders = _folders;
    if (folders == nullptr)
        return {};
    switch (kind) {
    case 0:
        return FolderText(folders->GroupLog());
    case 1:
        return FolderText(folders->HourCounter());
    case 3:
        return FolderText(folders->Mimics());
    case 4:
        return FolderText(folders->Snapshots());
    case 5:
        return FolderText(folders->TrendingLog());
    default:
        return {};
    }
}

HRESULT CZentavialApp::GetPatrolTimerStatus(int32_t& status)
{
    status = _patrolTimerStatus;
    return S_OK;
}

// Valid kinds run from 0 to kPatrolTimerValues - 1. For others the value is set to 0 as well, so
// that a caller who ignores the code does not read an unset number.
HRESULT CZentavialApp::GetPatrolTimerValue(int32_t kind, int32_t& value)
{
    if (kind < 0 || kind >= kPatrolTimerValues) {
        value = 0;
        return E_FAIL;
    }
    value = _patrolTimerValues[static_cast<std::size_t>(kind)];
    return S_OK;
}

int32_t CZentavialApp::GetLogStorageData(int32_t source, int32_t firstValue, int32_t valueCount, int32_t fourth,
                                         const IoSystemTime& from, const IoSystemTime& to, int32_t& result,
                                         int32_t capacity, TrendRowRecord* rows, int32_t& count)
{
    CutLogStorageValues(firstValue, valueCount);
    if (!_started)
        return 0;
    return _started->connection.GetLogStorageData(source, firstValue, valueCount, fourth, from, to, result, capacity,
                                                  rows, count)
        ? 1
        : 0;
}

int32_t CZentavialApp::GetTrendMemoryData(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                                          TrendRowRecord* rows, int32_t& count)
{
    if (!_started)
        return 0;
    return _started->connection.GetTrendMemoryData(source, from, capacity, valid, rows, count) ? 1 : 0;
}

HRESULT CZentavialApp::ExecutePageCommand(int32_t command)
{
    // S_OK does not tell that the command was carried out: before start it is dropped without a
    // word. PressTopButton, AcknowledgeAlarmListAlarms and RequestStopHorn answer alike.
    if (_started)
        _started->mainFrame.ExecutePageCommand(command);
    return S_OK;
}

HRESULT CZentavialApp::PressTopButton(int32_t button)
{
    // The button number is added as it stands, so button 2 sends kCommandFirstBarButton + 2.
    // GetTopButtonDescription and GetTopButtonState subtract one from theirs first.
    if (_started)
        _started->mainFrame.OnBarButton(IMainFrame::kCommandFirstBarButton + button);
    return S_OK;
}

// Acknowledges at most one dead-man channel per call: with both alarms active the first is taken
// and the second is left for another call. S_OK means that the reset was permitted; it comes back
// without an active alarm too. The permission check also ensures that _started may be used below.
HRESULT CZentavialApp::ResetKubDeadMan()
{
    if (!IsEasFunctionAvailable() || !IsResetKubAllowed())
        return E_FAIL;
    // The dead-man channels themselves, whatever the channel page selected.
    if (_started->eas.IsFirstDeadManAlarm())
        _started->acknowledge.AcknowledgeChannelRemote(kFirstDeadManChannel, kDeadManAcknowledgeMask, false);
    else if (_started->eas.IsSecondDeadManAlarm())
        _started->acknowledge.AcknowledgeChannelRemote(kSecondDeadManChannel, kDeadManAcknowledgeMask, false);
    return S_OK;
}

HRESULT CZentavialApp::AcknowledgeAlarmListAlarms()
{
    if (_started)
        _started->mainFrame.HandleAckButton();
    return S_OK;
}

HRESULT CZentavialApp::GetChannelByTagName(int32_t first, const char16_t* tagName, int32_t tagLength,
                                           int32_t* channelNumbers, int32_t& count)
{
    if (!_started)
        return kNoServerClient;
    // A null tag name is searched as an empty one. A negative length means that the text ends at
    // its terminating zero; otherwise exactly tagLength characters are taken.
    std::u16string_view name;
    if (tagName != nullptr)
        name = tagLength < 0 ? std::u16string_view(tagName)
                             : std::u16string_view(tagName, static_cast<std::size_t>(tagLength));
    _started->connection.GetChannelByTagName(first, name, channelNumbers, count);
    // The return is 1 whatever the search found, so the outcome has to be read from the output
    // arguments. As an HRESULT, 1 passes SUCCEEDED but does not equal S_OK.
    return 1;
}

HRESULT CZentavialApp::GetChannelData(int32_t useAltLanguage, int32_t channelNumber, _CHANTEXTRECORD& record)
{
    if (!_started)
        return kNoServerClient;
    // A record that was read gives 1 and a failed read gives 0, which equals S_OK. Callers must
    // compare with 1, because SUCCEEDED is true for both.
    return _started->connection.GetChannelData(useAltLanguage, channelNumber, record) ? 1 : 0;
}

HRESULT CZentavialApp::SetDimmingTheme(int32_t scheme)
{
    if (!_started)
        return S_OK;
    // The wanted scheme is first brought into the range the store offers. Without a store it
    // becomes 0, which is also what GetDimmingThemeIndex returns then, so no command goes out.
    const IColorSchemeStore* schemes = _started->schemes;
    if (schemes != nullptr)
        scheme = SchemeIndex::Limited(scheme, static_cast<int32_t>(schemes->GetColorSchemes().size()),
                                      schemes->TintedSchemes());
    else
        scheme = 0;
    // Choosing the scheme already in force sends nothing. Otherwise the number is an offset:
    // scheme 3 becomes kCommandFirstColorScheme + 3.
    if (scheme != GetDimmingThemeIndex())
        _started->mainFrame.OnSelectColorScheme(IMainFrame::kCommandFirstColorScheme + scheme);
    return S_OK;
}

// The array's order is the order of the request's arguments, so an entry must not be moved. The
// caller's first number goes in third place and the second in last. Kind 12 uses the demand-log
// printer, other kinds the line printer.
HRESULT CZentavialApp::PrintPages(int32_t kind, int32_t& job, int32_t first, int32_t second)
{
    if (!_started)
        return E_FAIL;
    const StationSettings& settings = Settings();
    // The show-group table and the demand-log group set went as the caller's
    // block addresses in two of the eleven 32-bit arguments. An address means
    // nothing to the server's process and the arguments hold no table: they
    // go as 0, and the client builds no demand-log set to send.
    const std::array<int32_t, 11> values{
        kind,
        kind == kDemandLogPrintKind ? settings.dlogPrinterNr : settings.linePagesPrinterNr,
        first,
        UseAltLanguage(),
        settings.displayTagNameChannelNrMode,
        settings.printAlarmColor,
        settings.printNewAlarmBold,
        settings.printNewAlarmColor,
        0,
        0,
        second,
    };
    return FromResult(_started->connection.PrintPages(values, job));
}

// The failure codes differ on purpose: E_ACCESSDENIED for a station that may not skip, E_ABORT for
// a refused password, and E_FAIL for a server failure or missing services. Callers that tell the
// operator why depend on this.
HRESULT CZentavialApp::SetChannelSkip(int32_t channelNumber, int32_t skip)
{
    if (!_started)
        return E_FAIL;
    // A refusal says whose it was: the station's or the password's.
    if (!IsSkipAllowed())
        return E_ACCESSDENIED;
    // Only the low byte of skip is passed on: 0x101 arrives as 1, and 0x100 as 0.
    switch (_started->stationServices.SetChannelSkipWithPassword(channelNumber, skip & 0xFF)) {
    case StationServices::SkipOutcome::kSkipped:
        return S_OK;
    case StationServices::SkipOutcome::kPasswordRefused:
        return E_ABORT;
    case StationServices::SkipOutcome::kServerFailed:
        break;
    }
    return E_FAIL;
}

HRESULT CZentavialApp::RequestStopHorn()
{
    if (_started)
        _started->serverCalls.RequestStopHornRemote();
    return S_OK;
}

Drawing::StringBuffer CZentavialApp::GetTopButtonDescription(int32_t button)
{
    std::u16string text;
    int32_t flag = 0;
    // Buttons count from 1 here and the cabin texts from 0, so button 1 asks for index 0. The call
    // needs somewhere to put its flag, but the flag is not used.
    if (!_started || !_started->eas.GetCabinTextRemote(button - 1, text, flag))
        return {};
    return ToBuffer(text);
}

bool CZentavialApp::GetTopButtonState(int32_t button, int32_t kind)
{
    IMainFrame::TopButtonFlags flags{};
    if (!_started || !_started->mainFrame.GetTopButtonPageRecord(button - 1, flags))
        return false;
    // Kinds and flag positions do not run in parallel: kind 1 reads flags[2] and kind 2 reads
    // flags[1]. Putting them in plain order would swap two states on the drawings.
    switch (kind) {
    case 0:
        return flags[0] != 0;
    case 1:
        return flags[2] != 0;
    case 2:
        return flags[1] != 0;
    default:
        return false;
    }
}

const CZentavialApp::LockedChannelMap& CZentavialApp::GetLockedChannels() { return _lockedChannels; }

// A request is cancelled by making 0 the current group number.
void CZentavialApp::CancelGroupPageRequest()
{
    if (_started)
        _started->mainFrame.SetCurrentGroupNumber(0);
}

std::vector<int32_t> CZentavialApp::ReturnEmptyList(int32_t) { return {}; }

int32_t CZentavialApp::GetClientId() { return _started ? _started->configDatabase.ClientID() : 0; }

// Without started services the screen number falls back to 1, whereas the client id above falls
// back to 0.
int32_t CZentavialApp::GetScreenNumber() { return _started ? _started->screenNumber : 1; }

int32_t CZentavialApp::GetApplicationNumber() { return Settings().zentavialApplicationNumber; }

const char16_t* CZentavialApp::GetLanguageName(int32_t flag)
{
    if (flag != 0)
        return u"Not Implemented";
    // Both names are literals, so the returned pointer stays good for the life of the process.
    return UseAltLanguage() == 0 ? u"English" : u"AltLanguage";
}

// The value is kept even when no services are started. With post set, the call returns after
// queuing a command, and the wanted group must be set before that; without it, the current group
// is set directly.
void CZentavialApp::RequestGroupPage(int32_t group, int32_t value, bool post)
{
    _groupPageArgument = value;
    if (!_started)
        return;
    if (post) {
        // The main window's group-page command opens the group asked for.
        _started->mainFrame.SetWantedGroup(group);
        _started->mainFrame.PostCommand(IMainFrame::kCommandGroupPage);
    } else {
        _started->mainFrame.SetCurrentGroupNumber(group);
    }
}

bool CZentavialApp::GetSharedObjects(const char16_t* nameFilterOrNull, SharedObjectMap& objects, int32_t)
{
    // Filtering by name is not supported: the filter must be null, and the caller gets the whole
    // map. The result tells whether it holds anything.
    DRAWING_ASSERT(nameFilterOrNull == nullptr);
    objects = _sharedObjects;
    return !objects.empty();
}

// Returns a copy, so what the caller holds does not follow later additions or resets.
CZentavialApp::ChannelListEntries CZentavialApp::GetChannelListEntries() { return _channelListEntries; }

void CZentavialApp::ResetChannelListEntry(float key)
{
    // The key is a float, so it must be the very value the list was added under; one worked out
    // another way may differ in its last bits and not be found.
    const auto entry = _channelListEntries.find(key);
    DRAWING_CHECK_OR_RETURN(entry != _channelListEntries.end());
    // The list is emptied but its key stays, so a later reset with the same key still finds an
    // entry.
    entry->second.clear();
}

// The selection is remembered here even when there is no main frame to tell.
void CZentavialApp::SetSelectedChannel(int32_t channelNumber)
{
    _selectedChannel = channelNumber;
    if (_started)
        _started->mainFrame.SetSelectedChannel(channelNumber);
}

bool CZentavialApp::GetRemovableDrives(std::vector<Drawing::StringBuffer>& drives)
{
    std::vector<std::u16string> roots;
    if (!_started || _started->removableDrives == nullptr || !_started->removableDrives->List(roots))
        return false;
    // The drives are added behind whatever the caller's list already holds. On failure the list is
    // left as it was.
    for (const std::u16string& root : roots)
        drives.push_back(ToBuffer(root));
    return true;
}

Drawing::ILoginSession* CZentavialApp::GetLoginSession() { return _loginSession; }

Drawing::StringBuffer CZentavialApp::GetCaptionText(int32_t textId)
{
    const std::u16string caption = _started ? _started->mainFrame.GetCaption(textId) : std::u16string();
    return Drawing::StringBuffer(std::u16string_view(caption));
}

Drawing::StringBuffer CZentavialApp::GetDecimalSeparator()
{
    return Drawing::StringBuffer(std::u16string_view(Settings().decimalSeparator));
}

// Acknowledges, commands, time values, channel writes and lock countdowns,
// tick events, the translation table and channel lists.

HostAcknowledge CZentavialApp::Acknowledge() { return HostAcknowledge(_started ? &_started->acknowledge : nullptr); }

HostCommands CZentavialApp::Commands() { return HostCommands(Started(), _commandHooks); }

HostTimeValues CZentavialApp::TimeValues()
{
    // The lambda holds the print texts and not this object, so the helper must not be used after
    // the started services are gone. Without print texts, local time is shown.
    const PrintTexts* printTexts = _started ? &_started->printTexts : nullptr;
    return HostTimeValues(HostTimeValues::Services{
        .serverCalls = _started ? &_started->serverCalls : nullptr,
        .localTimeShown = [printTexts] { return printTexts == nullptr || printTexts->LocalTime(); },
        .nowMs = {}});
}

ChannelValueWrites CZentavialApp::ValueWrites()
{
    // The helper is built anew for each write, so it sees the connection, application number and
    // collector of that moment. Without started services the connection is null.
    return ChannelValueWrites(ChannelValueWrites::Services{.connection = Connection(),
                                                           .applicationNumber = Settings().zentavialApplicationNumber,
                                                           .writtenValue = WrittenValueSink()});
}

// The channel collector shows a written value before the server's next read.
std::function<void(int32_t, double)> CZentavialApp::WrittenValueSink() const
{
    // The sink keeps the collector that was set when it was made and does not notice a later
    // SetChannelCollector, so it must not be stored for longer than that collector lives.
    Drawing::Windows::ChannelCollector* collector = _channelCollector;
    if (collector == nullptr)
        return {};
    return [collector](int32_t channelNumber, double value) { collector->SetWrittenValue(channelNumber, value); };
}

HRESULT CZentavialApp::AcknowledgeChannelList(const std::vector<int32_t>& channelNumbers,
                                              const ChannelUpdateRecords& records)
{
    return Acknowledge().AcknowledgeChannelList(channelNumbers, records);
}

HRESULT CZentavialApp::AcknowledgeAlarmEntries(const std::vector<AlarmListEntry>& entries,
                                               const ChannelUpdateRecords& records)
{
    return Acknowledge().AcknowledgeAlarmEntries(entries, records);
}

HRESULT CZentavialApp::SendEasCommand(int32_t value) { return Commands().SendEasCommand(value); }

HRESULT CZentavialApp::ExecuteGeneralCommand(int32_t command) { return Commands().ExecuteGeneralCommand(command); }

std::chrono::local_seconds CZentavialApp::ToDisplayTime(std::chrono::sys_seconds moment)
{
    return TimeValues().ToDisplayTime(moment);
}

int32_t CZentavialApp::GetTimeZoneOffsetMinutes() { return TimeValues().GetTimeZoneOffsetMinutes(); }

std::chrono::sys_seconds CZentavialApp::GetCurrentTime() { return TimeValues().GetCurrentTime(); }

HRESULT CZentavialApp::ChangeChannelValue(int32_t mode, int32_t channelNumber, float amount)
{
    return ValueWrites().ChangeChannelValue(mode, channelNumber, amount);
}

HRESULT CZentavialApp::SetChannelValue(int32_t channelNumber, float value)
{
    return ValueWrites().SetChannelValue(channelNumber, value);
}

HRESULT CZentavialApp::SetChannelValue(int32_t channelNumber, double value)
{
    // Narrowing to float keeps about seven significant digits: 16777217 is sent as 16777216.
    // SetChannelValueDouble passes the full double on.
    return SetChannelValue(channelNumber, static_cast<float>(value));
}

HRESULT CZentavialApp::SetChannelValueDouble(int32_t channelNumber, double value)
{
    return ValueWrites().SetChannelValueDouble(channelNumber, value);
}

HRESULT CZentavialApp::SetChannelLock(int32_t channelNumber, int32_t seconds)
{
    // Works on the same _lockedChannels map that ReleaseChannelLock is given and GetLockedChannels
    // shows, so the three agree on which channels are locked.
    return ValueWrites().SetChannelLock(channelNumber, seconds, _lockedChannels);
}

int32_t CZentavialApp::PressServer() { return ValueWrites().PressServer(); }

HRESULT CZentavialApp::WriteRelease(int32_t pressServer, int32_t channelNumber, float value)
{
    return ValueWrites().WriteRelease(pressServer, channelNumber, value);
}

HRESULT CZentavialApp::ReleaseChannelLock(int32_t pressServer, int32_t channelNumber)
{
    return ValueWrites().ReleaseChannelLock(pressServer, channelNumber, _lockedChannels);
}

void CZentavialApp::ReportRefusedRelease(int32_t channelNumber, double value)
{
    std::ostringstream text;
    // The stream's default format has six significant digits, so 1234567 appears in the log as
    // 1.23457e+06. The number is for reading only.
    text << "Could not write value " << value << " to channel " << channelNumber
         << ": the release is held and written again until the server takes it";
    CQORLog::AddLog(text.str(), CQORLog::kReportError, "Channel writes");
}

void CZentavialApp::LoadTranslationTable()
{
    // Without a mimics folder there is nowhere to look, and the table stays as it is.
    if (_folders == nullptr || _folders->Mimics().empty())
        return;
    const std::filesystem::path path = _folders->Mimics() / HostTranslationTable::kFileName;
    _translationTable.Load(ToBuffer(path.u16string()));
}

void CZentavialApp::ReleaseTranslationTable() { _translationTable.Release(); }

std::unique_ptr<Drawing::IFileWatchHandle>
CZentavialApp::WatchTranslationTable(const Drawing::StringBuffer& path,
                                     Drawing::IDrawingApplication::FileChangedCallback callback, void* context)
{
    return WatchFile(path, callback, context, true);
}

void CZentavialApp::OnTranslationTableReloaded()
{
    // The language is applied again although it has not changed, because the table behind its
    // texts has.
    if (_started)
        _started->mainFrame.ApplyLanguageToActiveView(UseAltLanguage());
}

CZentavialApp::ChannelListEntries::mapped_type::iterator CZentavialApp::UpdateChannelListEntries(float key,
                                                                                                 int32_t channelNumber)
{
    // An unknown key gets a new list here, and a channel added twice is listed twice.
    std::vector<int32_t>& channels = _channelListEntries[key];
    channels.push_back(channelNumber);
    // The iterator points past the last element, so it must not be dereferenced; the channel just
    // added sits one before it. The next addition under this key makes it invalid.
    return channels.end();
}

void CZentavialApp::AddOneSecondTask(int32_t channelNumber, int32_t seconds)
{
    _lockCountdown.AddOneSecondTask(channelNumber, seconds);
}

void CZentavialApp::EndOneSecondTask(int32_t channelNumber) { _lockCountdown.EndOneSecondTask(channelNumber); }

void CZentavialApp::StartTickEvents() { _tickEvents.Start(static_cast<uint32_t>(Settings().refreshTime)); }

void CZentavialApp::StopTickEvents() { _tickEvents.Stop(); }

void CZentavialApp::RaiseFlashEvent(int32_t flashCounter) { _tickEvents.RaiseFlashEvent(flashCounter); }
// Group, page and table configuration.

HostConfiguration::Services CZentavialApp::ConfigurationServices()
{
    // Before start only the local groups and the language are filled in; the remaining fields keep
    // their defaults, and HostConfiguration has to work with what it is given.
    if (!_started)
        return HostConfiguration::Services{.localGroups = &_localGroups, .useAltLanguage = UseAltLanguage()};
    return HostConfiguration::Services{.connection = &_started->connection,
                                       .localGroups = &_localGroups,
                                       .configDatabase = &_started->configDatabase,
                                       .serverCalls = &_started->serverCalls,
                                       .acknowledge = &_started->acknowledge,
                                       .screenNumber = _started->screenNumber,
                                       .useAltLanguage = UseAltLanguage()};
}

bool CZentavialApp::LoadServerGroups() { return _hostConfiguration.LoadServerGroups(ConfigurationServices()); }

bool CZentavialApp::LoadGroupConfig() { return _hostConfiguration.LoadGroupConfig(ConfigurationServices()); }

// Differs from LoadGroupConfig only in the database that is named; connection, groups and language
// stay the same.
bool CZentavialApp::LoadGroupConfigFrom(const std::filesystem::path& database)
{
    HostConfiguration::Services services = ConfigurationServices();
    services.database = database;
    return _hostConfiguration.LoadGroupConfig(services);
}

bool CZentavialApp::LoadPageConfig() { return _hostConfiguration.LoadPageConfig(ConfigurationServices()); }

bool CZentavialApp::ReloadTableConfig() { return _hostConfiguration.ReloadTableConfig(ConfigurationServices()); }

int32_t CZentavialApp::GetGroupOverviewEntries(std::vector<PageCycleEntry>& entries)
{
    return _hostConfiguration.GetGroupOverviewEntries(entries);
}

int32_t CZentavialApp::GetMimicOverviewEntries(std::vector<PageCycleEntry>& entries)
{
    return _hostConfiguration.GetMimicOverviewEntries(entries);
}

HRESULT CZentavialApp::GetGroupOverview(GroupOverviewMap& groups, AlarmGroupMap& alarmGroups, GroupLoggingMap& logging)
{
    // The code is S_OK in any case, so a caller learns what was found from the maps alone.
    // EnumMimics does the same.
    HostConfiguration::GetGroupOverview(ConfigurationServices(), groups, alarmGroups, logging);
    return S_OK;
}

HRESULT CZentavialApp::EnumMimics(MimicMap& pages)
{
    HostConfiguration::EnumMimics(ConfigurationServices(), pages);
    return S_OK;
}
// Worker-run reads, authentication, group logging and alarm counters.

HostListReads CZentavialApp::ListReads()
{
    // Language, display mode and current group are read while the helper is built. A helper that
    // is kept, as by TakeHistoryReads, goes on with these and does not ask the main frame again.
    return HostListReads(HostListReads::Services{
        .connection = Connection(),
        .serverCalls = _started ? &_started->serverCalls : nullptr,
        .channelReader = this,
        .useAltLanguage = UseAltLanguage(),
        .localDisplay = _started && _started->printTexts.LocalTime(),
        .currentGroup = _started ? _started->mainFrame.GetCurrentGroupNumber() : 0,
        .localGroups = _localGroups,
        .stationAddress = _started ? _started->stationAddress.PanelNumber() : 0,
    });
}

HRESULT CZentavialApp::ReadChannelList(int32_t listKind, int32_t firstIndex, int32_t maximumCount,
                                       const AlarmListFilter* filter, std::vector<AlarmListEntry>& entries,
                                       ChannelUpdateRecords& values, ChannelConfigurationRecords& configurations,
                                       AlarmListSummary& summary)
{
    ListReads().ReadChannelList(listKind, firstIndex, maximumCount, filter, entries, values, configurations, summary);
    return S_OK;
}

std::shared_ptr<Drawing::IHistoryReads> CZentavialApp::TakeHistoryReads()
{
    // Shared ownership lets the reads go on after this call has returned, for as long as the
    // caller holds the pointer. The connection they use is still borrowed from the started
    // services.
    return std::make_shared<HostListReads>(ListReads());
}

HRESULT CZentavialApp::GetGroupChannels(int32_t group, int32_t firstPosition, int32_t maximumCount, int32_t& value,
                                        std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                                        ChannelConfigurationRecords& configurations, Drawing::StringBuffer& groupName)
{
    ListReads().GetGroupChannels(group, firstPosition, maximumCount, value, channels, values, configurations,
                                 groupName);
    return S_OK;
}

int32_t CZentavialApp::AuthenticateUser(const Drawing::StringBuffer& userName, const Drawing::StringBuffer& password,
                                        std::vector<int32_t>& rights)
{
    // The texts are passed as views with their lengths, without a copy made here, so the caller's
    // buffers must stay unchanged until the call returns.
    return HostAuthentication(Connection())
        .AuthenticateUser(std::u16string_view(userName.c_str(), userName.GetStrLen()),
                          std::u16string_view(password.c_str(), password.GetStrLen()), rights);
}

HRESULT CZentavialApp::ReadChannelBlocks(const std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                                         ChannelConfigurationRecords& configurations)
{
    ListReads().ReadChannelBlocks(channels, values, configurations);
    return S_OK;
}

HRESULT CZentavialApp::GetPanelEasPageData(int32_t pageSelector, int32_t capacity, int32_t& value,
                                           std::vector<EasPageEntry>& entries)
{
    ListReads().GetPanelEasPageData(pageSelector, capacity, value, entries);
    return S_OK;
}

HRESULT CZentavialApp::SetGroupLogging(int32_t group, int32_t enable, Drawing::StringBuffer& message)
{
    std::u16string text;
    const HRESULT result = HostGroupLogging(Connection(), _textTable).SetGroupLogging(group, enable, text);
    // The message is written for any code other than S_OK, success codes such as S_FALSE included.
    // After S_OK the caller's text is untouched.
    if (result != S_OK)
        message = ToBuffer(text);
    return result;
}

int32_t CZentavialApp::GetAlarmCount(int32_t index, int32_t category, int32_t kind)
{
    return _alarmCounters.GetAlarmCount(_started ? &_started->eas : nullptr, index, category, kind);
}

// Start-up, completion, quit, the guarded exit and shutdown.

bool CZentavialApp::InitInstance(ShellEnvironment environment)
{
    // The lifecycle is kept even when its start-up returns false, so that ExitInstance can still
    // run on it.
    _lifecycle = std::make_unique<ShellLifecycle>(*this, std::move(environment));
    return _lifecycle->InitInstance();
}

// Without a lifecycle the loop's own code is passed through. The lifecycle is dropped once its
// exit has run, so a second call, or a later OnAppExit, finds nothing left to do.
int CZentavialApp::ExitInstance(int loopExitCode)
{
    if (_lifecycle == nullptr)
        return loopExitCode;
    const int exitCode = _lifecycle->ExitInstance(loopExitCode);
    _lifecycle.reset();
    return exitCode;
}

void CZentavialApp::OnAppExit()
{
    if (_lifecycle != nullptr)
        _lifecycle->OnAppExit();
}

Drawing::Windows::ISymbolCollector* CZentavialApp::GetSymbolCollector()
{
    // Built on first use and owned here. After ReleaseCollectedValues it is not built again, so
    // callers during shutdown must expect null; the variable manager and the local retain service
    // follow the same rule.
    if (_symbolCollector == nullptr && !_collectedValuesReleased)
        _symbolCollector = std::make_unique<Drawing::Windows::SymbolCollector>(this);
    return _symbolCollector.get();
}

Drawing::IVariableManager* CZentavialApp::GetVariableManager()
{
    if (_variableManager == nullptr && !_collectedValuesReleased)
        _variableManager = std::make_unique<Drawing::Windows::VariableManager>(this);
    return _variableManager.get();
}

Drawing::Windows::ILocalRetainService* CZentavialApp::GetLocalRetainService()
{
    if (_localRetainServices == nullptr && !_collectedValuesReleased)
        _localRetainServices = std::make_unique<Drawing::Windows::LocalRetainServices>();
    return _localRetainServices.get();
}

void CZentavialApp::ReleaseCollectedValues()
{
    // Set before the objects go: if one of them asks for another while it is being destroyed, the
    // getter returns null and does not build a new one that would outlive the release.
    _collectedValuesReleased = true;
    _symbolCollector.reset();
    _variableManager.reset();
    _localRetainServices.reset();
}

// The collector is borrowed: its owner must call this with null before destroying it. The drawing
// services are replaced as a whole, so passing null also drops the control function that holds the
// old pointer.
void CZentavialApp::SetChannelCollector(Drawing::Windows::ChannelCollector* collector)
{
    _channelCollector = collector;
    DrawingHostServices services;
    services.channelCollector = collector;
    if (collector != nullptr) {
        services.channelCollectionControl = [collector](int32_t mode) {
            collector->Control(mode);
            // Control reports nothing back here, so the drawings get S_OK for any mode.
            return static_cast<int32_t>(S_OK);
        };
    }
    SetDrawingServices(std::move(services));
}

Drawing::ObjectRef<Drawing::IChannelValueHistory> CZentavialApp::GetChannelValueHistory(int32_t channelNumber,
                                                                                        int64_t spanMs)
{
    // Without a collector there is no history, and the caller gets a null reference that it has to
    // test.
    if (_channelCollector == nullptr)
        return nullptr;
    return _channelCollector->GetValueHistory(channelNumber, spanMs);
}

HRESULT CZentavialApp::AddCollectorChannels(const Drawing::StringBuffer& name,
                                            const std::vector<int32_t>& channelNumbers)
{
    // A list cannot be kept for later: it has to be given again once a collector is set.
    if (_channelCollector == nullptr)
        return E_FAIL;
    _channelCollector->SetNamedChannelList(name, channelNumbers);
    return S_OK;
}

void CZentavialApp::WakeScreenSaver()
{
    // Both the lifecycle and its machine services can be absent, before start-up or after exit,
    // and the call then does nothing.
    if (_lifecycle != nullptr && _lifecycle->MachineServices() != nullptr)
        _lifecycle->MachineServices()->InterruptScreenSaver();
}

void CZentavialApp::LaunchConfigTool(int32_t channelNumber, int32_t groupNumber)
{
    if (_started)
        _started->childPrograms.LaunchConfigTool(channelNumber, groupNumber);
}

void CZentavialApp::LaunchMimicEditor(const std::filesystem::path& mimicFile)
{
    if (_started)
        _started->childPrograms.LaunchMimicEditor(mimicFile);
}

void CZentavialApp::SendServerRoleMessages()
{
    if (_lifecycle == nullptr)
        return;
    // Connection and server machine come from the lifecycle and not from _started, so the check
    // does not depend on the services having been handed over.
    _serverRoles.Check(_lifecycle->Connection(), _lifecycle->ServerMachine());
}
