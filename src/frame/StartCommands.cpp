/*
 * Builds the handlers for server selection, connection states, channel messages and the language,
 * time and colour settings, and passes calls on to them. The constructor wires them once to the
 * frame and the application's services, partly through a shared bridge and partly through lambdas.
 * The methods then forward, adding a guard where a page display or the independent-servers mode is
 * needed. The command channel and the time watch are started by separate calls after construction,
 * and their callbacks end in the same handlers.
 */
#include "frame/StartCommands.h"

#include "app/StationSettings.h"
#include "frame/CBottomBarDlg.h"
#include "frame/CMainFrame.h"
#include "frame/CRebarCtrl.h"
#include "frame/ClientSettingsCommands.h"
#include "frame/ConnectionStateHandler.h"
#include "frame/PageDisplay.h"
#include "frame/RegisteredMessages.h"
#include "frame/ServerSelection.h"
#include "frame/StartCommandsBridge.h"
#include "frame/TimeChangeWatch.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Reduces the frame's view kinds to the three that the settings commands tell apart; a kind
// without a case of its own counts as Other.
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

void RepaintActiveChild(const CMainFrame& frame)
{
    // update() only queues a repaint, so nothing is drawn yet on return. The child window and the
    // view inside it are both marked; with no active child nothing happens.
    if (QMdiSubWindow* child = frame.MdiArea()->activeSubWindow()) {
        child->update();
        if (QWidget* view = child->widget())
            view->update();
    }
}

} // namespace

StartCommands::StartCommands(CMainFrame& frame, StartCommandServices services)
    : _frame(frame)
    , _services(std::move(services))
{
    // The lambdas below keep this pointer, so the frame must outlive the handlers. They ask it for
    // the settings and the page display at each call, because the display may be missing now and
    // set later.
    CMainFrame* f = &frame;
    const CMainFrame::Services& fs = frame.GetServices();
    const auto settings = [f]() -> const StationSettings& { return f->GetSettings(); };
    const auto lastPage = [f] { return f->GetPageDisplay() != nullptr ? f->GetPageDisplay()->GetLastPage() : 0; };

    // The bridge gets the member _services, since the constructor's parameter has already been
    // moved from. It also gets *this before the handlers exist, so it must not call back into them
    // while it is being built.
    _bridge = std::make_unique<StartCommandsBridge>(frame, *this, _services);
    StartCommandsBridge& bridge = *_bridge;
    // Has to be made before the connection handler, which is given *_servers.
    _servers = std::make_unique<ServerSelection>(
        ServerSelection::Services{.server = bridge, .followUp = bridge, .channels = bridge});
    _connection = std::make_unique<ConnectionStateHandler>(f, f->GetBottomBar(),
                                                           ConnectionStateHandler::Services{.frame = bridge,
                                                                                            .texts = bridge,
                                                                                            .server = bridge,
                                                                                            .alerts = bridge,
                                                                                            .servers = *_servers});

    // The settings commands reach the frame through lambdas and the application through the
    // services passed on as they are. updateViews drops its argument and, like redrawActiveView,
    // repaints just the active child.
    _settings = std::make_unique<ClientSettingsCommands>(ClientSettingsCommands::Services{
        .offersAltLanguage = _services.offersAltLanguage,
        .useAltLanguage = fs.useAltLanguage,
        .writeUseAltLanguage = _services.writeUseAltLanguage,
        .loadCaptionTexts = [f] { return f->LoadTexts(); },
        .invertSaveChangesWord = [f] { f->InvertSaveChangesWord(0); },
        .refreshBarsAndView = [f] { f->RefreshBarsAndView(); },
        .reloadGroups = _services.reloadGroups,
        .activeView = [f] { return ToActiveView(f->ActiveViewKind()); },
        .lastPage = lastPage,
        .queryPageLanguage = _services.queryPageLanguage,
        .tellPageLanguage = _services.tellPageLanguage,
        .setEngineLanguage = _services.setEngineLanguage,
        .displayPage = [f](int32_t page) { f->DisplayPage(page, false); },
        .displayLocalTime = fs.displayLocalTime,
        .setDisplayLocalTime = fs.setDisplayLocalTime,
        .forceCommand = fs.forceCommand,
        .requestTimeZoneCheck = _services.requestTimeZoneCheck,
        .refreshStatusBarTime = [f] { f->GetStatusBar()->RefreshTime(); },
        .isServerMachine = _services.isServerMachine,
        .updateViews = [f](int32_t) { RepaintActiveChild(*f); },
        .defaultColorSchema = [settings] { return settings().defaultColorSchema; },
        .selectColorScheme = _services.selectColorScheme,
        .dimmingChannel = [settings] { return settings().dimmingChannel; },
        .readChannelInt = fs.readChannelInt,
        .writeChannelValue = fs.writeChannelValue,
        .skipNextDimmingSync = [f] { f->SkipNextDimmingSync(); },
        .writeDimming = _services.writeDimming,
        .reapplySystemColors = _services.reapplySystemColors,
        .recolourBars = [f] { f->RecolourBars(); },
        .redrawActiveView = [f] { RepaintActiveChild(*f); },
        .olderPageToRedisplay =
            [f] {
                // A result of 0 means that there is no page to show again.
                const PageDisplay* display = f->GetPageDisplay();
                if (display == nullptr)
                    return 0;
                // The EAS page is recognised by the kind on display and tested first; the cycle
                // index below would name the page at the cycle position instead.
                if (display->GetCurrentPageKind() == PageDisplay::kEasPage)
                    return PageDisplay::kEasPage;
                const int32_t page = display->PageAtCyclePosition(display->GetPageIndex());
                // Only positive entries count as pages here: an entry of 12 gives 12, one of -6
                // gives 0.
                return page > 0 ? page : 0;
            },
    });

    _messages = std::make_unique<RegisteredMessages>(
        RegisteredMessages::Services{.host = bridge, .configTool = bridge, .mouseMove = bridge, .log = bridge});
}

// Defined here, where the included headers complete the handler types that the members own and
// must destroy.
StartCommands::~StartCommands() = default;

void StartCommands::Log(const std::string& text) const
{
    if (_services.log)
        _services.log(text);
}

bool StartCommands::RunStartSwitches(const std::string& text)
{
    _command = text;
    PageDisplay* display = _frame.GetPageDisplay();
    // An empty text or a missing display gives false without any parsing.
    if (_command.empty() || display == nullptr)
        return false;
    // Buttons that the parser reports go to the frame's OnBarCommand, the entry that the bars' own
    // commands use too. The parser's result is kept aside so that the text can be cleared before
    // returning.
    const bool selected =
        display->ParseCommandLine(_command, [this](int32_t button) { _frame.OnBarCommand(button); });
    _command.clear();
    return selected;
}

void StartCommands::OnChannelMessage(const CommandChannel::Message& message) { _messages->OnMessage(message); }

bool StartCommands::OpenCommandChannel(const std::filesystem::path& socketPath)
{
    // The callbacks hold this object, so the channel must not outlive it. A channel opened earlier
    // is replaced here, before the new one starts to listen.
    _channel = std::make_unique<CommandChannel>([this](const CommandChannel::Message& message) { OnChannelMessage(message); },
                                                [this](const std::string& text) { Log(text); });
    if (_channel->Listen(socketPath))
        return true;
    // A channel that could not listen is not kept, so _channel is set only after a success and a
    // later call can start afresh.
    _channel.reset();
    return false;
}

void StartCommands::StartTimeChangeWatch()
{
    // A detected change takes the same path as a direct call of OnTimeChange. Calling this again
    // replaces the earlier watch.
    _timeWatch = std::make_unique<TimeChangeWatch>([this] { OnTimeChange(); }, [this](const std::string& text) { Log(text); });
}

void StartCommands::OnConnectionState(uint32_t status, int32_t slot) { _connection->OnConnectionState(status, slot); }

void StartCommands::SelectServer(int32_t server) { _servers->SelectServer(server); }

void StartCommands::HandleIndependentServerChannels()
{
    // Outside independent-servers mode the switch and status channels are neither read nor
    // written, so the caller need not test the mode.
    if (_frame.GetSettings().independentServersLogin != 0)
        _servers->HandleIndependentServerChannels();
}

void StartCommands::BuildLocalPageListIfWanted()
{
    PageDisplay* display = _frame.GetPageDisplay();
    // The list is built only while it is empty, so repeated calls do not rebuild a filled one; if
    // a build leaves it empty, the next call tries again.
    if (_frame.GetSettings().independentServersLogin != 0 && display != nullptr && display->GetLocalPageList().IsEmpty())
        display->BuildLocalPageList();
}

void StartCommands::OnUseAlternativeLanguage() { _settings->OnUseAlternativeLanguage(); }

void StartCommands::ApplyLanguageToActiveView(int32_t useAltLanguage) { _settings->ApplyLanguageToActiveView(useAltLanguage); }

void StartCommands::OnDisplayLocalTime() { _settings->OnDisplayLocalTime(); }

void StartCommands::OnTimeChange() { _settings->OnTimeChange(); }

void StartCommands::OnSelectColorScheme(int32_t commandId) { _settings->OnSelectColorScheme(commandId); }

void StartCommands::ApplyDimming(int32_t dimming) { _settings->ApplyDimming(dimming); }
