#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AppFolders;
class IMainFrame;
class IPasswordPrompt;
class QProcess;
class StationPermissions;
struct StationSettings;

namespace platform {
class IMessageBox;
}

// The outside programs an operator opens from the station: the
// configuration tool and the page editors. Each starts as a program with an
// argument vector, never through a shell; folders that servers name must lie
// below the mimic or set-up folder or the share root. The children this
// object started are remembered until they exit; shutdown ends every child
// still running. GUI thread.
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

    // Every member may be empty or null; what needs it then refuses.
    struct Services {
        const AppFolders* folders = nullptr;
        const StationSettings* settings = nullptr;
        const StationPermissions* permissions = nullptr;
        IMainFrame* mainFrame = nullptr;
        platform::IMessageBox* messageBox = nullptr;
        IPasswordPrompt* passwordPrompt = nullptr;
        // Where "\\server\share\..." lies on this machine.
        std::filesystem::path shareRoot;
        int32_t screenNumber = 1;
        std::function<std::u16string(int32_t textId)> text;
        // The IO-server client's inverse mode.
        std::function<bool()> inverseMode;
        // A server folder by number as the server writes it; false when the
        // query failed.
        std::function<bool(int32_t pathNumber, std::string& path)> serverPath;
        // True when the configuration is locked; holder: who holds it.
        std::function<bool(std::u16string& holder)> configLock;
        // The address of the IO server on this PC; empty on a client PC.
        std::function<std::string()> ownServerAddress;
        // Another process of that program file runs (not one of ours).
        std::function<bool(std::string_view programFile)> programRunning;
    };

    explicit ChildPrograms(Services services);
    // Ends the children still running.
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
    int64_t EditorProcessId() const;
    // The configuration tool said it ends: it is no longer remembered (and
    // still ended at shutdown should it run on).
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
    std::u16string Text(int32_t id) const;

    Services _services;
    std::unique_ptr<QProcess> _configTool;
    std::unique_ptr<QProcess> _editor;
    // Started but not remembered: ended at shutdown all the same.
    std::vector<std::unique_ptr<QProcess>> _others;
};
