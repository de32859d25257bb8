#pragma once

#include "SystemUtilities/IniFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The station INI of this PC and screen instance: getters that fall back to a
// default and write it back, writers, and the default sections a new station
// starts with. No cache: every read goes to the file, so a change made by
// another screen instance is seen by the next read. A getter gives its
// default (and writes it back) only for a key that is absent; while the file
// is there and cannot be read it answers unreadable and writes nothing, and
// the reader keeps what it had. GUI thread.
class StationIni {
public:
    static constexpr std::string_view kSentinel = "ITEM_NOT_FOUND";
    // The profile functions' 255-character buffer leaves room for 254,
    // counted in UTF-16 units.
    static constexpr std::size_t kMaxValueLength = 254;

    struct ServerEntry {
        std::string name;
        std::string address;
    };
    struct ClientEntry {
        bool found = false;
        std::string name;
        std::string address;
    };

    // screenNumber 1..3; the default instance is screen 1. io reads this
    // screen's file (a test's reads can fail).
    StationIni(std::filesystem::path iniFolder, std::string computerName, int screenNumber,
               const IniFileIo& io = IniFileIo::System());

    // "<COMPUTERNAME>_ZENTAVIAL.INI", "..._ZENTAVIAL2.INI", "..._ZENTAVIAL3.INI".
    static std::string FileNameFor(std::string_view computerName, int screenNumber);
    // "<COMPUTERNAME>/SCREEN1" .. "/SCREEN3": the name the IO-server client announces.
    static std::string ClientNameFor(std::string_view computerName, int screenNumber);

    const std::string& FileName() const { return _fileName; }
    const std::filesystem::path& FilePath() const { return _ini.Path(); }
    const std::string& ClientName() const { return _clientName; }

    // Holds the writes made through this object until the returned batch
    // ends: a step that fills in many values replaces the file once.
    [[nodiscard]] IniFile::Batch HoldWrites() { return IniFile::Batch(_ini); }

    // Creates the file with its header when missing, then writes the default
    // block of every section that is absent or empty. False only when the
    // file cannot be created.
    bool WriteDefaultIniSections();

    IniValue<std::string> GetProfileString(std::string_view section, std::string_view key,
                                           std::string_view defaultValue, bool writeBack);
    IniValue<std::string> GetProfileStringDefault(std::string_view section, std::string_view key,
                                                  std::string defaultValue, bool writeBack);
    // 64-bit decimal text truncated to 32 bits; the default is written back.
    IniValue<int> GetProfileInt(std::string_view section, std::string_view key, std::int64_t defaultValue);
    // An absent key reads as 0 and the file is left alone.
    IniValue<int> GetProfileIntNoWrite(std::string_view section, std::string_view key);

    bool WriteProfileInt(std::string_view section, std::string_view key, std::int64_t value);
    bool WriteProfileStringValue(std::string_view section, std::string_view key, std::string_view value);
    bool WriteProfileRaw(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteProfileKey(std::string_view section, std::string_view key);

    // Writes the value into the INI files of the other two screens of this PC
    // (the caller writes its own); nothing unless enabled, which is
    // CHANGEDIMMINGINIMULTIPLECLIENT as the station's settings hold it now.
    // False when a file was not written; each such file is logged.
    bool WriteProfileIntAllScreens(std::string_view section, std::string_view key, std::int64_t value, bool enabled);

    // prefix: "MAINSERVER", "BACKUPSERVER", "SERVER3", "CLIENT01".."CLIENT32".
    // Unreadable when either key could not be read.
    IniValue<ServerEntry> ReadServerEntry(std::string_view prefix);
    void WriteServerEntry(std::string_view prefix, std::string_view name, std::string_view address);
    static bool IsAddressSet(std::string_view address);
    // The first CLIENTnn entry with an address whose name is this computer's;
    // unreadable when an entry before it could not be read.
    IniValue<ClientEntry> FindClientEntry();

    // The station's integer form of a stored text: 64-bit decimal, then the
    // low 32 bits.
    static int ToInt32(std::string_view text);

private:
    IniFile _ini;
    std::filesystem::path _iniFolder;
    std::string _computerName;
    int _screenNumber;
    std::string _fileName;
    std::string _clientName;
};
