/*
 * Builds the services behind the log file chooser and the log page: where the files lie, which
 * texts, font and number format to use, the group list, the summary records, the print lines and
 * the warnings. Objects are looked up through app when an entry runs, and a missing one yields a
 * neutral answer such as an empty text, 0 or false. Settings and texts are taken from the
 * lifecycle, while the connection, wrappers and language come from the application's services
 * table.
 */
#include "frame/AppLogFileServices.h"

#include "platform/Utf.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/PathMapping.h"
#include "app/AppFolders.h"
#include "app/CZentavialApp.h"
#include "app/LanguageSettings.h"
#include "app/PrintTexts.h"
#include "app/ServerCallWrappers.h"
#include "app/ShellLifecycle.h"
#include "app/StationSettings.h"
#include "app/TextTable.h"
#include "connection/CServerConnection.h"
#include "platform/IMessageBox.h"

#include <QLocale>

#include <algorithm>
#include <string>

LogFileServices MakeAppLogFileServices(CZentavialApp& app, platform::IMessageBox* messageBox)
{
    LogFileServices services;
    // The result points at settings held elsewhere, so use it at once instead of keeping it across
    // a change of lifecycle. The services table is asked only while there is no lifecycle.
    services.settings = [&app]() -> const StationSettings* {
        if (const ShellLifecycle* lifecycle = app.GetLifecycle())
            return &lifecycle->Settings();
        return app.GetServices().settings;
    };
    // The folder is written only when the server names a path that isn't empty. True means that a
    // path was given, not that the folder exists.
    services.serverGroupLogFolder = [&app](std::filesystem::path& folder) {
        ServerCallWrappers* calls = app.GetServices().serverCalls;
        std::u16string text;
        if (calls == nullptr || !calls->GetGroupLogPathRemote(0, text) || text.empty())
            return false;
        const ShellLifecycle* lifecycle = app.GetLifecycle();
        // The server's path is mapped under the lifecycle's share root, or under the default root
        // while there is no lifecycle or its root is empty. The lookup that ignores case has to
        // come after this mapping, as it works on the native path.
        const std::filesystem::path shareRoot = lifecycle != nullptr && !lifecycle->ShareRoot().empty()
                                                  ? lifecycle->ShareRoot()
                                                  : std::filesystem::path(PathMapping::kDefaultShareRoot);
        folder = PathMapping::FindCaseInsensitive(PathMapping::ToNative(platform::ToUtf8(text), shareRoot));
        return true;
    };
    services.localGroupLogFolder = [&app] {
        const AppFolders* folders = app.GetServices().folders;
        return folders != nullptr ? folders->GroupLog() : std::filesystem::path();
    };
    services.text = [&app](int32_t textId) {
        const ShellLifecycle* lifecycle = app.GetLifecycle();
        const TextTable* texts = lifecycle != nullptr ? lifecycle->Texts() : nullptr;
        return texts != nullptr ? texts->GetTextItem(textId, true) : std::u16string();
    };
    // The live language object decides whenever there is one; the stored setting counts only in
    // its absence.
    services.useAltLanguage = [&app]() -> int32_t {
        const LanguageSettings* language = app.GetServices().language;
        if (language != nullptr)
            return language->UseAltLanguage();
        const StationSettings* settings = app.GetServices().settings;
        return settings != nullptr ? settings->useAltLanguage : 0;
    };
    services.altFontFace = [&app] {
        const LanguageSettings* language = app.GetServices().language;
        return language != nullptr ? language->AltFaceName() : std::u16string();
    };
    services.logPixels = [&app]() -> int32_t {
        const PrintTexts* texts = app.GetServices().printTexts;
        return texts != nullptr ? texts->LogPixels() : 96;
    };
    // Asks the system locale on each call, so a default locale set inside the program has no
    // effect here.
    services.decimalSeparator = [] { return QLocale::system().decimalPoint().toStdU16String(); };
    services.enumGroups = [&app](int32_t useAltLanguage, std::vector<GroupListEntry>& groups) {
        CServerConnection* connection = app.GetServices().connection;
        // EnumGroups is given no capacity, so the buffer must hold kGroupListCapacity entries
        // before the call. Afterwards it is cut to the clamped count, or emptied on failure.
        groups.assign(kGroupListCapacity, GroupListEntry{});
        int32_t count = 0;
        if (connection == nullptr || !connection->EnumGroups(1, useAltLanguage, groups.data(), count)) {
            groups.clear();
            return false;
        }
        groups.resize(static_cast<std::size_t>(std::clamp(count, 0, kGroupListCapacity)));
        return true;
    };
    // The records are filled in place in the caller's container, which is neither cleared nor
    // resized here.
    services.fillSummaryRecords = [&app](int32_t useAltLanguage, const SummaryTextLines& lines,
                                         LogFileServices::EventRecords& records) {
        CServerConnection* connection = app.GetServices().connection;
        return connection != nullptr && connection->FillSummaryRecords(useAltLanguage, lines, records.data());
    };
    services.printHeader = [&app](std::u16string_view title, int32_t page, int32_t pages, int32_t width) {
        // The result has three lines even without print texts; they are then blank, so a caller
        // may index them without checking the size. The footer keeps the same rule.
        std::vector<std::u16string> lines(3);
        if (const PrintTexts* texts = app.GetServices().printTexts)
            texts->PrintPageHeader(title, page, pages, width, lines[0], lines[1], lines[2]);
        return lines;
    };
    services.printFooter = [&app](std::u16string_view title, int32_t page, int32_t pages, int32_t width) {
        std::vector<std::u16string> lines(3);
        if (const PrintTexts* texts = app.GetServices().printTexts)
            texts->PrintPageFooter(title, page, pages, width, lines[0], lines[1], lines[2]);
        return lines;
    };
    // The text is logged before the box is shown, so a warning leaves a trace even when there is
    // no message box.
    services.showWarning = [messageBox](const std::u16string& text) {
        CQORLog::AddLog(platform::ToUtf8(text), CQORLog::kReportError, "CDialogSelectLogFile");
        if (messageBox != nullptr)
            messageBox->Show(text, platform::kMbOk | platform::kMbIconExclamation);
    };
    services.logError = [](const std::string& text) { CQORLog::AddLog(text, CQORLog::kReportError, "CLogFileView"); };
    return services;
}
