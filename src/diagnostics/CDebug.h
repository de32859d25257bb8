#pragma once

#include <QDialog>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CDebugEdit;
class CFieldBusDisplayBase;
class CServerConnection;
class IDebugConsoleFrame;
class IDebugConsoleServices;
class IFieldBusServer;
struct _CHANTEXTRECORD;
struct _CHANUPDATERECORD;
struct ChannelStatusAnswer;
struct SystemHealthRecord;

// The service engineer's text console: a modeless dialog whose one text
// control is both command line and output. A command runs when Enter is
// pressed on the last line; its reply is written below it. The rights level
// of the engineer who passed the password decides which commands it takes
// (lower has more rights). It dumps channels and server reports, commands
// the IO servers, opens the fieldbus displays and switches the main frame's
// pages. It deletes itself once closed; holders keep a QPointer. GUI thread;
// remote calls block it up to their time-out.
class CDebug : public QDialog {
public:
    static constexpr int kTemplate = 306;
    static constexpr int32_t kNoRights = 1000;
    static constexpr int kMaxLines = 99;
    static constexpr int kTrimmedLines = 40;
    static constexpr int kMinSize = 201;
    static constexpr int kSwitchPauseMs = 500;

    // Main-frame commands the console posts.
    static constexpr int32_t kChannelPageCommand = 32773;
    static constexpr int32_t kAlarmPageCommand = 32775;
    static constexpr int32_t kGroupPageCommand = 32776;
    static constexpr int32_t kMimicPageCommand = 32785;
    static constexpr int32_t kDiagnosticPageCommand = 32791;
    static constexpr int32_t kExitCommand = 32823;

    // Forced commands and their numbers.
    static constexpr int32_t kForcedDownload = 4;
    static constexpr int32_t kFieldbusReset = 9;
    static constexpr int32_t kProcessorCommand = 11;
    static constexpr int32_t kPanelCommand = 12;
    static constexpr int32_t kAttended = 17;
    static constexpr int32_t kDuration = 18;
    static constexpr int32_t kDownloadMax = 22;
    static constexpr int32_t kUnlockDatabase = 25;
    static constexpr int32_t kLogging = 27;
    static constexpr int32_t kReplay = 28;
    static constexpr int32_t kMaxDurationSeconds = 2147483637;

    // The displays FBD opens, one reference each.
    enum class Display {
        BoardValues,
        CrcValues,
        DetectedHardware,
        XeDiagnostics,
        Values,
        Jyxunit,
        Network,
        WorksOrders
    };
    static constexpr std::size_t kDisplayCount = 8;

    CDebug(IDebugConsoleServices& services, IDebugConsoleFrame& frame, QWidget* parent = nullptr);
    ~CDebug() override;

    void SetRightsLevel(int32_t level) { _level = level; }
    int32_t RightsLevel() const { return _level; }
    CDebugEdit& Edit() { return *_edit; }
    // True from CloseConsole on, until the object goes.
    bool IsClosing() const { return _closing; }
    // The display a reference holds, while its window lives.
    CFieldBusDisplayBase* DisplayOf(Display display) const;

    // Runs one command line; always true.
    bool ExecuteCommand(std::u16string line);
    // Hides the console, tells the displays it opened to close and deletes
    // the console from the event loop.
    void CloseConsole();

    // Consumes line in place: drops the previous token and leading blanks,
    // skips one comma (and the blanks after it), then takes the longest part
    // holding no separator. False when nothing is left.
    static bool NextToken(std::u16string& line, std::u16string& token, std::u16string_view previous,
                          std::u16string_view separators);
    // Leading digits after an optional sign; 0 without any.
    // Equal but for the case of ASCII letters.
    static bool SameWord(std::u16string_view a, std::u16string_view b);
    static int32_t ReadInt(std::u16string_view text);
    static double ReadDouble(std::u16string_view text);
    // Hours, hours:minutes or hours:minutes:seconds, clamped to 0..kMaxDurationSeconds.
    static int32_t DurationSeconds(std::u16string_view text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void accept() override;

private:
    // The arguments after the command word, taken one by one.
    class Arguments;

    void OnInputChange();
    void TrimOutput();
    void Print(std::u16string_view text);
    CServerConnection* Connection() const;
    bool IsConfigured(int32_t slot) const;
    bool ForceCommand(int32_t command, int32_t first, int32_t second);
    void PrintExecuted(bool ok);
    void PostPage(int32_t commandId);

    void ShowHelp();
    void ShowVersion();
    void PrintVersionBlock(std::u16string_view name, std::u16string_view revision, std::u16string_view date,
                           std::u16string_view special);
    void PrintFileVersion(const std::string& fileName);
    void GetChannel(Arguments& args);
    void GetChannelRedundant(Arguments& args);
    void Report(Arguments& args);
    void ReportAlarmGroups(Arguments& args);
    void ReportServerName(int32_t slot);
    void ReportBoards();
    // Each configured server's name, then its health record or the failed read.
    void ReportEachServerHealth(const std::function<void(const SystemHealthRecord&)>& report);
    void ReportClients(bool timeouts);
    void ReportLocking();
    void ReportMemory();
    void ReportRemoteData();
    void ReportServerStatus();
    void ReportLink();
    std::u16string FormatRecordTime(uint64_t timeStampMs) const;
    std::u16string ValueText(const _CHANUPDATERECORD& update, const _CHANTEXTRECORD& config) const;
    std::u16string DelayUnit(const _CHANTEXTRECORD& config) const;

    void SwitchServer(int32_t slot);
    void CommandAddresses(Arguments& args, int32_t command, int32_t mode, int32_t lastAddress);
    void SetDownloadMax(Arguments& args);
    void SetChannel(Arguments& args);
    void SetChannelState(int32_t property, int32_t channel, std::u16string_view value);
    void ForceReplayServer(Arguments& args);
    void ForceServer(Arguments& args);
    void ForceServerAction(int32_t slot, int32_t value);
    void FieldbusDiagnostics(Arguments& args);
    void ShowDisplay(Display display);

    IDebugConsoleServices& _services;
    IDebugConsoleFrame& _frame;
    CDebugEdit* _edit;
    std::unique_ptr<IFieldBusServer> _fieldBus;
    std::array<QPointer<CFieldBusDisplayBase>, kDisplayCount> _displays;
    int32_t _level = kNoRights;
    bool _initialised = false;
    bool _closing = false;
    bool _inChange = false;
};
