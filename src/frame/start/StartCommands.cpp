/*
 * Builds the handlers for connection state, server selection, client settings and channel
 * messages, and forwards the frame's calls to them. The handlers reach back through two routes:
 * the bridge, which wraps the frame and the services, and the private target interface that the
 * settings commands call. A channel message travels from the command channel through
 * OnChannelMessage to the message handler, and start switches return through the bridge to
 * RunStartSwitches. The clock and zone watches both end in OnTimeChange. The command channel and
 * the watches do not exist until their own start methods are called.
 */
#include "frame/start/StartCommands.h"

#include "app/station/StationSettings.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/pages/PageDisplay.h"
#include "frame/services/IFrameLog.h"
#include "frame/services/ILanguageTexts.h"
#include "frame/services/ILocalTimeDisplay.h"
#include "frame/services/IServerCommands.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/start/ClientSettingsCommands.h"
#include "frame/start/ConnectionStateHandler.h"
#include "frame/start/IStartCommandTarget.h"
#include "frame/start/RegisteredMessages.h"
#include "frame/start/ServerSelection.h"
#include "frame/start/StartCommandsBridge.h"
#include "frame/start/TimeChangeWatch.h"
#include "frame/start/ZoneChangeWatch.h"
#include "platform/QtPlatform/TimeBaseChange.h"

namespace {

// View kinds other than the two page kinds become Other, including any added to the enumeration
// later.
ClientSettingsCommands::ActiveView ToActiveView(CZentavialView::ViewKind kind)
{
    switch (kind) {
    case CZentavialView::ViewKind::CurrentPage:
        return ClientSettingsCommands::ActiveView::CurrentPage;
    case CZentavialView::ViewKind::OlderPage:
        return ClientSettingsCommands::ActiveView::OlderPage;
    default:
        return ClientSettingsCommands::ActiveView::Other;
    }
}

// Settings() hands this out by reference when the source has no settings, so it needs static
// lifetime; a local object would leave the caller with a dangling reference.
const StationSettings kNoSettings{};

} // namespace

// The order of construction matters. The bridge comes first because the server selection, the
// connection handler and the message handler keep references to it, and the selection comes before
// the connection handler, which takes *_servers. The bridge receives *this while this constructor
// is still running, so its own constructor may store the reference but must not call through it.
StartCommands::StartCommands(IStartCommandTarget& frame, Services services)
    : _frame(frame)
    , _services(services)
{
    _bridge = std::make_unique<StartCommandsBridge>(frame, *this, _services);
    StartCommandsBridge& bridge = *_bridge;
    _servers = std::make_unique<ServerSelection>(
        ServerSelection::Services{.server = _services.servers, .followUp = bridge, .channels = bridge});
    _connection = std::make_unique<ConnectionStateHandler>(
        &frame.Window(), frame.GetBottomBar(),
        ConnectionStateHandler::Services{
            .frame = bridge, .texts = bridge, .server = _services.servers, .alerts = bridge, .servers = *_servers});

    // The base is private, so the conversion has to happen here, inside a member; make_unique
    // could not convert a StartCommands reference itself.
    IClientSettingsTarget& settingsTarget = *this;
    _settings
        = std::make_unique<ClientSettingsCommands>(settingsTarget,
                                                   ClientSettingsCommands::Services{.settings = _services.settings,
                                                                                    .texts = _services.texts,
                                                                                    .language = _services.language,
                                                                                    .reloads = _services.reloads,
                                                                                    .localTime = _services.localTime,
                                                                                    .server = _services.server,
                                                                                    .schemes = _services.schemes,
                                                                                    .channels = _services.channels,
                                                                                    .log = _services.log});

    _messages = std::make_unique<RegisteredMessages>(RegisteredMessages::Services{
        .host = bridge, .configTool = _services.configTool, .mouseMove = _services.mouse, .log = bridge});
}

// Defined here, where the handler and watch types are complete; the header only forward-declares
// them, and unique_ptr needs the full type to delete its object.
StartCommands::~StartCommands() = default;

void StartCommands::Log(const std::string& text) const { _services.log.LogInformation(text); }

// Asks the source again on every call, so settings that appear or are replaced later are seen
// without any refresh here.
const StationSettings& StartCommands::Settings() const
{
    const StationSettings* settings = _services.settings.Settings();
    return settings != nullptr ? *settings : kNoSettings;
}

StartCommands::ActiveView StartCommands::CurrentView() const { return ToActiveView(_frame.ActiveViewKind()); }

// Gives 0 while the frame has no page display.
int32_t StartCommands::LastPage() const
{
    return _frame.GetPageDisplay() != nullptr ? _frame.GetPageDisplay()->GetLastPage() : 0;
}

void StartCommands::DisplayPage(int32_t page) { _frame.DisplayPage(page, false); }

int32_t StartCommands::LoadCaptionTexts() { return _frame.LoadTexts(); }

void StartCommands::RetryTextTables() { _frame.InvertSaveChangesWord(0); }

void StartCommands::RetryGroupTables() { _frame.InvertSaveChangesWord(4); }

void StartCommands::RefreshBarsAndView() { _frame.RefreshBarsAndView(); }

void StartCommands::RedrawActiveView() { _frame.RepaintActiveView(); }

void StartCommands::AnnounceTimeBaseChange() { platform::TimeBaseChange::Announce(); }

void StartCommands::SkipNextDimmingSync() { _frame.SkipNextDimmingSync(); }

void StartCommands::RecolourBars() { _frame.RecolourBars(); }

// Gives the page to show again, or 0 when there is none: no page display, or no positive page
// number at the current cycle position. The kEasPage kind is answered first, with its own
// constant, because it is not looked up in the page cycle.
int32_t StartCommands::OlderPageToRedisplay() const
{
    const PageDisplay* display = _frame.GetPageDisplay();
    if (display == nullptr)
        return 0;
    if (display->GetCurrentPageKind() == PageDisplay::kEasPage)
        return PageDisplay::kEasPage;
    const int32_t page = display->PageAtCyclePosition(display->GetPageIndex());
    return page > 0 ? page : 0;
}

bool StartCommands::RunStartSwitches(const std::string& text)
{
    _command = text;
    PageDisplay* display = _frame.GetPageDisplay();
    if (_command.empty() || display == nullptr)
        return false;
    // The parser reports buttons through the callback while it runs, so their bar commands have
    // been passed to the frame before the result returns. That result tells whether a page was
    // selected, not whether a button was pressed.
    const bool selected = display->ParseCommandLine(_command, [this](int32_t button) { _frame.OnBarCommand(button); });
    _command.clear();
    return selected;
}

void StartCommands::OnChannelMessage(const CommandChannel::Message& message) { _messages->OnMessage(message); }

// The channel object is kept only if it listens. On failure it is destroyed again, so _channel is
// non-null just when listening succeeded. Calling this again drops the earlier channel before the
// new one tries to listen.
bool StartCommands::OpenCommandChannel(const std::filesystem::path& socketPath)
{
    _channel = std::make_unique<CommandChannel>(static_cast<ICommandChannelListener&>(*this));
    if (_channel->Listen(socketPath))
        return true;
    _channel.reset();
    return false;
}

// The two watches are independent: if the clock watch cannot start, it logs the reason and the
// zone watch is still created. The casts are needed because the listener base is private and
// make_unique could not convert to it.
void StartCommands::StartTimeChangeWatch(ITimeZoneSystem* zones)
{
    _timeWatch = std::make_unique<TimeChangeWatch>(static_cast<ITimeChangeListener&>(*this));
    _zoneWatch = std::make_unique<ZoneChangeWatch>(static_cast<ITimeChangeListener&>(*this), zones);
}

void StartCommands::OnConnectionState(uint32_t status, int32_t slot) { _connection->OnConnectionState(status, slot); }

void StartCommands::SelectServer(int32_t server) { _servers->SelectServer(server); }

// Does nothing unless independentServersLogin is non-zero, so a timer may call it in either mode.
void StartCommands::HandleIndependentServerChannels()
{
    if (Settings().independentServersLogin != 0)
        _servers->HandleIndependentServerChannels();
}

// Builds only while the list is empty, so later timer calls leave a filled list alone, and an
// empty result is tried again on the next call.
void StartCommands::BuildLocalPageListIfWanted()
{
    PageDisplay* display = _frame.GetPageDisplay();
    if (Settings().independentServersLogin != 0 && display != nullptr && display->GetLocalPageList().IsEmpty())
        display->BuildLocalPageList();
}

void StartCommands::OnUseAlternativeLanguage() { _settings->OnUseAlternativeLanguage(); }

void StartCommands::ApplyLanguageToActiveView(int32_t useAltLanguage)
{
    _settings->ApplyLanguageToActiveView(useAltLanguage);
}

void StartCommands::OnDisplayLocalTime() { _settings->OnDisplayLocalTime(); }

void StartCommands::OnTimeChange() { _settings->OnTimeChange(); }

void StartCommands::OnSelectColorScheme(int32_t commandId) { _settings->OnSelectColorScheme(commandId); }
