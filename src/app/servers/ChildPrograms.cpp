/*
 * Starts the configuration tool and the page editors as child processes and keeps hold of them
 * until they exit or the station shuts down. Both launches take the same path: permission,
 * ChooseFolder for the folders, a check that the files exist, a question to the operator (held
 * lock or password), then Start and Keep. Keep files the process under _configTool, _editor or
 * _others, and the handler it connects empties that place when the program ends. NoteConfigTool
 * has to follow each change of _configTool, because other threads read only the id it copies.
 */
#include "app/servers/ChildPrograms.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/PathMapping.h"
#include "app/desktop/IMainFrame.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/servers/IChildProgramServer.h"
#include "app/station/AppFolders.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/ITextItems.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "app/system/IRunningPrograms.h"
#include "platform/IMessageBox.h"
#include "platform/Utf.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace {

// Works byte by byte, so the result has the same length and an offset found in it also fits the
// original text. The unsigned char parameter matters: std::tolower is undefined for negative
// values other than EOF.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A missing page of a server's set-up folder may have a template of the same
// name: ".../Setup/Mimics/P1.vemx" becomes ".../Template/Mimics/P1.vemx".
std::filesystem::path TemplatePage(const std::filesystem::path& page)
{
    // The generic form has forward slashes on each platform, which the searches below rely on.
    const std::string text = page.generic_string();
    const std::string lower = Lower(text);
    const std::size_t setup = lower.find("setup/");
    if (setup == std::string::npos)
        return {};
    // setup + 5 is the slash that ends "setup/", so "/mimics/" may follow at once. In
    // "/srv/Setup/Mimics/P1.vemx" setup is 5 and mimics is 10, which gives "/srv/" + "Template" +
    // "/Mimics/P1.vemx". Folders between the two names are dropped.
    const std::size_t mimics = lower.find("/mimics/", setup + 5);
    if (mimics == std::string::npos)
        return {};
    return std::filesystem::path(text.substr(0, setup) + "Template" + text.substr(mimics));
}

bool Exists(const std::filesystem::path& path)
{
    // With the error code a path that cannot be queried counts as missing instead of throwing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// A started program the station can let go: the object then goes without
// ending the program, as a process object otherwise does.
class ChildProcess final : public QProcess {
public:
    // setProcessState is protected in QProcess, hence the derived class. Start makes each child as
    // a ChildProcess, which is what allows the cast in TerminateChildren.
    void LetGo() { setProcessState(QProcess::NotRunning); }
};

} // namespace

ChildPrograms::ChildPrograms(const AppFolders& folders, const StationSettings& settings,
                             const StationPermissions& permissions, IMainFrame& mainFrame,
                             const IChildProgramServer& server, const ITextItems& texts,
                             const IRunningPrograms& programs, platform::IMessageBox* messageBox,
                             IPasswordPrompt* passwordPrompt, Station station)
    : _folders(folders)
    , _settings(settings)
    , _permissions(permissions)
    , _mainFrame(mainFrame)
    , _server(server)
    , _texts(texts)
    , _programs(programs)
    , _messageBox(messageBox)
    , _passwordPrompt(passwordPrompt)
    , _station(std::move(station))
{}

ChildPrograms::~ChildPrograms() { TerminateChildren(); }

std::vector<std::string> ChildPrograms::ConfigToolArguments(int32_t channelNumber, int32_t groupNumber,
                                                            bool usePrimaryScreen, int32_t screenNumber)
{
    std::vector<std::string> arguments;
    char text[32];
    if (channelNumber != 0) {
        std::snprintf(text, sizeof text, "/*Channel%05d", channelNumber);
        arguments.emplace_back(text);
    } else if (groupNumber != 0) {
        std::snprintf(text, sizeof text, "/*Group%03d", groupNumber);
        arguments.emplace_back(text);
        arguments.emplace_back("/NOPAS");
        arguments.emplace_back("/NOTREE");
    }
    if (!usePrimaryScreen && screenNumber >= 1 && screenNumber <= 3)
        arguments.push_back("/SCREEN" + std::to_string(screenNumber));
    return arguments;
}

std::string ChildPrograms::UpdateTag(std::string_view fileVersion)
{
    std::string text;
    for (const char c : fileVersion) {
        if (c == ' ')
            continue;
        text.push_back(c == ',' ? '.' : c);
    }
    // Starting at 1 keeps a dot in first place from counting as the end of a part; an empty text
    // simply finds nothing.
    const std::size_t firstDot = text.find('.', 1);
    if (firstDot == std::string::npos)
        return {};
    const std::size_t secondDot = text.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        return {};
    const std::string rest = text.substr(secondDot + 1);
    std::string tag = rest.find('.') == 1 ? "[U0" + rest + "]" : "[U" + rest + "]";
    const std::size_t zero = tag.find(".0]");
    if (zero != std::string::npos)
        tag.replace(zero, 3, "]");
    return tag == "[U00]" ? std::string() : tag;
}

std::string ChildPrograms::FormatConfigToolTitle(std::string_view fileDescription, std::string_view jobName,
                                                 std::string_view productName, std::string_view productVersion,
                                                 std::string_view fileVersion)
{
    std::string title = std::string(fileDescription) + " [" + std::string(jobName) + "] - " + std::string(productName)
        + " " + std::string(productVersion);
    const std::string tag = UpdateTag(fileVersion);
    if (!tag.empty())
        title += " " + tag;
    return title;
}

std::filesystem::path ChildPrograms::AllowedServerFolder(std::string_view serverText) const
{
    // Normalising removes ".." steps first, so the tests below judge where the path ends up rather
    // than how it begins.
    const std::filesystem::path folder = PathMapping::ToNative(serverText, _station.shareRoot).lexically_normal();
    const bool allowed = PathMapping::IsBelow(folder, _station.shareRoot)
        || PathMapping::IsBelow(folder, _folders.Mimics()) || PathMapping::IsBelow(folder, _folders.Setup());
    if (allowed)
        return folder;
    // The log gets the server's own text, not the mapped path. Callers recognise the refusal by
    // the empty path returned after it.
    CQORLog::AddLog("A server folder outside the mimic, set-up and share folders was refused: "
                        + std::string(serverText),
                    CQORLog::kReportError, "CZentavialApp::ChildPrograms");
    return {};
}

// Returns false only when the server named a folder that AllowedServerFolder refuses; a failed
// query falls back to the local folder and counts as success. serverText, when given, is set as
// soon as the server has answered, even if the folder is refused afterwards.
bool ChildPrograms::ChooseFolder(int32_t pathNumber, bool localWhenOwnShare, const std::filesystem::path& local,
                                 std::filesystem::path& folder, std::string* serverText) const
{
    std::string text;
    // An empty answer names no folder: as good as a failed query.
    if (!_server.ServerPath(pathNumber, text) || text.empty()) {
        folder = local;
        return true;
    }
    if (serverText != nullptr)
        *serverText = text;
    if (localWhenOwnShare) {
        const std::string own = _server.OwnServerAddress();
        // The closing backslash belongs to the comparison: with the own address SRV1,
        // "\\SRV1\Setup" matches but "\\SRV10\Setup" does not. A match means the share is this
        // machine's, so the local folder is used directly.
        if (!own.empty() && text.rfind("\\\\" + own + "\\", 0) == 0) {
            folder = local;
            return true;
        }
    }
    folder = AllowedServerFolder(text);
    return !folder.empty();
}

ChildPrograms::Result ChildPrograms::LaunchConfigTool(int32_t channelNumber, int32_t groupNumber)
{
    if (!_permissions.IsConfigAllowed() || _server.InverseMode())
        return Result::NotAllowed;
    // With the setting at 0, the channel selected on the shown page replaces the caller's. If it
    // is not 0 it also overrides the group, since ConfigToolArguments looks at the channel first.
    if (_mainFrame.IsChannelPageShown() && _settings.allowYoqFullConfigFromChannelPage == 0)
        channelNumber = _mainFrame.GetSelectedChannel();

    // The running tool keeps its own selection: a second one would fight it
    // over the database.
    if (IsConfigToolRunning() || _programs.IsRunning(kConfigToolFile))
        return Result::AlreadyRunning;

    const bool usePrimaryScreen = _settings.usePrimaryScreenForConfig != 0;
    std::vector<std::string> arguments
        = ConfigToolArguments(channelNumber, groupNumber, usePrimaryScreen, _station.screenNumber);

    std::filesystem::path databaseFolder;
    // Passing false keeps the server's share path even when the share is this station's own,
    // unlike the editor's current format.
    if (!ChooseFolder(kServerSetupPath, false, _folders.Setup(), databaseFolder))
        return Result::PathRefused;
    const std::filesystem::path database
        = PathMapping::FindCaseInsensitive(databaseFolder / std::string(ConfigDatabase::kFileName));
    if (!Exists(database)) {
        ShowText(Text(kTextDatabaseMissing), platform::kMbOk | platform::kMbIconExclamation);
        return Result::FileMissing;
    }

    bool lockIgnored = false;
    if (!WaitForLockDecision(lockIgnored))
        return Result::Aborted;
    // Asked again because the lock question may have stayed open for a while. WaitForLockDecision
    // also returns true when _configTool was filled in the meantime, and this test turns that case
    // into AlreadyRunning.
    if (IsConfigToolRunning())
        return Result::AlreadyRunning;

    // The tool gets the folder, not the file, joined to "/DB" as one argument; spaces need no
    // quoting because the arguments travel as a list.
    arguments.push_back("/DB" + databaseFolder.string());
    std::unique_ptr<QProcess> process
        = Start(_folders.FormatBinPath(kConfigToolFile), arguments, "CZentavialApp::LaunchConfigTool");
    if (process == nullptr)
        return Result::StartFailed;
    // A start over an ignored lock is not remembered, so that the next
    // request asks about the lock again.
    Keep(std::move(process), lockIgnored ? Child::Other : Child::ConfigTool);
    return Result::Started;
}

// Returns true when the start may go on. A lock query that fails counts as no lock, both at first
// and after a retry. lockIgnored becomes true only for the Ignore answer, and LaunchConfigTool
// then keeps the process as Child::Other.
bool ChildPrograms::WaitForLockDecision(bool& lockIgnored)
{
    lockIgnored = false;
    std::u16string holder;
    if (!_server.ConfigLock(holder))
        holder.clear();
    while (_configTool == nullptr && !holder.empty()) {
        // Nobody can decide without a box: starting over a held lock is
        // worse than not starting.
        if (_messageBox == nullptr)
            return false;
        const std::u16string text = Text(kTextLockedBy) + u" '//" + holder + u"'.\r\n" + Text(kTextLockedAdvice);
        const int answer = _messageBox->Show(text, platform::kMbAbortRetryIgnore | platform::kMbIconInformation);
        if (answer == platform::kIdIgnore) {
            lockIgnored = true;
            return true;
        }
        // Any answer but Ignore and Retry gives up the start; Retry reads the lock again, and the
        // loop ends once the holder is empty.
        if (answer != platform::kIdRetry)
            return false;
        if (!_server.ConfigLock(holder))
            holder.clear();
    }
    return true;
}

ChildPrograms::Result ChildPrograms::LaunchMimicEditor(const std::filesystem::path& mimicFile)
{
    if (!_permissions.IsEditorAllowed() || _server.InverseMode())
        return Result::NotAllowed;
    // Only the name counts: the folder is the station's or the server's.
    const std::filesystem::path fileName = mimicFile.filename();
    if (fileName.empty())
        return Result::FileMissing;
    // The extension decides three things: whether the own share is replaced by the local folders,
    // which editor runs, and how its arguments are cut.
    const bool currentFormat = fileName.extension() == kCurrentPageExtension;

    std::filesystem::path pageFolder;
    if (!ChooseFolder(kServerMimicsPath, currentFormat, _folders.Mimics(), pageFolder))
        return Result::PathRefused;
    std::filesystem::path databaseFolder;
    if (!ChooseFolder(kServerSetupPath, currentFormat, _folders.Setup(), databaseFolder))
        return Result::PathRefused;
    std::filesystem::path page = PathMapping::FindCaseInsensitive(pageFolder / fileName);
    const std::filesystem::path database
        = PathMapping::FindCaseInsensitive(databaseFolder / std::string(ConfigDatabase::kFileName));

    // The template is tried only for a missing page. It may be missing too, or the path may have
    // no template form, so existence is tested once more below.
    if (!Exists(page)) {
        const std::filesystem::path templatePage = TemplatePage(page);
        if (!templatePage.empty())
            page = PathMapping::FindCaseInsensitive(templatePage);
    }
    if (!Exists(page)) {
        ShowText(Text(kTextPageMissing), platform::kMbOk | platform::kMbIconExclamation);
        return Result::FileMissing;
    }
    if (!Exists(database)) {
        ShowText(Text(kTextDatabaseMissing) + u"\n" + Text(kTextDatabaseAdvice),
                 platform::kMbOk | platform::kMbIconExclamation);
        return Result::FileMissing;
    }

    std::filesystem::path program;
    std::vector<std::string> arguments;
    if (currentFormat) {
        program = _folders.FormatBinPath(kPageEditorFile);
        arguments = {page.string(), "/db", database.string()};
    } else {
        // The older editor takes page and database as one argument.
        program = _folders.FormatBinPath(kOlderPageEditorFile);
        arguments = {page.string() + " /db " + database.string()};
    }

    // The password comes after the file checks, so nobody is asked for one when the page or the
    // database is missing.
    const PasswordAnswer answer = _passwordPrompt != nullptr
        ? _passwordPrompt->Ask(kEditorAccessIndex, PasswordMode::Action)
        : PasswordAnswer::WithoutDialog();
    if (!answer.accepted) {
        // The refusal text appears only when no user was found; in the other case the start is
        // refused without a text from here.
        if (!answer.userFound)
            ShowText(Text(kTextPasswordRefused), platform::kMbOk);
        return Result::PasswordRefused;
    }
    std::unique_ptr<QProcess> process = Start(program, arguments, "CZentavialApp::LaunchMimicEditor");
    if (process == nullptr)
        return Result::StartFailed;
    // The first editor takes the remembered place. While it is occupied, further editors go to
    // _others and are not ended at shutdown.
    Keep(std::move(process), _editor == nullptr ? Child::Editor : Child::Other);
    return Result::Started;
}

// Returns the running process, or null after logging the reason. The caller owns the result and
// must pass it to Keep, since destroying a QProcess ends its program.
std::unique_ptr<QProcess> ChildPrograms::Start(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments, std::string_view source)
{
    std::unique_ptr<QProcess> process = std::make_unique<ChildProcess>();
    QStringList list;
    for (const std::string& argument : arguments)
        list.append(QString::fromStdString(argument));
    process->setProgram(QString::fromStdString(program.string()));
    process->setArguments(list);
    // A windowed program: nobody reads what it writes.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(QIODevice::NotOpen);
    // Blocks the calling thread for up to five seconds (kStartWaitMs), because the callers report
    // success or failure at once.
    if (!process->waitForStarted(kStartWaitMs)) {
        CQORLog::AddLog("Cannot start " + program.string() + ": " + process->errorString().toStdString(),
                        CQORLog::kReportError, source);
        return nullptr;
    }
    return process;
}

void ChildPrograms::Keep(std::unique_ptr<QProcess> process, Child role)
{
    // Taken before the move, as the parameter is empty by the time the signal is connected.
    QProcess* pointer = process.get();
    switch (role) {
    case Child::ConfigTool:
        _configTool = std::move(process);
        NoteConfigTool();
        break;
    case Child::Editor:
        _editor = std::move(process);
        break;
    case Child::Other:
        _others.push_back(std::move(process));
        break;
    }
    // The process is also the context object, so the connection goes with it. The handler uses
    // this object, which is why TerminateChildren disconnects it before letting a process go.
    QObject::connect(pointer, &QProcess::finished, pointer, [this, pointer](int exitCode) {
        CQORLog::AddLog(pointer->program().toStdString() + " ended with " + std::to_string(exitCode),
                        CQORLog::kReportInformation, "CZentavialApp::ChildPrograms");
        // The object goes once its own signal is done.
        if (_configTool.get() == pointer) {
            _configTool.release()->deleteLater();
            NoteConfigTool();
        } else if (_editor.get() == pointer)
            _editor.release()->deleteLater();
        // Also finds a configuration tool that ForgetConfigTool moved here after its handler was
        // connected; the handler looks the process up by pointer, not by its first role.
        const auto found
            = std::find_if(_others.begin(), _others.end(),
                           [pointer](const std::unique_ptr<QProcess>& other) { return other.get() == pointer; });
        if (found != _others.end()) {
            found->release()->deleteLater();
            _others.erase(found);
        }
    });
}

void ChildPrograms::TerminateChildren()
{
    for (std::unique_ptr<QProcess>* child : {&_configTool, &_editor}) {
        if (*child == nullptr)
            continue;
        QProcess& process = **child;
        // Must come first: waitForFinished emits finished, and the handler would then release the
        // process from the slot this loop is still working on.
        QObject::disconnect(&process, &QProcess::finished, nullptr, nullptr);
        if (process.state() != QProcess::NotRunning) {
            // Asks politely, waits three seconds, then kills and waits up to three more. With both
            // children hanging, shutdown can take about twelve seconds.
            process.terminate();
            if (!process.waitForFinished(kTerminateWaitMs)) {
                process.kill();
                process.waitForFinished(kTerminateWaitMs);
            }
        }
        child->reset();
    }
    // The children not remembered run on with the operator's work in them.
    for (std::unique_ptr<QProcess>& other : _others) {
        QObject::disconnect(other.get(), &QProcess::finished, nullptr, nullptr);
        static_cast<ChildProcess&>(*other).LetGo();
    }
    _others.clear();
    NoteConfigTool();
}

// A slot can still hold a process that has ended but whose finished signal was not handled yet, so
// the state is tested as well.
bool ChildPrograms::IsConfigToolRunning() const
{
    return _configTool != nullptr && _configTool->state() != QProcess::NotRunning;
}

bool ChildPrograms::IsEditorRunning() const { return _editor != nullptr && _editor->state() != QProcess::NotRunning; }

int64_t ChildPrograms::ConfigToolProcessId() const { return _configTool != nullptr ? _configTool->processId() : 0; }

int64_t ChildPrograms::EditorProcessId() const { return _editor != nullptr ? _editor->processId() : 0; }

void ChildPrograms::ShowText(const std::u16string& text, unsigned style)
{
    if (_messageBox != nullptr)
        _messageBox->Show(text, style);
    else
        CQORLog::AddLog(platform::ToUtf8(text), CQORLog::kReportError, "CZentavialApp::ChildPrograms");
}

std::u16string ChildPrograms::Text(int32_t id) const { return _texts.TextItem(id); }

// Moving the process to _others keeps the object alive, and its handler still cleans up on exit.
// The id becomes 0, so ConfigToolHolder no longer reports the tool as held.
void ChildPrograms::ForgetConfigTool()
{
    if (_configTool != nullptr)
        _others.push_back(std::move(_configTool));
    NoteConfigTool();
}

// Reads the QProcess on the thread that owns it and publishes just the number, so other threads
// never touch the process object.
void ChildPrograms::NoteConfigTool() { _configToolPid = _configTool != nullptr ? _configTool->processId() : 0; }
