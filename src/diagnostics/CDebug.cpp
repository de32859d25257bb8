/*
 * Runs a modeless text console: command lines are typed into an edit field and the answers are
 * printed into that same field. A text change goes through OnInputChange to ExecuteCommand, which
 * looks up the first word in a table of words and required levels and passes the remaining text to
 * a handler as Arguments. Handlers act through the server connection, post page commands to the
 * frame or open fieldbus display windows, which are kept for reuse. Lower values of _level grant
 * more. Two flags guard the flow: _inChange keeps printed text from being taken as input, and
 * _closing makes the close sequence run once, with deletion left to the event loop.
 */
#include "diagnostics/CDebug.h"

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "connection/CChannelNum.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelRecords.h"
#include "diagnostics/CDebugEdit.h"
#include "diagnostics/CFieldBusDisplayBRDValues.h"
#include "diagnostics/CFieldBusDisplayCRCValues.h"
#include "diagnostics/CFieldBusDisplayDetectedHW.h"
#include "diagnostics/CFieldBusDisplayNetworkDiagnostics.h"
#include "diagnostics/CFieldBusDisplayValues.h"
#include "diagnostics/CFieldBusDisplayWorksOrders.h"
#include "diagnostics/CFieldBusDisplayXEDiagnostics.h"
#include "diagnostics/CFieldBusJyxunitDINDiagnostics.h"
#include "diagnostics/ConnectionFieldBusServer.h"
#include "diagnostics/IDebugConsoleServices.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>

#include <charconv>
#include <cmath>
#include <limits>

// The arguments after the command word: each token names the one before it,
// so the tokenizer drops it from the line first.
class CDebug::Arguments {
public:
    // The line must still begin with the command word, as NextToken leaves it, because the first
    // Next() removes as many characters as the word has.
    Arguments(std::u16string line, std::u16string word)
        : _line(std::move(line))
        , _previous(std::move(word))
    {}
    // The next argument; empty when there is none.
    std::u16string Next()
    {
        std::u16string token;
        // Blanks and commas both end an argument, so "5,7" and "5 7" give the same two arguments.
        // A tab is skipped in front of an argument but does not end one.
        if (!NextToken(_line, token, _previous, u" ,"))
            return {};
        // Remembered because the token is still at the front of _line; the next call cuts it off.
        // That delay is what lets Rest() return the last argument together with what follows it.
        _previous = token;
        return token;
    }
    // The line from the last argument taken on.
    const std::u16string& Rest() const { return _line; }
    void AppendToLine(char16_t c) { _line.push_back(c); }

private:
    // Invariant between calls: once an argument is taken, _line starts with _previous. Changing
    // one without the other would cut the line in the wrong place.
    std::u16string _line;
    std::u16string _previous;
};

namespace {

// Print drops the \r characters, so each of these endings shows as a line end followed by a blank
// line.
constexpr std::u16string_view kExecuted = u"Command executed.\r\n\r\n";
constexpr std::u16string_view kExecutionFailed = u"Execution failed.\r\n\r\n";
constexpr std::u16string_view kCommandFailed = u"Command failed.\r\n\r\n";
constexpr std::u16string_view kSyntaxError = u"Syntax Error\r\n\r\n";
constexpr std::u16string_view kIllegalArgument = u"Illegal argument.\r\n\r\n";
constexpr std::u16string_view kUnknownChannel = u"Unknown or unavailable channelnumber.\r\n\r\n";
// Action numbers given to RequiredLevel; the answer is the highest _level that may still run the
// command.
constexpr int32_t kActionForceReplayServer = 22;
constexpr int32_t kActionForceServer = 0;
// States passed to SetServerActive when SwitchServer changes the roles.
constexpr int32_t kStateActive = 3;
constexpr int32_t kStateStandby = 1;
// Masks for the status word of a channel record. SetChannelState sets or clears one of them and
// leaves the other bits as they were read.
constexpr uint16_t kSensfailBit = 0x0040;
constexpr uint16_t kLowestBit = 0x0001;
constexpr uint16_t kHighestBit = 0x0002;
// Both ends belong to the range. For these channels SetChannel reads a value as
// hours:minutes:seconds instead of as a decimal number.
constexpr int32_t kFirstDurationChannel = 109000;
constexpr int32_t kLastDurationChannel = 109499;
// The dialog's size in dialog units and its control's.
constexpr int kDialogWidthDu = 502;
constexpr int kDialogHeightDu = 252;
constexpr int kEditWidthDu = 500;
constexpr int kEditHeightDu = 250;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

// Folds A to Z and nothing else, so the result does not depend on the locale; a letter outside
// ASCII matches just itself.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

} // namespace

// Compares whole words without regard to ASCII case. The length test comes first, so a word never
// matches by its beginning: "GC" is not taken for "GCR", and "gc" is the same as "GC".
bool CDebug::SameWord(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

namespace {

bool IsOneOf(std::u16string_view word, std::initializer_list<std::u16string_view> words)
{
    for (std::u16string_view candidate : words) {
        if (CDebug::SameWord(word, candidate))
            return true;
    }
    return false;
}

// What _level must be for a command to be found. BelowZero is stricter than AtMostZero, as it
// shuts out level 0; the two Force values ask the services for their limit at the time of the
// call.
enum class Rights { Always, AtMostZero, BelowZero, ForceReplayServer, ForceServer, Never };

// Ties a row of kCommands to its case in the switch of ExecuteCommand. A new command needs a value
// here, a row there and a case in the switch.
enum class Command {
    Exit,
    Help,
    Version,
    GetChannel,
    GetChannelRedundant,
    ResetJyxunit,
    ResetPanel,
    SetChannel,
    SetDownloadMax,
    AlarmPage,
    DiagnosticPage,
    GroupPage,
    MimicPage,
    ChannelPage,
    Shutdown,
    Report,
    Server1,
    Server2,
    ServerLocal,
    ForceDownload,
    Fieldbus,
    ForceLoader,
    ForceLoaderPanel,
    ForceReplayServer,
    ForceServer,
    NetworkDiagnostics,
    Attended,
    Unattended,
    Unlock,
};

// Must stay an aggregate. Brace initialisation keeps the arrays behind the word lists alive as
// long as the table itself; a constructor taking the list would leave words pointing at an array
// that is already gone.
struct CommandEntry {
    std::initializer_list<std::u16string_view> words;
    Rights rights;
    Command command;
};

// In the order the words are compared; an entry beyond the level is passed
// over as if its word did not match.
const CommandEntry kCommands[] = {
    {{u"Exit", u"Close"}, Rights::Always, Command::Exit},
    {{u"Help", u"?"}, Rights::Always, Command::Help},
    {{u"Version", u"VER"}, Rights::Always, Command::Version},
    {{u"GetChannel", u"GC"}, Rights::Always, Command::GetChannel},
    {{u"GetChannelRedundant", u"GCR"}, Rights::Always, Command::GetChannelRedundant},
    {{u"ResetJyxunit", u"RX"}, Rights::AtMostZero, Command::ResetJyxunit},
    {{u"ResetLOP", u"RL"}, Rights::AtMostZero, Command::ResetPanel},
    {{u"SetChannel", u"SC"}, Rights::BelowZero, Command::SetChannel},
    {{u"SetDownloadMax", u"SDMJYX"}, Rights::BelowZero, Command::SetDownloadMax},
    {{u"AlarmPage", u"APG"}, Rights::Always, Command::AlarmPage},
    {{u"DiagnosticPage", u"DPG"}, Rights::Always, Command::DiagnosticPage},
    {{u"Grouppage", u"GPG"}, Rights::Always, Command::GroupPage},
    {{u"Mimicpage", u"MPG"}, Rights::Always, Command::MimicPage},
    {{u"Channelpage", u"CPG"}, Rights::Always, Command::ChannelPage},
    {{u"Shutdown"}, Rights::AtMostZero, Command::Shutdown},
    {{u"Report", u"RP"}, Rights::Always, Command::Report},
    {{u"Server_1", u"1", u"MAIN"}, Rights::AtMostZero, Command::Server1},
    {{u"Server_2", u"2", u"BACK"}, Rights::AtMostZero, Command::Server2},
    {{u"Server_L", u"3", u"LOCAL"}, Rights::AtMostZero, Command::ServerLocal},
    {{u"Forcedownload", u"FD"}, Rights::AtMostZero, Command::ForceDownload},
    {{u"FieldbusDiagnostics", u"FBD"}, Rights::AtMostZero, Command::Fieldbus},
    {{u"ForceLoader", u"FL"}, Rights::AtMostZero, Command::ForceLoader},
    {{u"ForceLoaderLOP", u"ForceLOPLoader", u"FLL"}, Rights::AtMostZero, Command::ForceLoaderPanel},
    {{u"ForceReplayServer", u"FR"}, Rights::ForceReplayServer, Command::ForceReplayServer},
    {{u"ForceServer", u"FS"}, Rights::ForceServer, Command::ForceServer},
    // The redundant-network status program does not run here.
    {{u"NWD"}, Rights::Never, Command::NetworkDiagnostics},
    {{u"SetAttended", u"ATT"}, Rights::BelowZero, Command::Attended},
    {{u"SetUnattended", u"UNATT"}, Rights::BelowZero, Command::Unattended},
    {{u"UNLOCK"}, Rights::BelowZero, Command::Unlock},
};

// Visibility of a help line, tested against _level in ShowHelp. It is set apart from the rights in
// kCommands, so a command that changes its level has to be looked at in both tables.
enum class HelpShown { Always, AtMostZero, BelowZero, ForceServer };

struct HelpLine {
    std::u16string_view text;
    HelpShown shown;
};

// Printed from top to bottom. The texts carry their own line ends, and an extra \r\n separates
// groups, so a hidden row takes its blank line with it.
const HelpLine kHelp[] = {
    {u"Close (Close debug window, same as ESC-key)\r\n", HelpShown::Always},
    {u"Shutdown (Quit the Zentavial)\r\n\r\n", HelpShown::AtMostZero},
    {u"[VER] Version\r\n\r\n", HelpShown::Always},
    {u"[GC] GetChannel LBBCC\r\n", HelpShown::Always},
    {u"[SC] SetChannel XXBCC Value X.X (force value, only ext.driven)\r\n", HelpShown::BelowZero},
    {u"[SC] SetChannel XXBCC Lowest X (force lowest status)\r\n", HelpShown::BelowZero},
    {u"[SC] SetChannel XXBCC Highest X (force highest status)\r\n", HelpShown::BelowZero},
    {u"[SC] SetChannel XXBCC Sensfail X (force sensfail status)\r\n", HelpShown::BelowZero},
    {u"[SC] SetChannel XXBCC Skip X (force skip value)\r\n", HelpShown::BelowZero},
    {u"\r\n", HelpShown::Always},
    {u"[APG] AlarmPage (show alarmpage)\r\n", HelpShown::Always},
    {u"[CPG] ChannelPage (show channelpage)\r\n", HelpShown::Always},
    {u"[DPG] DiagnosticPage (show diagnosticpage)\r\n", HelpShown::Always},
    {u"[GPG] GroupPage (show groupoverview)\r\n", HelpShown::Always},
    {u"[GPG] GroupPage X (show grouppage X)\r\n", HelpShown::Always},
    {u"[MPG] MimicPage (show mimicoverview)\r\n", HelpShown::Always},
    {u"[MPG] MimicPage X (show mimicpage X)\r\n\r\n", HelpShown::Always},
    {u"[RP A] Report Alarmgroups (shows the Ack and NAck of all alarmgroups)\r\n", HelpShown::Always},
    {u"[RP A] Report Alarmgroups X (shows the Ack and NAck of group X)\r\n", HelpShown::Always},
    {u"[RP A] Report Alarmgroups this (shows group membership of this client)\r\n", HelpShown::Always},
    {u"[RP B] Report Boards (shows the board not present register(s))\r\n", HelpShown::Always},
    {u"[RP D] Report Number of DCOM Timeouts detected of the ioserver(s)\r\n", HelpShown::Always},
    {u"[RP L] Report Lock status of the ioserver\r\n", HelpShown::Always},
    {u"[RP M] Report Memory (shows memory consumption of the ioserver)\r\n", HelpShown::Always},
    {u"[RP R] Report RemoteData (shows the remote data Not Healthy status)\r\n\r\n", HelpShown::Always},
    {u"[RP S] Report Server (shows the server and network status)\r\n\r\n", HelpShown::Always},
    {u"[Server_1] (set server_1 active)\r\n", HelpShown::AtMostZero},
    {u"[Server_2] (set server_2 active)\r\n\r\n", HelpShown::AtMostZero},
    {u"[FBD] Fieldbusdiagnostics (display fieldbusdiagnostic dialog for active server)\r\n", HelpShown::Always},
    {u"[FBD B] Fieldbusdiagnostics JYX and IOBoard Status (versions)\r\n", HelpShown::Always},
    {u"[FBD C] Fieldbusdiagnostics display CRC Board-Setup Values\r\n", HelpShown::Always},
    {u"[FBD D] Fieldbusdiagnostics display Detected Hardware\r\n", HelpShown::Always},
    {u"[FBD E] Fieldbusdiagnostics display Extended Diagnostic counters\r\n", HelpShown::Always},
    {u"[FBD WO] Fieldbusdiagnostics display Worksorder Information\r\n", HelpShown::Always},
    {u"[FBD JYX] Fieldbusdiagnostics JYX Diagnostics\r\n", HelpShown::Always},
    {u"[FD] Forcedownload PP (Forcedownload Jyxunit PP,PP,..Ppn)\r\n", HelpShown::AtMostZero},
    {u"[FL]  ForceLoader PP (ForceLoader Jyxunit PP,PP,..Ppn or 'All')\r\n", HelpShown::AtMostZero},
    {u"[FLL] ForceLoader PP (ForceLoader Panel PP,PP,..Ppn or 'All')\r\n", HelpShown::AtMostZero},
    {u"[RX]  Reset PP (Reset Jyxunit PP,PP,..Ppn or 'All')\r\n", HelpShown::AtMostZero},
    {u"[RL]  Reset PP (Reset Panel PP,PP,..Ppn or 'All')\r\n", HelpShown::AtMostZero},
    {u"[FS] Force Server Server_1, Server_2, Redundant\r\n", HelpShown::ForceServer},
    {u"[ATT] SetAttended (set ECR attended)\r\n", HelpShown::BelowZero},
    {u"[UNATT] SetUnattended (set ECR unattended)\r\n", HelpShown::BelowZero},
    {u"[UNLOCK] Unlock the Database\r\n", HelpShown::BelowZero},
};

} // namespace

// The fieldbus object gets a function instead of a pointer, so it asks for the connection when it
// needs one and follows a change of connection. The edit field is a child of the dialog and is
// destroyed with it.
CDebug::CDebug(IDebugConsoleServices& services, IDebugConsoleFrame& frame, QWidget* parent)
    : QDialog(parent)
    , _services(services)
    , _frame(frame)
    , _edit(new CDebugEdit(this))
    , _fieldBus(std::make_unique<ConnectionFieldBusServer>([this] { return Connection(); }))
{
    setObjectName(QStringLiteral("CDebug"));
    setWindowTitle(QStringLiteral("Debug"));
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    const QFontMetrics metrics(font());
    // A horizontal dialog unit is a quarter of the average character width, a vertical one an
    // eighth of the font height. Multiplying before dividing keeps the precision: with 7 pixel
    // characters, 502 units give 502 * 7 / 4 = 878 pixels, while 7 / 4 first would give 502.
    const auto duX = [&](int units) { return units * metrics.averageCharWidth() / 4; };
    const auto duY = [&](int units) { return units * metrics.height() / 8; };
    _edit->setGeometry(0, 0, duX(kEditWidthDu), duY(kEditHeightDu));
    resize(duX(kDialogWidthDu), duY(kDialogHeightDu));
    connect(_edit, &QPlainTextEdit::textChanged, this, [this] { OnInputChange(); });
    _edit->setFocus();
    // Set last, because resizeEvent leaves the edit field alone until the constructor has laid
    // everything out.
    _initialised = true;
}

// The displays use the console's fieldbus reads: they go first.
CDebug::~CDebug()
{
    // Left to the QWidget destructor, these children would be deleted after the _fieldBus member
    // they refer to. A display that is already gone reads as null here, and deleting null does
    // nothing.
    for (const QPointer<CFieldBusDisplayBase>& display : _displays)
        delete display.data();
}

// Null when the display was not opened yet or has been destroyed since. The caller gets no
// ownership.
CFieldBusDisplayBase* CDebug::DisplayOf(Display display) const
{
    return _displays[static_cast<std::size_t>(display)].data();
}

// Asked from the services on each call and not stored, so a handler sees the connection of the
// moment. The callers in this class test it for null.
CServerConnection* CDebug::Connection() const { return _services.Connection(); }

bool CDebug::IsConfigured(int32_t slot) const { return _services.IsServerConfigured(slot); }

void CDebug::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A minimised window reports a size that says nothing about the layout, so the edit field
    // keeps its last one.
    if (!_initialised || isMinimized())
        return;
    const QSize size = event->size();
    // The lower bound keeps the field from shrinking to nothing once the margins are taken off. A
    // dialog of 800 by 600 pixels gives a field of 790 by 550.
    if (size.width() >= kMinSize && size.height() >= kMinSize)
        _edit->resize(size.width() - 10, size.height() - 50);
}

void CDebug::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();
    raise();
    _edit->setFocus();
}

void CDebug::closeEvent(QCloseEvent* event)
{
    event->accept();
    CloseConsole();
}

// QDialog calls this for the Esc key. Its own version would just hide the dialog; going through
// CloseConsole also closes the displays and frees the console.
void CDebug::reject() { CloseConsole(); }

void CDebug::accept() { CloseConsole(); }

// The single way out, shared by the window's close button, Esc and the Exit command. It needs a
// console created with new, since it ends in deleteLater.
void CDebug::CloseConsole()
{
    // A second request, for instance one raised while the windows are being hidden, must not run
    // the sequence again.
    if (_closing)
        return;
    _closing = true;
    hide();
    // The displays are the console's children and go with it; those still
    // alive are told to close too, so none refreshes in between.
    for (const QPointer<CFieldBusDisplayBase>& display : _displays) {
        if (!display.isNull()) {
            display->RequestClose();
            display->hide();
        }
    }
    // Exit arrives from inside the edit field's textChanged signal, so deleting at once would
    // destroy the field and this object while their methods are still on the stack. The event loop
    // deletes them after those have returned.
    deleteLater();
}

// Writes at the text cursor, replacing a selection if there is one. The insertion raises
// textChanged before it returns, so OnInputChange is entered again during output.
void CDebug::Print(std::u16string_view text)
{
    std::u16string shown;
    shown.reserve(text.size());
    for (char16_t c : text) {
        // The messages end lines with \r\n while insertText starts a new block at \n, so the \n is
        // enough.
        if (c != u'\r')
            shown.push_back(c);
    }
    QTextCursor cursor = _edit->textCursor();
    cursor.insertText(QString::fromStdU16String(shown));
    // textCursor() returned a copy; without handing it back, the visible cursor would not follow
    // the inserted text.
    _edit->setTextCursor(cursor);
    _edit->ensureCursorVisible();
}

void CDebug::OnInputChange()
{
    // Our own writes change the text too; only the outer change runs.
    if (_inChange)
        return;
    // Stays set over everything that changes the text below: taking the command, trimming and the
    // handlers' output. There must be no return before it is cleared, or the console would ignore
    // input from then on.
    _inChange = true;
    const std::u16string command = _edit->TakeCommand();
    TrimOutput();
    if (!command.empty()) {
        ExecuteCommand(command);
        // After Exit the object still exists, because deletion is deferred, but its output no
        // longer needs care.
        if (!_closing)
            TrimOutput();
    }
    _inChange = false;
}

// Drops a batch of the oldest lines once the limit is passed, so the cut is not repeated for every
// new line. kTrimmedLines must not exceed kMaxLines, otherwise the block looked up below might not
// exist.
void CDebug::TrimOutput()
{
    QTextDocument* document = _edit->document();
    if (document->blockCount() <= kMaxLines)
        return;
    QTextCursor cursor(document);
    cursor.setPosition(0);
    // The selection ends where the first kept block begins, so the line end before it goes too and
    // no empty line stays at the top.
    cursor.setPosition(document->findBlockByNumber(kTrimmedLines).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Brings the cursor back to the end, where Print inserts and the user types.
    cursor.movePosition(QTextCursor::End);
    _edit->setTextCursor(cursor);
    _edit->ensureCursorVisible();
}

// Removes the previous token from the line, then copies the next one without removing it; the
// caller passes it back as previous next time. For "RX 5, 6" with previous "RX", the line becomes
// "5, 6" and the token "5"; the call after that cuts "5" and the comma and finds "6". Just the
// length of previous is used. Returns false when nothing is left.
bool CDebug::NextToken(std::u16string& line, std::u16string& token, std::u16string_view previous,
                       std::u16string_view separators)
{
    if (previous.size() >= line.size())
        return false;
    line.erase(0, previous.size());
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first]))
        ++first;
    line.erase(0, first);
    if (line.empty())
        return false;
    // One comma is skipped per call, together with the blanks around it. Two commas in a row
    // therefore give an empty token with a true result.
    if (line.front() == u',') {
        std::size_t after = 1;
        while (after < line.size() && IsBlank(line[after]))
            ++after;
        line.erase(0, after);
    }
    // Without a separator find_first_of gives npos, which min turns into the length of the line,
    // so the token runs to the end.
    token = line.substr(0, std::min(line.find_first_of(separators), line.size()));
    return true;
}

// Reads a leading whole number and stops at the first other character: "12abc" gives 12, while
// empty text or text without digits gives 0. Callers thus cannot tell a missing number from a
// typed 0.
int32_t CDebug::ReadInt(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the input is.
        // "99999999999" ends as 2147483647, and with a minus sign as -2147483648.
        if (value > std::numeric_limits<int32_t>::max())
            return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// Takes the longest numeric beginning, with a point as decimal sign whatever the locale: "2.5x"
// gives 2.5. Text that is no number, a number out of range, an infinity and a NaN all give 0.
double CDebug::ReadDouble(std::u16string_view text)
{
    std::string ascii;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
    if (i < text.size() && text[i] == u'+')
        ++i;
    for (; i < text.size() && text[i] < 0x80; ++i)
        ascii.push_back(static_cast<char>(text[i]));
    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

// Reads hours, minutes and seconds from the left, with missing parts as 0: "1:30" is 3600 + 1800 =
// 5400 seconds, not 90. Anything after a third colon is ignored. A negative sum becomes 0 and a
// large one is held at kMaxDurationSeconds.
int32_t CDebug::DurationSeconds(std::u16string_view text)
{
    std::array<int64_t, 3> parts{};
    std::size_t part = 0;
    std::size_t start = 0;
    while (part < parts.size()) {
        const std::size_t colon = text.find(u':', start);
        parts[part++] = ReadInt(text.substr(start, colon == std::u16string_view::npos ? text.npos : colon - start));
        if (colon == std::u16string_view::npos)
            break;
        start = colon + 1;
    }
    // Summed as double because hours can be as large as ReadInt's limit, and 2147483647 * 3600
    // does not fit in 32 bits. The parts are whole, so the half that is added falls off again in
    // the cast.
    const double seconds = static_cast<double>(parts[0]) * 3600.0 + static_cast<double>(parts[1]) * 60.0
        + static_cast<double>(parts[2]) + 0.5;
    if (seconds < 0.0)
        return 0;
    if (seconds > static_cast<double>(kMaxDurationSeconds))
        return kMaxDurationSeconds;
    return static_cast<int32_t>(seconds);
}

// Having no connection counts as a failed command, so handlers need no null test of their own for
// it.
bool CDebug::ForceCommand(int32_t command, int32_t first, int32_t second)
{
    CServerConnection* connection = Connection();
    return connection != nullptr && connection->ForceCommand(command, first, second);
}

void CDebug::PrintExecuted(bool ok) { Print(ok ? kExecuted : kExecutionFailed); }

// The frame gives no result that is looked at here, so the message tells that the command was
// posted, not that the page is showing.
void CDebug::PostPage(int32_t commandId)
{
    _frame.PostCommand(commandId);
    Print(kExecuted);
}

// Returns true on each path, also after a syntax error, so the result does not tell whether the
// command worked; that is told in the printed text.
bool CDebug::ExecuteCommand(std::u16string line)
{
    std::u16string word;
    // Only a space ends the command word, unlike the arguments: "RX,5" is one word, matches no
    // entry and gives a syntax error.
    if (!NextToken(line, word, u"", u" ")) {
        Print(kSyntaxError);
        return true;
    }
    const auto meets = [this](Rights rights) {
        switch (rights) {
        case Rights::Always:
            return true;
        case Rights::AtMostZero:
            return _level <= 0;
        case Rights::BelowZero:
            return _level < 0;
        case Rights::ForceReplayServer:
            return _level <= _services.RequiredLevel(kActionForceReplayServer);
        case Rights::ForceServer:
            return _level <= _services.RequiredLevel(kActionForceServer);
        case Rights::Never:
            return false;
        }
        return false;
    };
    const CommandEntry* found = nullptr;
    for (const CommandEntry& entry : kCommands) {
        // A level that is too low leaves found unset, so a refused command gives the same syntax
        // error as an unknown one.
        if (IsOneOf(word, entry.words) && meets(entry.rights)) {
            found = &entry;
            break;
        }
    }
    if (found == nullptr) {
        Print(kSyntaxError);
        return true;
    }
    // The line still begins with the word at this point, as Arguments requires.
    Arguments args(line, word);
    switch (found->command) {
    case Command::Exit:
        CloseConsole();
        break;
    case Command::Help:
        ShowHelp();
        break;
    case Command::Version:
        ShowVersion();
        break;
    case Command::GetChannel:
        GetChannel(args);
        break;
    case Command::GetChannelRedundant:
        GetChannelRedundant(args);
        break;
    case Command::ResetJyxunit:
        // The reset and the loader commands share one command number and differ in the mode, 0 for
        // reset and 2 for the loader. Processors take addresses up to 99, panels up to 24.
        CommandAddresses(args, kProcessorCommand, 0, 99);
        break;
    case Command::ResetPanel:
        CommandAddresses(args, kPanelCommand, 0, 24);
        break;
    case Command::SetChannel:
        SetChannel(args);
        break;
    case Command::SetDownloadMax:
        SetDownloadMax(args);
        break;
    case Command::AlarmPage:
        PostPage(kAlarmPageCommand);
        break;
    case Command::DiagnosticPage:
        PostPage(kDiagnosticPageCommand);
        break;
    case Command::GroupPage:
        // A missing or unreadable number reads as 0 and no page is requested, so "GPG" posts just
        // the page command. "GPG 3" hands over the 3 first, ahead of the command that brings up
        // the page.
        if (const int32_t group = ReadInt(args.Next()); group != 0)
            _frame.RequestGroupPage(group);
        PostPage(kGroupPageCommand);
        break;
    case Command::MimicPage:
        if (const int32_t page = ReadInt(args.Next()); page != 0)
            _frame.RequestMimicPage(page);
        PostPage(kMimicPageCommand);
        break;
    case Command::ChannelPage:
        PostPage(kChannelPageCommand);
        break;
    case Command::Shutdown:
        _frame.PostCommand(kExitCommand);
        break;
    case Command::Report:
        Report(args);
        break;
    case Command::Server1:
        SwitchServer(CServerConnection::kMainSlot);
        break;
    case Command::Server2:
        SwitchServer(CServerConnection::kBackupSlot);
        break;
    case Command::ServerLocal:
        SwitchServer(CServerConnection::kLocalSlot);
        break;
    case Command::ForceDownload:
        CommandAddresses(args, kForcedDownload, 0, 99);
        break;
    case Command::Fieldbus:
        FieldbusDiagnostics(args);
        break;
    case Command::ForceLoader:
        CommandAddresses(args, kProcessorCommand, 2, 99);
        break;
    case Command::ForceLoaderPanel:
        CommandAddresses(args, kPanelCommand, 2, 24);
        break;
    case Command::ForceReplayServer:
        ForceReplayServer(args);
        break;
    case Command::ForceServer:
        ForceServer(args);
        break;
    // Not reached, since the entry's rights are Never; the case keeps the switch complete over
    // Command.
    case Command::NetworkDiagnostics:
        break;
    case Command::Attended:
        PrintExecuted(ForceCommand(kAttended, 1, 0));
        break;
    case Command::Unattended:
        PrintExecuted(ForceCommand(kAttended, 0, 0));
        break;
    case Command::Unlock:
        PrintExecuted(ForceCommand(kUnlockDatabase, 0, 0));
        break;
    }
    return true;
}

void CDebug::ShowHelp()
{
    for (const HelpLine& line : kHelp) {
        bool shown = true;
        switch (line.shown) {
        case HelpShown::Always:
            break;
        case HelpShown::AtMostZero:
            shown = _level <= 0;
            break;
        case HelpShown::BelowZero:
            shown = _level < 0;
            break;
        case HelpShown::ForceServer:
            shown = _level <= _services.RequiredLevel(kActionForceServer);
            break;
        }
        if (shown)
            Print(line.text);
    }
}

// --- server, channel and fieldbus commands ---

void CDebug::SwitchServer(int32_t slot)
{
    CServerConnection* connection = Connection();
    const auto set = [&](int32_t state, int32_t target) {
        return connection != nullptr && connection->SetServerActive(state, target);
    };
    // The local server has no partner to put on standby, so it needs neither the pause nor the
    // second step.
    if (slot == CServerConnection::kLocalSlot) {
        if (!set(kStateActive, slot))
            Print(u"Server_L failed to switch active.\r\n");
        Print(kExecuted);
        return;
    }
    const bool main = slot == CServerConnection::kMainSlot;
    const int32_t other = main ? CServerConnection::kBackupSlot : CServerConnection::kMainSlot;
    if (!set(kStateActive, slot))
        Print(main ? u"Server_1 failed to switch active.\r\n" : u"Server_2 failed to switch active.\r\n");
    // Blocks the calling thread, so the window does not repaint or take input during the pause.
    QThread::msleep(kSwitchPauseMs);
    if (!set(kStateStandby, other))
        Print(main ? u"Server_2 failed to switch standby.\r\n" : u"Server_1 failed to switch standby.\r\n");
    Print(kExecuted);
}

// Sends one command per address in the list and goes on after a bad or failed one. "RX 5, 120, 7"
// sends 5 and prints that it was executed, reports 120 as illegal, then sends 7 without repeating
// the message.
void CDebug::CommandAddresses(Arguments& args, int32_t command, int32_t mode, int32_t lastAddress)
{
    std::u16string token = args.Next();
    if (token.empty()) {
        Print(kIllegalArgument);
        return;
    }
    // The last address then always has a separator after it.
    args.AppendToLine(u',');
    bool executed = false;
    // An empty token ends the list, whether it comes from the end of the line or from two commas
    // in a row.
    while (!token.empty()) {
        // Address 0 stands for all units on the wire, which is why a typed 0, or a word that reads
        // as 0, is refused by the range test below.
        const int32_t address = SameWord(token, u"All") ? 0 : ReadInt(token);
        if (!SameWord(token, u"All") && (address < 1 || address > lastAddress)) {
            Print(Drawing::StringBuffer::MakeFormatted(u"Illegal address %s.\r\n\r\n", token.c_str()).View());
        } else {
            // The forced download has no mode; its second parameter is 0 whatever the caller
            // passed.
            const int32_t second = command == kForcedDownload ? 0 : mode;
            if (!ForceCommand(command, address, second)) {
                Print(kExecutionFailed);
            } else if (!executed) {
                Print(kExecuted);
                executed = true;
            }
        }
        token = args.Next();
    }
}

void CDebug::SetDownloadMax(Arguments& args) { PrintExecuted(ForceCommand(kDownloadMax, ReadInt(args.Next()), 0)); }

void CDebug::SetChannel(Arguments& args)
{
    const int32_t channel = ReadInt(args.Next());
    CChannelNum number;
    // The sign is tested before the cast, which would turn a negative number into a large positive
    // one.
    if (channel < 0 || number.SetNumber(static_cast<uint32_t>(channel)) == 0) {
        Print(kUnknownChannel);
        return;
    }
    const std::u16string property = args.Next();
    // These numbers are the property codes that SetChannelState expects; both places must change
    // together.
    int32_t kind = -1;
    if (SameWord(property, u"Sensfail"))
        kind = 0;
    else if (SameWord(property, u"Lowest"))
        kind = 1;
    else if (SameWord(property, u"Highest"))
        kind = 2;
    else if (SameWord(property, u"Value"))
        kind = 3;
    else if (SameWord(property, u"Skip"))
        kind = 4;
    if (kind < 0) {
        Print(kSyntaxError);
        return;
    }
    const std::u16string value = args.Next();
    if (value.empty()) {
        Print(kSyntaxError);
        return;
    }
    // Just the value of a duration channel goes this way; its status bits and skip use the common
    // path. "SC 109010 Value 1:30" becomes a kDuration command with 5400 seconds, subject to the
    // upper limit.
    if (kind == 3 && channel >= kFirstDurationChannel && channel <= kLastDurationChannel) {
        Print(ForceCommand(kDuration, channel, DurationSeconds(value)) ? kExecuted : kCommandFailed);
        return;
    }
    SetChannelState(kind, channel, value);
}

// Property is 0 for Sensfail, 1 for Lowest, 2 for Highest, 3 for Value and 4 for Skip. For all but
// Value, zero switches off and any other number switches on; text that is no number counts as
// zero.
void CDebug::SetChannelState(int32_t property, int32_t channel, std::u16string_view value)
{
    const double x = ReadDouble(value);
    CServerConnection* connection = Connection();
    _CHANUPDATERECORD record{};
    // The current record is read first because the write below sends a whole record back; starting
    // from an empty one would overwrite the fields the user did not name.
    if (connection == nullptr || !connection->UpdateChannelData(channel, record)) {
        Print(kUnknownChannel);
        return;
    }
    // Skip has its own call and its own permission, and the record is not written back for it.
    if (property == 4) {
        if (!_services.IsSkipChannelAllowed()) {
            Print(u"No rights to execute.\r\n\r\n");
            return;
        }
        Print(connection->SetChannelSkip(channel, x != 0.0 ? 1 : 0) ? kExecuted : kCommandFailed);
        return;
    }
    if (property == 3) {
        record.value = x;
    } else {
        const uint16_t bit = property == 0 ? kSensfailBit : property == 1 ? kLowestBit : kHighestBit;
        if (x != 0.0)
            record.status = static_cast<uint16_t>(record.status | bit);
        else
            record.status = static_cast<uint16_t>(record.status & ~bit);
    }
    Print(connection->SetChannelData(channel, record) ? kExecuted : kCommandFailed);
}

void CDebug::ForceReplayServer(Arguments& args)
{
    const std::u16string target = args.Next();
    int32_t command = 0;
    // Tells SetReplayTime which interval is meant: 4 for logging, 2 for replay. It is used by the
    // Interval action alone.
    int32_t intervalItem = 0;
    if (IsOneOf(target, {u"Log", u"L"})) {
        command = kLogging;
        intervalItem = 4;
    } else if (IsOneOf(target, {u"Replay", u"R"})) {
        command = kReplay;
        intervalItem = 2;
    } else {
        Print(kIllegalArgument);
        return;
    }
    const std::u16string action = args.Next();
    if (action.empty()) {
        Print(kIllegalArgument);
        return;
    }
    bool ok = false;
    // "S" means Start; stopping needs "Stop", "End" or "E". So "FR L S" starts logging and "FR L
    // E" stops it.
    if (IsOneOf(action, {u"Start", u"S"})) {
        ok = ForceCommand(command, 1, 0);
    } else if (IsOneOf(action, {u"Stop", u"End", u"E"})) {
        ok = ForceCommand(command, 0, 0);
    } else if (IsOneOf(action, {u"Interval", u"I"})) {
        const std::u16string number = args.Next();
        if (number.empty()) {
            Print(kIllegalArgument);
            return;
        }
        CServerConnection* connection = Connection();
        // The interval is set through its own call instead of a force command: "FR L I 10" gives
        // SetReplayTime(4, 10).
        ok = connection != nullptr && connection->SetReplayTime(intervalItem, ReadInt(number));
    } else {
        Print(kIllegalArgument);
        return;
    }
    PrintExecuted(ok);
}

void CDebug::ForceServer(Arguments& args)
{
    // The argument itself is not kept; the call moves the line on to it, so that Rest() starts
    // there.
    if (args.Next().empty()) {
        Print(kIllegalArgument);
        return;
    }
    // The whole rest of the line must be the word: "FS Server_1 now" does nothing.
    const std::u16string& rest = args.Rest();
    int32_t value = -1;
    if (IsOneOf(rest, {u"Server_1", u"M", u"1"}))
        value = 1;
    else if (IsOneOf(rest, {u"Server_2", u"B", u"2"}))
        value = 2;
    else if (IsOneOf(rest, {u"Redundant", u"R"}))
        value = 0;
    if (value < 0)
        return;
    // The same value goes to both configured servers, not just to the one named, so that each
    // learns which is forced, or with 0 that none is.
    if (IsConfigured(CServerConnection::kMainSlot))
        ForceServerAction(CServerConnection::kMainSlot, value);
    if (IsConfigured(CServerConnection::kBackupSlot))
        ForceServerAction(CServerConnection::kBackupSlot, value);
}

void CDebug::ForceServerAction(int32_t slot, int32_t value)
{
    CServerConnection* connection = Connection();
    const bool ok = connection != nullptr && connection->ForceServerAction(slot, value);
    // The server name and the result are two pieces of one output line, which is why the result
    // texts begin with a space.
    Print(slot == CServerConnection::kMainSlot ? u"Server_1" : u"Server_2");
    Print(ok ? u" Command executed.\r\n\r\n" : u" Execution failed.\r\n\r\n");
}

void CDebug::FieldbusDiagnostics(Arguments& args)
{
    const std::u16string word = args.Next();
    if (word.empty())
        ShowDisplay(Display::Values);
    else if (IsOneOf(word, {u"BRD", u"B", u"IOModule"}))
        ShowDisplay(Display::BoardValues);
    else if (IsOneOf(word, {u"CRC", u"C"}))
        ShowDisplay(Display::CrcValues);
    else if (IsOneOf(word, {u"DHW", u"D"}))
        ShowDisplay(Display::DetectedHardware);
    else if (IsOneOf(word, {u"ESX", u"E"}))
        ShowDisplay(Display::XeDiagnostics);
    else if (IsOneOf(word, {u"Inverse", u"I"}) && _level < 0) {
        if (CServerConnection* connection = Connection())
            connection->ToggleInverseMode();
        Print(kExecuted);
    } else if (IsOneOf(word, {u"Reset", u"R"}) && _level < 0)
        PrintExecuted(ForceCommand(kFieldbusReset, 0, 0));
    else if (IsOneOf(word, {u"NW", u"N"}))
        ShowDisplay(Display::Network);
    else if (IsOneOf(word, {u"WO", u"W"}))
        ShowDisplay(Display::WorksOrders);
    else if (IsOneOf(word, {u"JYX", u"X", u"Processor"}))
        ShowDisplay(Display::Jyxunit);
    else
        Print(kIllegalArgument);
}

// Creates the window at the first request and reuses it afterwards, so there is at most one of
// each kind. A new Display value needs a case in the switch, as made would otherwise stay null and
// be used below.
void CDebug::ShowDisplay(Display display)
{
    QPointer<CFieldBusDisplayBase>& reference = _displays[static_cast<std::size_t>(display)];
    if (reference.isNull()) {
        CFieldBusDisplayBase* made = nullptr;
        switch (display) {
        case Display::BoardValues:
            made = new CFieldBusDisplayBRDValues(*_fieldBus, this);
            break;
        case Display::CrcValues:
            made = new CFieldBusDisplayCRCValues(*_fieldBus, this);
            break;
        case Display::DetectedHardware:
            made = new CFieldBusDisplayDetectedHW(*_fieldBus, this);
            break;
        case Display::XeDiagnostics:
            made = new CFieldBusDisplayXEDiagnostics(*_fieldBus, this);
            break;
        case Display::Values:
            made = new CFieldBusDisplayValues(*_fieldBus, this);
            break;
        case Display::Jyxunit:
            made = new CFieldBusJyxunitDINDiagnostics(*_fieldBus, this);
            break;
        case Display::Network:
            made = new CFieldBusDisplayNetworkDiagnostics(*_fieldBus, this);
            break;
        case Display::WorksOrders:
            made = new CFieldBusDisplayWorksOrders(*_fieldBus, this);
            break;
        }
        // The guarded pointer turns null by itself when the window is destroyed, and the next
        // request then makes a new one. The console as parent keeps the ownership.
        reference = made;
    }
    CFieldBusDisplayBase* window = reference.data();
    // Also brings back a minimised window. It comes before the placing because the frame's size is
    // not known for a window that has not been shown.
    window->showNormal();
    const QRect over = frameGeometry();
    QRect placed = window->frameGeometry();
    placed.moveCenter(over.center());
    window->move(placed.topLeft());
    window->raise();
}
