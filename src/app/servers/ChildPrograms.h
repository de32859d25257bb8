#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AppFolders;
class IChildProgramServer;
class IMainFrame;
class IPasswordPrompt;
class IRunningPrograms;
class ITextItems;
class QProcess;
class StationPermissions;
struct StationSettings;

namespace platform {
class IMessageBox;
}

// The outside programs an operator opens from the station: the
// configuration tool and the page editors. Each starts as a program with an
// argument vector, never through a shell; folders that servers name must lie
// below the mimic or set-up folder or the share root. The configuration tool
// and the first editor this object started are remembered until they exit
// and ended at shutdown; the others (a tool started over a held lock or one
// that said it ends, every later editor) are let go and run on. GUI thread.
class ChildPrograms {
public:
    static constexpr std::string_view kConfigToolFile = "yoq.exe";
    static constexpr std::string_view kPageEditorFile = "KIVO.exe";
    static constexpr std::string_view kOlderPageEditorFile = "Editor.exe";
    static constexpr std::string_view kCurrentPageExtension = ".vemx";
    static constexpr int32_t kServerMimicsPath = 4;
    static constexpr int32_t kServerSetupPath = 7;
    static constexpr int32_t kEditorAccessIndex = 2;
    static constexpr int32_t kTextPasswordRefused = 10803;
    static constexpr int32_t kTextPageMissing = 10841;
    static constexpr int32_t kTextDatabaseMissing = 10842;
    static constexpr int32_t kTextDatabaseAdvice = 10843;
    static constexpr int32_t kTextLockedBy = 10863;
    static constexpr int32_t kTextLockedAdvice = 10864;
    static constexpr int kStartWaitMs = 5000;
    static constexpr int kTerminateWaitMs = 3000;

    enum class Result {
        NotAllowed,
        Started,
        AlreadyRunning,
        StartFailed,
        FileMissing,
        PathRefused,
        Aborted,
        PasswordRefused,
    };

    struct Station {
        // Where "\\server\share\..." lies on this machine.
        std::filesystem::path shareRoot{};
        int32_t screenNumber = 1;
    };

    // Every reference must outlive this object. Without a message box the
    // texts go to the log and a held lock refuses the start; without a
    // password prompt no editor starts.
    ChildPrograms(const AppFolders& folders, const StationSettings& settings, const StationPermissions& permissions,
                  IMainFrame& mainFrame, const IChildProgramServer& server, const ITextItems& texts,
                  const IRunningPrograms& programs, platform::IMessageBox* messageBox, IPasswordPrompt* passwordPrompt,
                  Station station);
    // Ends the remembered children still running.
    ~ChildPrograms();
    ChildPrograms(const ChildPrograms&) = delete;
    ChildPrograms& operator=(const ChildPrograms&) = delete;

    // channel or group 0: none.
    Result LaunchConfigTool(int32_t channelNumber, int32_t groupNumber);
    Result LaunchMimicEditor(const std::filesystem::path& mimicFile);
    void TerminateChildren();

    bool IsConfigToolRunning() const;
    bool IsEditorRunning() const;
    // The remembered children's process ids; 0 when none.
    int64_t ConfigToolProcessId() const;
    // The same from any thread (the set-up check's).
    int64_t ConfigToolProcessIdAnyThread() const { return _configToolPid; }
    int64_t EditorProcessId() const;
    // The configuration tool said it ends: it is no longer remembered, and
    // shutdown lets it run on.
    void ForgetConfigTool();

    // The tool's arguments before the database one.
    static std::vector<std::string> ConfigToolArguments(int32_t channelNumber, int32_t groupNumber,
                                                        bool usePrimaryScreen, int32_t screenNumber);
    // The update tag of a file version text ("7.2.12.1" gives "[U12.1]").
    static std::string UpdateTag(std::string_view fileVersion);
    // The main-window title the configuration tool shows.
    static std::string FormatConfigToolTitle(std::string_view fileDescription, std::string_view jobName,
                                             std::string_view productName, std::string_view productVersion,
                                             std::string_view fileVersion);
    // A server folder as a path here when it lies below an allowed folder;
    // empty otherwise.
    std::filesystem::path AllowedServerFolder(std::string_view serverText) const;

private:
    // The server folder, the local fallback when the query failed, or empty
    // (refused) when the server named a folder outside the allowed ones.
    bool ChooseFolder(int32_t pathNumber, bool localWhenOwnShare, const std::filesystem::path& local,
                      std::filesystem::path& folder, std::string* serverText = nullptr) const;
    bool WaitForLockDecision(bool& lockIgnored);
    std::unique_ptr<QProcess> Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                    std::string_view source);
    enum class Child { ConfigTool, Editor, Other };
    // Holds the started process in its role until it exits.
    void Keep(std::unique_ptr<QProcess> process, Child role);
    void ShowText(const std::u16string& text, unsigned style);
    void NoteConfigTool();
    std::u16string Text(int32_t id) const;

    const AppFolders& _folders;
    const StationSettings& _settings;
    const StationPermissions& _permissions;
    IMainFrame& _mainFrame;
    const IChildProgramServer& _server;
    const ITextItems& _texts;
    const IRunningPrograms& _programs;
    platform::IMessageBox* _messageBox;
    IPasswordPrompt* _passwordPrompt;
    Station _station;
    std::unique_ptr<QProcess> _configTool;
    // Its process id for other threads; 0 while none is held.
    std::atomic<int64_t> _configToolPid{0};
    std::unique_ptr<QProcess> _editor;
    // Started but not remembered: let go at shutdown.
    std::vector<std::unique_ptr<QProcess>> _others;
};
