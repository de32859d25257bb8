/*
 * Builds the property pages over the station's settings, runs them as one sheet and, when the
 * sheet was saved, finishes the INI write and lets the main frame apply the new settings. One
 * profile writer goes through the whole run: it is made from the keys that could not be read,
 * given to the dimming page and the sheet, and asked for its failure notice at the end. The object
 * also serves as the pages' callback for actions, printers and the icon dialog, looking the
 * application's parts up at each call.
 */
#include "main/wiring/AppClientProperties.h"

#include "SystemUtilities/CQORLog.h"
#include "app/CZentavialApp.h"
#include "app/GdiHooks.h"
#include "app/ShellLifecycle.h"
#include "app/desktop/IMainFrame.h"
#include "app/servers/EasState.h"
#include "app/station/AppFolders.h"
#include "app/station/ColorDimming.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/StationMachineServices.h"
#include "app/station/StationSettings.h"
#include "app/station/TextTable.h"
#include "connection/CServerConnection.h"
#include "connection/LocalDevices/CLocalTCP.h"
#include "dialogs/CConfigIconDlg.h"
#include "dialogs/properties/CAccessSheet.h"
#include "dialogs/properties/CAccessSheetClustering.h"
#include "dialogs/properties/CAccessSheetDPKeyboard.h"
#include "dialogs/properties/CAccessSheetDimming.h"
#include "dialogs/properties/CAccessSheetGeneralPage.h"
#include "dialogs/properties/CAccessSheetJoystick.h"
#include "dialogs/properties/CAccessSheetMiscellaneous.h"
#include "dialogs/properties/CAccessSheetPermissions.h"
#include "dialogs/properties/CAccessSheetPrinting.h"
#include "dialogs/properties/CAccessSheetShow.h"
#include "dialogs/properties/StationProfileWriter.h"
#include "frame/IDialogParent.h"
#include "platform/IMessageBox.h"
#include "platform/Utf.h"

#include <memory>

namespace {

constexpr int32_t kTextNone = 10426;

} // namespace

AppClientProperties::AppClientProperties(CZentavialApp& app, platform::IMessageBox& messageBox,
                                         const IDialogParent& parent, IAboutBox& aboutBox,
                                         IConfigIconServices& iconServices)
    : _app(app)
    , _messageBox(messageBox)
    , _parent(parent)
    , _aboutBox(aboutBox)
    , _iconServices(iconServices)
    , _miscellaneous(app)
{}

void AppClientProperties::Run(int32_t userLevel)
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    StationIni* ini = lifecycle != nullptr ? lifecycle->EditableIni() : nullptr;
    ITimeZoneSystem* timeZones = lifecycle != nullptr ? lifecycle->TimeZoneSystem() : nullptr;
    const AppFolders* folders = lifecycle != nullptr ? lifecycle->Folders() : nullptr;
    // The INI, the time zones and the folders are all needed to build the pages, so a lack of one
    // is logged and no sheet opens. The later code uses these pointers without further checks.
    if (ini == nullptr || timeZones == nullptr || folders == nullptr) {
        CQORLog::AddLog("The Client Properties sheet needs the station INI, its folders and time zones",
                        CQORLog::kReportError, "CMainFrame::OnClientProperties");
        return;
    }
    // The pages and the writer work on the lifecycle's own settings object, not on a copy made
    // here.
    StationSettings& settings = lifecycle->EditableSettings();
    // What the file could not give at start-up is read now; what it still
    // cannot give the pages show at built-in values, and no save writes it.
    settings.ReadAgainWhatWasNotRead(*ini);
    if (!settings.unreadKeys.empty()) {
        std::string text = "The station INI could not be read for these settings: they show built-in values and are "
                           "not saved:";
        for (const std::string& key : settings.unreadKeys)
            text += "\n" + key;
        _messageBox.Show(platform::ToUtf16(text), platform::kMbOk | platform::kMbIconExclamation);
    }
    const RequiredLevelTable& levels = _app.GetActionLevelTable();
    // Made after the second read, so that it gets the list of unread keys as that read left it. It
    // is declared before the sheet and therefore outlives it, which the sheet's callback needs.
    StationProfileWriter writer(*ini, settings.unreadKeys);

    CAccessSheetPermissions::Sources permissions;
    if (const TextTable* texts = lifecycle->Texts()) {
        const std::u16string none = texts->GetTextItem(kTextNone, true);
        // An empty text is not passed on, so the page keeps the default its sources hold.
        if (!none.empty())
            permissions.noneText = none;
    }
    // The station names are the EAS cabins'.
    if (const CZentavialAppServices* started = _app.Started()) {
        // The loop index serves both as the cabin number and as the place in the list, so name 0
        // is cabin 0's. Before start-up the names stay at their defaults.
        for (int i = 0; i < CAccessSheetPermissions::kStationCount; ++i)
            permissions.stationNames[static_cast<std::size_t>(i)] = started->eas.GetCabinDescriptionText(i);
    }

    // These bases are private, so the conversions are made here, inside the class. Passing *this
    // to std::make_unique would leave the conversion to library code, which has no access to them.
    IShowPageActions& showActions = *this;
    IDimmingPageActions& dimmingActions = *this;
    IPrinterList& printers = *this;
    CAccessSheet::Pages pages;
    // Each page is stored under its own index constant, so the order of these statements does not
    // decide a page's place in the sheet.
    pages[CAccessSheet::kPermissions]
        = std::make_unique<CAccessSheetPermissions>(levels, settings, std::move(permissions), _messageBox);
    pages[CAccessSheet::kShow]
        = std::make_unique<CAccessSheetShow>(levels, settings, showActions, _choosers, _messageBox);
    pages[CAccessSheet::kPrinting] = std::make_unique<CAccessSheetPrinting>(levels, settings, printers, _choosers);
    pages[CAccessSheet::kDimming]
        = std::make_unique<CAccessSheetDimming>(levels, settings, writer, dimmingActions, _choosers, _messageBox);
    pages[CAccessSheet::kClustering]
        = std::make_unique<CAccessSheetClustering>(levels, settings, lifecycle->PanelPc(), _messageBox);
    IIconButtonDialog& iconButton = *this;
    pages[CAccessSheet::kMiscellaneous] = std::make_unique<CAccessSheetMiscellaneous>(
        levels, settings,
        CAccessSheetMiscellaneous::Services{.program = _miscellaneous,
                                            .timeZoneSystem = *timeZones,
                                            .timeZoneFolder = folders->IniFiles(),
                                            .messageBox = _messageBox,
                                            .choosers = _choosers,
                                            .about = _aboutBox,
                                            .iconButton = iconButton});
    pages[CAccessSheet::kJoystick] = std::make_unique<CAccessSheetJoystick>(levels, settings);
    pages[CAccessSheet::kGeneral] = std::make_unique<CAccessSheetGeneralPage>(levels, settings);
    pages[CAccessSheet::kDpKeyboard]
        = std::make_unique<CAccessSheetDPKeyboard>(levels, settings, lifecycle->DpKeyboard());

    // The sheet takes over the pages; the local array holds only null pointers from here on.
    CAccessSheet sheet(std::move(pages), _parent.DialogParent());
    // The callback rebuilds the dimming factors, where there is dimming, before it opens the save
    // on the writer. It refers to the local writer, so it must not be called after this method
    // returns.
    const bool saved = sheet.Run(userLevel, writer, [lifecycle, &writer] {
        if (ColorDimming* dimming = lifecycle->Dimming())
            dimming->BuildSchemeFactors();
        writer.BeginSave();
    });
    // Without a save the rest is skipped: nothing is finished, applied to the frame or marked for
    // upload.
    if (!saved)
        return;
    writer.Finish();
    // The alarm line and the open alarm text and log pages follow the saved
    // tag and number mode at once; a joystick switched on is read at once.
    if (IMainFrame* frame = lifecycle->MainFrame()) {
        frame->ApplyLineSettings();
        frame->ApplyJoystickSetting();
    }
    // The mark follows Finish, so the INI is marked only once the writer is done with it.
    if (ConfigDatabaseAccess* database = lifecycle->ConfigDatabaseAccessor())
        database->MarkStationIniUpload();
    // The restart notices tell of settings the file now holds.
    sheet.ShowSaveNotices();
    // Asked for after Finish, so that failures up to the end of the save are in it. An empty
    // notice means there is nothing to tell, and no box appears.
    const std::u16string notice = writer.FailureNotice();
    if (!notice.empty())
        _messageBox.Show(notice, platform::kMbOk | platform::kMbIconExclamation);
}

void AppClientProperties::SetLastAlarmLines(int32_t lineCount)
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (IMainFrame* frame = lifecycle != nullptr ? lifecycle->MainFrame() : nullptr)
        frame->SetLastAlarmLines(lineCount, false);
}

void AppClientProperties::ResetMimicEnhancement()
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (GdiHooks* hooks = lifecycle != nullptr ? lifecycle->DrawingHooks() : nullptr)
        hooks->EndEnhancement();
}

void AppClientProperties::RestoreScreenSaver()
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    StationMachineServices* machine = lifecycle != nullptr ? lifecycle->MachineServices() : nullptr;
    // The restore runs only when a screen saver name was saved; a name that is not there counts as
    // empty.
    if (machine != nullptr && !machine->SavedScreenSaverName().Or("").empty())
        machine->RestoreScreenSaver();
}

bool AppClientProperties::IsScreenInstance() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // A switched screen of 0 means that this program is not a screen instance, and so does a
    // missing lifecycle.
    return lifecycle != nullptr && lifecycle->Screen().SwitchedScreen() != 0;
}

void AppClientProperties::LoadColorTable()
{
    if (ShellLifecycle* lifecycle = _app.GetLifecycle())
        lifecycle->ReloadColorTables();
}

void AppClientProperties::ClearColorTable()
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (ColorDimming* dimming = lifecycle != nullptr ? lifecycle->Dimming() : nullptr)
        dimming->ClearColorTable();
}

bool AppClientProperties::QueryPrinters(PrintersBlock& printers)
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    CServerConnection* connection = lifecycle != nullptr ? lifecycle->Connection() : nullptr;
    // False covers both a missing connection and a query that failed; without a connection
    // printers is left untouched.
    return connection != nullptr && connection->QueryPrinters(printers);
}

// This overload opens the icon dialog for the Miscellaneous page and is not the sheet's own Run.
// The call returns when the dialog is closed, and the dialog lives only that long.
void AppClientProperties::Run(QWidget* parent)
{
    CConfigIconDlg dialog(_iconServices, parent);
    dialog.exec();
}
