#include "frame/StartCommands.h"

#include "app/StationSettings.h"
#include "frame/CBottomBarDlg.h"
#include "frame/IChannelValues.h"
#include "frame/IFrameLog.h"
#include "frame/ILanguageTexts.h"
#include "frame/ILocalTimeDisplay.h"
#include "frame/IServerCommands.h"
#include "frame/IStartCommandTarget.h"
#include "frame/IStationSettingsSource.h"
#include "frame/CRebarCtrl.h"
#include "frame/ClientSettingsCommands.h"
#include "frame/ConnectionStateHandler.h"
#include "frame/PageDisplay.h"
#include "frame/RegisteredMessages.h"
#include "frame/ServerSelection.h"
#include "frame/TimeChangeWatch.h"


namespace {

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

const StationSettings kNoSettings{};

} // namespace

StartCommands::StartCommands(IStartCommandTarget& frame, Services frameServices, StartCommandServices services)
    : _frame(frame)
    , _frameServices(frameServices)
    , _services(std::move(services))
{
    IStartCommandTarget* f = &frame;
    const Services& fs = _frameServices;
    const auto settings = [this]() -> const StationSettings& { return Settings(); };
    const auto readChannelInt = [&channels = fs.channels](int32_t channel, int32_t& value) {
        return channels.ReadChannelInt(channel, value);
    };
    const auto lastPage = [f] { return f->GetPageDisplay() != nullptr ? f->GetPageDisplay()->GetLastPage() : 0; };

    _connection = std::make_unique<ConnectionStateHandler>(
        &f->Window(), f->GetBottomBar(),
        ConnectionStateHandler::Services{
            .firstTickPending = [f] { return f->IsFirstTickPending(); },
            .raisePanelPcAlarm = _services.raisePanelPcAlarm,
            .text = [f](int32_t id) { return f->GetCaption(id); },
            .runLayout = [f] { f->RecalcLayout(); },
            .preferredServer = _services.preferredServer,
            .serverAddress = _services.serverAddress,
            .askYesNo = _services.askYesNo,
            .switchOver = [this] { SelectServer(ServerSelection::kSwitchOver); },
            .redisplayLastPage =
                [f, lastPage] {
                    const CZentavialView::ViewKind kind = f->ActiveViewKind();
                    if (kind == CZentavialView::ViewKind::CurrentPage || kind == CZentavialView::ViewKind::OlderPage)
                        f->DisplayPage(lastPage(), false);
                },
            .usingLocalPageList = [f] { return f->GetPageDisplay() != nullptr && f->GetPageDisplay()->IsUsingLocalPageList(); },
            .useLocalPageList =
                [f](bool use) {
                    if (f->GetPageDisplay() != nullptr)
                        f->GetPageDisplay()->SetUseLocalPageList(use);
                },
            .connectionState = [f] { return f->ConnectionState(); },
            .setConnectionState = [f](int32_t state) { f->SetConnectionState(state); },
        });

    _servers = std::make_unique<ServerSelection>(ServerSelection::Services{
        .preferredServer = _services.preferredServer,
        .setPreferredServer = _services.setPreferredServer,
        .hasLocalServer = _services.hasLocalServer,
        .readDeskKeyboardSection = _services.readDeskKeyboardSection,
        .runTimerPart4 = [f] { f->HandleTimerPart4(); },
        .switchChannel = [settings] { return settings().independentServersSwitchChannel; },
        .statusChannel = [settings] { return settings().independentServersStatusChannel; },
        .readChannelInt = readChannelInt,
        .setChannelData = _services.setChannelData,
    });

    _settings = std::make_unique<ClientSettingsCommands>(ClientSettingsCommands::Services{
        .offersAltLanguage = _services.offersAltLanguage,
        .useAltLanguage = [&texts = fs.texts] { return texts.UseAltLanguage(); },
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
        .displayLocalTime = [&localTime = fs.localTime] { return localTime.DisplayLocalTime(); },
        .setDisplayLocalTime = [&localTime = fs.localTime](int32_t flag) { localTime.SetDisplayLocalTime(flag); },
        .forceCommand =
            [this](int32_t command, int32_t argument) {
                if (!_frameServices.server.ForceCommand(command, argument))
                    Log("The server refused the command " + std::to_string(command) + " ("
                        + std::to_string(argument) + ")");
            },
        .requestTimeZoneCheck = _services.requestTimeZoneCheck,
        .refreshStatusBarTime = [f] { f->GetStatusBar()->RefreshTime(); },
        .isServerMachine = _services.isServerMachine,
        .updateViews = [f](int32_t) { f->RepaintActiveView(); },
        .defaultColorSchema = [settings] { return settings().defaultColorSchema; },
        .selectColorScheme = _services.selectColorScheme,
        .dimmingChannel = [settings] { return settings().dimmingChannel; },
        .readChannelInt = readChannelInt,
        .writeChannelValue =
            [&channels = fs.channels](int32_t channel, double value) {
                return channels.WriteChannelValue(channel, value);
            },
        .skipNextDimmingSync = [f] { f->SkipNextDimmingSync(); },
        .writeDimming = _services.writeDimming,
        .reapplySystemColors = _services.reapplySystemColors,
        .recolourBars = [f] { f->RecolourBars(); },
        .redrawActiveView = [f] { f->RepaintActiveView(); },
        .olderPageToRedisplay =
            [f] {
                const PageDisplay* display = f->GetPageDisplay();
                if (display == nullptr)
                    return 0;
                if (display->GetCurrentPageKind() == PageDisplay::kEasPage)
                    return PageDisplay::kEasPage;
                const int32_t page = display->PageAtCyclePosition(display->GetPageIndex());
                return page > 0 ? page : 0;
            },
    });

    _messages = std::make_unique<RegisteredMessages>(RegisteredMessages::Services{
        .runStartSwitches = [this](const std::string& text) { RunStartSwitches(text); },
        .configToolProcessId = _services.configToolProcessId,
        .forgetConfigTool = _services.forgetConfigTool,
        .lockConfig = _services.lockConfig,
        .unlockConfig = _services.unlockConfig,
        .startEditedPageCountdown = [this] { _editedPageCountdown = kEditedPageCountdownStartMs; },
        .checkMouseMoveChannel = [settings] { return settings().checkMouseMoveChannel; },
        .mouseMoving = _services.mouseMoving,
        .setMouseMoving = _services.setMouseMoving,
        .markMouseMoveChange = _services.markMouseMoveChange,
        .log = [this](const std::string& text) { Log(text); },
    });
}

StartCommands::~StartCommands() = default;

void StartCommands::Log(const std::string& text) const { _frameServices.log.LogInformation(text); }

const StationSettings& StartCommands::Settings() const
{
    const StationSettings* settings = _frameServices.settings.Settings();
    return settings != nullptr ? *settings : kNoSettings;
}

bool StartCommands::RunStartSwitches(const std::string& text)
{
    _command = text;
    PageDisplay* display = _frame.GetPageDisplay();
    if (_command.empty() || display == nullptr)
        return false;
    const bool selected =
        display->ParseCommandLine(_command, [this](int32_t button) { _frame.OnBarCommand(button); });
    _command.clear();
    return selected;
}

void StartCommands::OnChannelMessage(const CommandChannel::Message& message) { _messages->OnMessage(message); }

bool StartCommands::OpenCommandChannel(const std::filesystem::path& socketPath)
{
    _channel = std::make_unique<CommandChannel>([this](const CommandChannel::Message& message) { OnChannelMessage(message); },
                                                [this](const std::string& text) { Log(text); });
    if (_channel->Listen(socketPath))
        return true;
    _channel.reset();
    return false;
}

void StartCommands::StartTimeChangeWatch()
{
    _timeWatch = std::make_unique<TimeChangeWatch>([this] { OnTimeChange(); }, [this](const std::string& text) { Log(text); });
}

void StartCommands::OnConnectionState(uint32_t status, int32_t slot) { _connection->OnConnectionState(status, slot); }

void StartCommands::SelectServer(int32_t server) { _servers->SelectServer(server); }

void StartCommands::HandleIndependentServerChannels()
{
    if (Settings().independentServersLogin != 0)
        _servers->HandleIndependentServerChannels();
}

void StartCommands::BuildLocalPageListIfWanted()
{
    PageDisplay* display = _frame.GetPageDisplay();
    if (Settings().independentServersLogin != 0 && display != nullptr && display->GetLocalPageList().IsEmpty())
        display->BuildLocalPageList();
}

void StartCommands::OnUseAlternativeLanguage() { _settings->OnUseAlternativeLanguage(); }

void StartCommands::ApplyLanguageToActiveView(int32_t useAltLanguage) { _settings->ApplyLanguageToActiveView(useAltLanguage); }

void StartCommands::OnDisplayLocalTime() { _settings->OnDisplayLocalTime(); }

void StartCommands::OnTimeChange() { _settings->OnTimeChange(); }

void StartCommands::OnSelectColorScheme(int32_t commandId) { _settings->OnSelectColorScheme(commandId); }

void StartCommands::ApplyDimming(int32_t dimming) { _settings->ApplyDimming(dimming); }
