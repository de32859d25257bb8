#pragma once

#include "app/station/ServerMachineFlags.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class CServerConnection;
class IServerAddresses;
class ITextItems;

namespace platform {
class IMessageBox;
}

// The station's client id and its copy of the configuration database: the
// copy from the active IO server, the configuration-lock test before an
// edit, which copy the editors use, the change marker, and the upload of
// the station INI to the servers. Server folders arrive as Windows network
// paths and are found below the share root. GUI thread.
class ConfigDatabaseAccess {
public:
    static constexpr int32_t kMainServerClientId = 101;
    static constexpr int32_t kBackupServerClientId = 102;
    static constexpr int32_t kClientIdBase = 110;
    static constexpr int32_t kClientIdWithoutNumber = 111;
    static constexpr int32_t kActiveServerState = 3;
    static constexpr int32_t kSetupPath = 7;
    static constexpr int32_t kStationIniPathOwn = 9;
    static constexpr int32_t kStationIniPathOther = 10;
    static constexpr int32_t kChangeMarkerType = 56;
    static constexpr int32_t kStationIniCopyAttempts = 3;
    static constexpr int32_t kTextServerDatabaseMissing = 10842;
    static constexpr int32_t kTextLockedBy = 10863;
    static constexpr int32_t kTextLockedAdvice = 10864;
    static constexpr int32_t kTextClientTableWrong = 10851;

    // Each must outlive this object. Without a message box nothing is
    // shown and a question counts as answered with Abort.
    struct Services {
        CServerConnection& connection;
        const IServerAddresses& serverAddresses;
        platform::IMessageBox* messageBox = nullptr;
        // The function-key assignment the menu command runs.
        std::function<void()> functionKeyAssign;
    };

    struct Station {
        std::string computerName;
        // "<computer name>/SCREENn": who holds the configuration lock.
        std::string clientName;
        std::filesystem::path localSetupFolder;
        std::filesystem::path stationIniFile;
        // Where "\\server\share\..." lies on this machine.
        std::filesystem::path shareRoot;
    };

    // texts must outlive this object.
    ConfigDatabaseAccess(Station station, const ITextItems& texts, Services services);

    // Start-up's connection sequence tells which server runs on this PC.
    void SetServerMachineFlags(const ServerMachineFlags& flags) { _serverPc = flags; }

    // 101, 102, or 110 plus the computer name's trailing number (111
    // without one); client PCs then copy the database from the active server.
    void SetClientID();
    int32_t ClientID() const { return _clientId; }
    static int32_t ClientIdFromComputerName(std::string_view computerName);

    bool CopyConfigFileFromActiveIOServer();
    // True when the configuration may be edited; asks the operator while
    // another station holds the lock.
    bool CheckConfigDatabase();
    // holder: who holds the lock (the server's answer).
    bool LockServerConfig(std::u16string& holder);
    bool UnlockServerConfig();
    bool UsesServerDatabase() const { return _useServerDatabase; }
    // An edit was given up: the editors go back to the local copy.
    void EndServerDatabaseUse() { _useServerDatabase = false; }
    // Back to the server's copy after a save of the local one in the middle
    // of an edit that passed the lock test.
    void ResumeServerDatabaseUse() { _useServerDatabase = true; }

    // The database file the editors open: the server's copy after a passed
    // lock test while the server's folder is known, else the local copy.
    std::string GetODBCConnectionString();
    std::filesystem::path LocalDatabasePath() const;

    // Adds the configuration-change marker once; shows and returns false on
    // a database failure.
    bool OpenSetupChanges();
    // "Exception: <reason>Something is wrong in a Client table of
    // Config.mdb" after a failed client-table save.
    void ShowException(const std::string& reason);
    void OnFunctionKeyAssign();

    void MarkStationIniUpload();
    void RunStationIniUpload();
    bool IsMainUploadPending() const { return _uploadToMain; }
    bool IsBackupUploadPending() const { return _uploadToBackup; }

    // A server's folder text as a local path.
    std::filesystem::path ServerPath(std::string_view windowsPath) const;

private:
    bool QueryServerPath(int32_t pathNumber, std::string& path);
    std::string ActiveServerAddress(int32_t slotNumber);
    bool CopyDatabase(const std::filesystem::path& from, std::string_view source);
    bool UploadStationIni(int32_t pathNumber);
    // Below a server's share (the share root) or the station's own SETUP
    // folder, where station INIs live, for a server on this machine.
    bool IsUploadFolder(const std::filesystem::path& folder) const;
    enum class UploadFailure { None, Copy, Folder };
    void LogUploadFailure(UploadFailure failure, const std::string& text);
    std::u16string Text(int32_t id) const;
    std::u16string ClientName16() const;

    Station _station;
    const ITextItems& _texts;
    Services _services;
    ServerMachineFlags _serverPc;
    int32_t _clientId = 0;
    bool _useServerDatabase = false;
    bool _uploadToMain = false;
    bool _uploadToBackup = false;
    // Why the last upload failed, as logged.
    UploadFailure _uploadFailure = UploadFailure::None;
};
