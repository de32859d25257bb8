/*
 * Works out the station's client id, refreshes the local configuration database from a server,
 * picks the copy the editors open, and carries the station INI to the servers.
 * SetServerMachineFlags has to come before SetClientID and the copy methods, because the flags
 * decide whether this PC copies at all. Folder texts from the connection pass through
 * QueryServerPath and ServerPath before any file is touched. CheckConfigDatabase sets
 * _useServerDatabase, and GetODBCConnectionString reads it and drops it when the server no longer
 * names its folder. Uploads are marked first and run later; each mark stays until its own copy has
 * succeeded.
 */
#include "app/station/ConfigDatabaseAccess.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/IniFile.h"
#include "SystemUtilities/PathMapping.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/IServerAddresses.h"
#include "app/station/ITextItems.h"
#include "app/station/StationIni.h"
#include "connection/CServerConnection.h"
#include "platform/IMessageBox.h"
#include "platform/Utf.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view kSourceSetClientId = "CZentavialApp::SetClientID";
constexpr std::string_view kSourceCopy = "CZentavialApp::CopyConfigFileFromActiveIOServer";
constexpr std::string_view kSourceConnection = "CZentavialApp::GetODBCConnectionString";
constexpr std::string_view kSourceUpload = "CZentavialApp::RunStationIniUpload";
// Counted in chars of the narrow text, before it is converted for the message box.
constexpr std::size_t kMaxExceptionText = 255;

// A plain range test, so neither the locale nor a negative char value matters, as they would with
// std::isdigit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only wording for log entries; the copying itself is done elsewhere.
std::string CopyFileText(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return "CopyFile(" + from.string() + ", " + to.string() + ", FALSE)";
}

// The part lies in the target's own folder, so the later rename stays on one file system. The
// process id keeps two programs from sharing a part: target a.db in process 4711 gives
// a.db.4711.part.
std::filesystem::path PartBeside(const std::filesystem::path& to)
{
    std::filesystem::path part = to;
    part += "." + std::to_string(::getpid()) + ".part";
    return part;
}

// Renames the checked copy over the target; a copy that was not made whole
// (copied false) is removed, and the target stays as it was.
bool RenameOver(const std::filesystem::path& part, const std::filesystem::path& to, bool copied)
{
    std::error_code error;
    if (copied)
        std::filesystem::rename(part, to, error);
    // Also reached when the rename itself failed. The removal has its own error code, since its
    // outcome does not change the result.
    if (!copied || error) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return false;
    }
    return true;
}

// The server's database through SQLite under its read lock, checked, then
// renamed over the local copy.
bool ReplaceDatabase(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    const std::filesystem::path part = PartBeside(to);
    std::error_code ignored;
    // Clears a part left behind by an earlier process with the same id; a missing file is no
    // error.
    std::filesystem::remove(part, ignored);
    return RenameOver(part, to, ConfigDatabase::CopyChecked(from, part, error));
}

// An empty file gives an empty string, while nullopt means it could not be opened, so the caller
// can tell the two apart.
std::optional<std::string> ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return text;
}

// The station INI as it is now (it is replaced whole by its writers), written
// as the station writes its own INI: a reader of the server's copy finds the
// old one or the new one, never a part, and a link planted in the server's
// folder is replaced, never written through.
bool UploadWhole(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const std::optional<std::string> text = ReadWhole(from);
    // A failed read ends here, before the server's copy is touched.
    return text && IniFile::WriteFileAtomically(to, *text, IniFile::LinkAtPath::Replace);
}

// Where a folder lies once its links are followed.
std::filesystem::path Resolved(const std::filesystem::path& path)
{
    std::error_code error;
    // The weak form also accepts a path whose last parts do not exist yet. An error becomes an
    // empty path, which IsUploadFolder refuses.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path() : resolved;
}

} // namespace

ConfigDatabaseAccess::ConfigDatabaseAccess(Station station, const ITextItems& texts, Services services)
    : _station(std::move(station))
    , _texts(texts)
    , _services(std::move(services))
{}

// Looks at the last two characters only: "ST07" gives 117, "ST123" gives 133, and "PC5" gives 115.
// An empty name or one without a final digit gives 111, the same id as a final number of 1.
// Results lie between 110 and 209.
int32_t ConfigDatabaseAccess::ClientIdFromComputerName(std::string_view computerName)
{
    std::string_view digits = computerName.substr(computerName.size() >= 2 ? computerName.size() - 2 : 0);
    // A tail such as "C5" loses its first character, so a single final digit still counts; "5A"
    // becomes "A" and fails the digit test below.
    if (digits.size() == 2 && !(IsDigit(digits[0]) && IsDigit(digits[1])))
        digits.remove_prefix(1);
    if (digits.empty())
        return kClientIdWithoutNumber;
    int32_t value = 0;
    for (const char c : digits) {
        if (!IsDigit(c))
            return kClientIdWithoutNumber;
        // At most two digits get here, so the value stays below 100 and cannot overflow.
        value = value * 10 + (c - '0');
    }
    return kClientIdBase + value;
}

// The main server flag wins over the backup flag. The result of the copy is not used: the id is
// already set by then, and CopyDatabase logs a failure.
void ConfigDatabaseAccess::SetClientID()
{
    if (_serverPc.mainServerPc) {
        _clientId = kMainServerClientId;
        return;
    }
    if (_serverPc.backupServerPc) {
        _clientId = kBackupServerClientId;
        return;
    }
    _clientId = ClientIdFromComputerName(_station.computerName);
    // A PC with a local server takes its id from its name like a client, but keeps its own
    // database.
    if (_serverPc.localServerPc)
        return;
    // The backup is asked only when the main slot is not active or has no configured address.
    std::string address = ActiveServerAddress(CServerConnection::kMainSlot);
    if (address.empty())
        address = ActiveServerAddress(CServerConnection::kBackupSlot);
    if (address.empty())
        return;
    // The folder is built from the address, not asked of the server: address SRV gives
    // \\SRV\SETUP, which ServerPath then maps below the share root.
    CopyDatabase(ServerPath("\\\\" + address + "\\SETUP"), kSourceSetClientId);
}

// The connection only tells whether the slot is active; the address itself comes from the
// configured ones. Empty stands for both an inactive slot and a missing address.
std::string ConfigDatabaseAccess::ActiveServerAddress(int32_t slotNumber)
{
    int32_t state = 0;
    if (!_services.connection.GetActiveServer(slotNumber, state, nullptr, nullptr) || state != kActiveServerState)
        return {};
    return _services.serverAddresses.ConfiguredAddress(slotNumber);
}

// The source names the calling operation in the log entry, as two different paths lead here. On
// failure the old local database stays in place.
bool ConfigDatabaseAccess::CopyDatabase(const std::filesystem::path& fromFolder, std::string_view source)
{
    const std::filesystem::path from
        = PathMapping::FindCaseInsensitive(fromFolder / std::string(ConfigDatabase::kFileName));
    const std::filesystem::path to = LocalDatabasePath();
    std::string error;
    if (ReplaceDatabase(from, to, error))
        return true;
    CQORLog::AddLog(CopyFileText(from, to) + ": " + error, CQORLog::kReportError, source);
    return false;
}

// True means copied or nothing to copy: a PC that runs a server returns at once. False covers a
// server that names no folder as well as a failed copy.
bool ConfigDatabaseAccess::CopyConfigFileFromActiveIOServer()
{
    if (_serverPc.mainServerPc || _serverPc.backupServerPc || _serverPc.localServerPc)
        return true;
    std::string setupPath;
    if (!QueryServerPath(kSetupPath, setupPath))
        return false;
    return CopyDatabase(ServerPath(setupPath), kSourceCopy);
}

bool ConfigDatabaseAccess::QueryServerPath(int32_t pathNumber, std::string& path)
{
    path.clear();
    // The call gets no length, so these 256 units must hold whatever it writes, terminator
    // included. The zero fill makes an untouched buffer read as empty.
    std::array<char16_t, 256> text{};
    if (!_services.connection.GetGroupLogPath(pathNumber, text.data()))
        return false;
    path = platform::ToUtf8(std::u16string_view(text.data()));
    return true;
}

std::filesystem::path ConfigDatabaseAccess::ServerPath(std::string_view windowsPath) const
{
    return PathMapping::ToNative(windowsPath, _station.shareRoot);
}

std::filesystem::path ConfigDatabaseAccess::LocalDatabasePath() const
{
    return _station.localSetupFolder / std::string(ConfigDatabase::kFileName);
}

std::u16string ConfigDatabaseAccess::Text(int32_t id) const { return _texts.TextItem(id); }

std::u16string ConfigDatabaseAccess::ClientName16() const { return platform::ToUtf16(_station.clientName); }

// The holder is filled in whether or not the lock was granted, since the caller needs the name
// just when it was refused.
bool ConfigDatabaseAccess::LockServerConfig(std::u16string& holder)
{
    holder.clear();
    // One unit more than the longest client name, for the terminator.
    std::array<char16_t, CServerConnection::kClientNameUnits + 1> text{};
    const bool locked = _services.connection.LockConfig(ClientName16(), text.data());
    holder = std::u16string(text.data());
    return locked;
}

bool ConfigDatabaseAccess::UnlockServerConfig() { return _services.connection.UnlockConfig(ClientName16()); }

// Finds the server's database, then tests the lock until it is free or the operator decides. Every
// false return leaves _useServerDatabase as it was.
bool ConfigDatabaseAccess::CheckConfigDatabase()
{
    std::string setupPath;
    if (!QueryServerPath(kSetupPath, setupPath))
        return false;
    std::error_code error;
    const std::filesystem::path serverDatabase
        = PathMapping::FindCaseInsensitive(ServerPath(setupPath) / std::string(ConfigDatabase::kFileName));
    // The overload with an error code does not throw; a share that cannot be reached counts as a
    // missing file.
    if (!std::filesystem::exists(serverDatabase, error)) {
        if (_services.messageBox != nullptr)
            _services.messageBox->Show(Text(kTextServerDatabaseMissing),
                                       platform::kMbOk | platform::kMbIconExclamation);
        return false;
    }
    for (;;) {
        std::u16string holder;
        if (LockServerConfig(holder)) {
            // The lock is only tested: it is given back at once, so none is held when this method
            // returns.
            UnlockServerConfig();
            break;
        }
        // Without a box nobody can choose to go on.
        if (_services.messageBox == nullptr)
            return false;
        const std::u16string text = Text(kTextLockedBy) + u" '//" + holder + u"'.\r\n" + Text(kTextLockedAdvice);
        const int answer
            = _services.messageBox->Show(text, platform::kMbAbortRetryIgnore | platform::kMbIconInformation);
        // Ignore goes on in spite of the lock, Retry tests it again, and any other answer gives up
        // the edit.
        if (answer == platform::kIdIgnore)
            break;
        if (answer != platform::kIdRetry)
            return false;
    }
    _useServerDatabase = true;
    return true;
}

// The result is a plain file path, which ConfigDatabase::Open takes as it is.
std::string ConfigDatabaseAccess::GetODBCConnectionString()
{
    std::filesystem::path database = LocalDatabasePath();
    if (_useServerDatabase) {
        std::string setupPath;
        if (QueryServerPath(kSetupPath, setupPath))
            database = PathMapping::FindCaseInsensitive(ServerPath(setupPath) / std::string(ConfigDatabase::kFileName));
        else
            _useServerDatabase = false;
    }
    const std::string connection = database.string();
    CQORLog::AddLog(connection, CQORLog::kReportInformation, kSourceConnection);
    return connection;
}

// The marker goes into whichever copy GetODBCConnectionString picks, so it lands in the database
// the editors use. The save is tried only on an opened database.
bool ConfigDatabaseAccess::OpenSetupChanges()
{
    ConfigDatabase database;
    if (database.Open(GetODBCConnectionString()) && database.SaveToTableChanges(kChangeMarkerType, 0, 0, 0, 0, 0))
        return true;
    if (_services.messageBox != nullptr) {
        const std::string reason = database.LastError().substr(0, kMaxExceptionText);
        _services.messageBox->Show(u"Exception: (SaveToTableChanges) " + platform::ToUtf16(reason) + u"\r\n",
                                   platform::kMbOk);
    }
    return false;
}

void ConfigDatabaseAccess::ShowException(const std::string& reason)
{
    // Logged before the message box is looked at, so the entry is made without one too, and with
    // the reason uncut.
    CQORLog::AddLog("A client table cannot be read or written: " + reason, CQORLog::kReportError,
                    "ConfigDatabaseAccess::ShowException");
    if (_services.messageBox == nullptr)
        return;
    std::u16string text = Text(kTextClientTableWrong);
    if (text.empty())
        text = u"Something is wrong in a Client table of Config.mdb";
    _services.messageBox->Show(u"Exception: " + platform::ToUtf16(reason.substr(0, kMaxExceptionText)) + text + u"\r\n",
                               platform::kMbOk);
}

void ConfigDatabaseAccess::OnFunctionKeyAssign()
{
    // The lock test runs first, so a refused edit never starts the assignment. An unset callback
    // is skipped, because calling an empty std::function throws.
    if (CheckConfigDatabase() && _services.functionKeyAssign)
        _services.functionKeyAssign();
}

// Only sets marks; RunStationIniUpload does the copying. A server's own PC does not mark itself,
// and the backup also needs a configured address.
void ConfigDatabaseAccess::MarkStationIniUpload()
{
    if (!_serverPc.mainServerPc)
        _uploadToMain = true;
    const std::string backup = _services.serverAddresses.ConfiguredAddress(CServerConnection::kBackupSlot);
    if (!_serverPc.backupServerPc && StationIni::IsAddressSet(backup))
        _uploadToBackup = true;
}

// Meant to be called repeatedly: a server that is not usable, or a copy that fails, keeps its mark
// for the next call.
void ConfigDatabaseAccess::RunStationIniUpload()
{
    CServerConnection& connection = _services.connection;
    const bool mainActive = connection.IsSlotActive(CServerConnection::kMainSlot);
    const bool backupActive = connection.IsSlotActive(CServerConnection::kBackupSlot);
    if (_uploadToMain && connection.IsServerUsable(CServerConnection::kMainSlot)) {
        // The path number depends on which slot is active, main first. With main active, the main
        // server gets 9 and the backup 10; with only the backup active, main gets 10 and the
        // backup 9. With neither, 0 skips the upload.
        const int32_t path = mainActive ? kStationIniPathOwn : backupActive ? kStationIniPathOther : 0;
        if (path != 0 && UploadStationIni(path))
            _uploadToMain = false;
    }
    if (_uploadToBackup && connection.IsServerUsable(CServerConnection::kBackupSlot)) {
        const int32_t path = mainActive ? kStationIniPathOther : backupActive ? kStationIniPathOwn : 0;
        if (path != 0 && UploadStationIni(path))
            _uploadToBackup = false;
    }
}

bool ConfigDatabaseAccess::UploadStationIni(int32_t pathNumber)
{
    std::string folder;
    if (!QueryServerPath(pathNumber, folder))
        return false;
    // The server's folder text ends in its own separator; the name follows directly.
    const std::filesystem::path to = ServerPath(folder + _station.stationIniFile.filename().string());
    // Tested before anything is written, as the folder text comes from the connection. A refusal
    // is not retried within this call.
    if (!IsUploadFolder(to.parent_path())) {
        LogUploadFailure(UploadFailure::Folder,
                         "A station INI folder outside the servers' shares and the station's SETUP folder was "
                         "refused: "
                             + folder);
        return false;
    }
    // The attempts follow each other without a pause. Success resets the remembered failure, so
    // the next one is logged again.
    for (int32_t attempt = 0; attempt < kStationIniCopyAttempts; ++attempt) {
        if (UploadWhole(_station.stationIniFile, to)) {
            _uploadFailure = UploadFailure::None;
            return true;
        }
    }
    LogUploadFailure(UploadFailure::Copy, CopyFileText(_station.stationIniFile, to));
    return false;
}

bool ConfigDatabaseAccess::IsUploadFolder(const std::filesystem::path& folder) const
{
    // Followed through its links: a link in a share another account can
    // write leads nowhere else.
    const std::filesystem::path resolved = Resolved(folder);
    // Both roots are resolved too, so paths free of links are compared with each other.
    return !resolved.empty()
        && (PathMapping::IsBelow(resolved, Resolved(_station.shareRoot))
            || PathMapping::IsBelow(resolved, Resolved(_station.localSetupFolder)));
}

// A changed reason is logged again: Copy, Copy, Folder makes two entries.
void ConfigDatabaseAccess::LogUploadFailure(UploadFailure failure, const std::string& text)
{
    // The next runs try again; one entry says why until a copy succeeds.
    if (failure == _uploadFailure)
        return;
    _uploadFailure = failure;
    CQORLog::AddLog(text, CQORLog::kReportError, kSourceUpload);
}
