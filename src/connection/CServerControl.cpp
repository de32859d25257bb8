/*
 * Turns one server's health record into role codes, status lines and counts, and sends role
 * changes to the server pair. The record is read through CServerConnection on the first question
 * that needs it and then kept, so later answers of the same object describe that same moment.
 * UpdateServerName has to find a name before the text, code and count methods give real results,
 * because they take an empty host name as a server outside the set-up; the yes/no questions look
 * at the record alone. In the texts the counters decide whether a section appears, and the bit
 * maps supply the unit numbers.
 */
#include "connection/CServerControl.h"

#include "connection/CComputer.h"
#include "connection/CServerConnection.h"

#include <charconv>

namespace {

constexpr int32_t kStateActive = 3;
constexpr int32_t kStateStandby = 1;
constexpr int32_t kStateFurther2 = 2;
constexpr int32_t kStateFurther4 = 4;
constexpr int32_t kFieldbus = 1;
constexpr int32_t kFieldbusWithPanels = 4;
constexpr int32_t kMaxProcessors = 99;
constexpr int32_t kBoardsPerProcessor = 9;
constexpr int32_t kMaxPanels = 24;
constexpr int32_t kMaxRdUnits = 64;

enum ForceKind : int32_t {
    kForceByIndex = 0,
    kForceMainActive = 10,
    kForceBackupActive = 11,
    kForceNeutral = 12,
};

// The text of a server whose health record cannot be read; answers its code.
int32_t UnavailableText(int32_t setupCode, std::string& text)
{
    text = setupCode == CServerControl::kNotInSetup ? "NOT in Set-up" : "ERROR No Data Available";
    return setupCode;
}

// Unit n (from 1) is bit (n - 1) mod 32 of word (n - 1) / 32.
bool IsBitSet(const uint32_t* words, int32_t bit) { return (words[bit / 32] >> (bit % 32) & 1u) != 0; }

// The width is a minimum filled with leading zeros: 7 with width 2 gives "07", while 123 keeps its
// three digits.
void AppendNumber(std::string& text, int32_t value, int width)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    for (int pad = width - static_cast<int>(end - digits); pad > 0; --pad)
        text += '0';
    // to_chars writes no terminating zero, so the end pointer has to supply the length.
    text.append(digits, end);
}

} // namespace

CServerControl::CServerControl(int32_t serverIndex, CServerConnection& connection, CComputer& computer)
    : _serverIndex(serverIndex)
    , _connection(connection)
    , _computer(computer)
{}

int32_t CServerControl::SelectByServerIndex(int32_t mainValue, int32_t backupValue, int32_t localValue) const
{
    if (_serverIndex == CServerConnection::kMainSlot)
        return mainValue;
    if (_serverIndex == CServerConnection::kBackupSlot)
        return backupValue;
    return localValue;
}

const char* CServerControl::ServerTag() const
{
    return _serverIndex == CServerConnection::kMainSlot  ? "Server_1"
        : _serverIndex == CServerConnection::kBackupSlot ? "Server_2"
                                                         : "Server_L";
}

// A host name of "NONE" is stored as empty, which the other methods answer with kNotInSetup or a
// count of 0. A later call that finds no name also clears the earlier one.
bool CServerControl::UpdateServerName()
{
    std::string name;
    _computer.GetHostName(name);
    _hostName = name == "NONE" ? std::string() : name;
    return !_hostName.empty();
}

// Only a successful read sets _fetched, so a failed one is tried again at the next question.
// _record may be used only after this has answered true.
bool CServerControl::FetchRecord()
{
    if (_fetched)
        return true;
    // Any index other than main or back-up is mapped to the local slot here, so the raw index is
    // not passed on.
    const int32_t selector = SelectByServerIndex(CServerConnection::kMainSlot, CServerConnection::kBackupSlot,
                                                 CServerConnection::kLocalSlot);
    _fetched = _connection.GetSystemHealthStatus(_record, selector);
    return _fetched;
}

// Sends one action code to both servers: kind 10 sends 1 to the main server and then the back-up,
// kind 11 sends 2 to the back-up and then the main server, kind 12 sends 0. An unknown kind sends
// nothing and answers false.
bool CServerControl::ForceServerRole(int32_t kind)
{
    // Kind 0 must be resolved before the switch, which has no case for it; an index other than
    // main, local included, becomes kind 11.
    if (kind == kForceByIndex)
        kind = _serverIndex == CServerConnection::kMainSlot ? kForceMainActive : kForceBackupActive;
    const auto both = [this](int32_t action, int32_t first, int32_t second) {
        // The second server is asked only if the first call succeeds. If the second fails, the
        // first request has already gone out and is not taken back.
        return _connection.ForceServerAction(first, action) && _connection.ForceServerAction(second, action);
    };
    switch (kind) {
    case kForceMainActive:
        return both(1, CServerConnection::kMainSlot, CServerConnection::kBackupSlot);
    case kForceBackupActive:
        return both(2, CServerConnection::kBackupSlot, CServerConnection::kMainSlot);
    case kForceNeutral:
        return both(0, CServerConnection::kMainSlot, CServerConnection::kBackupSlot);
    default:
        return false;
    }
}

bool CServerControl::IsActive() { return FetchRecord() && _record.serverState == kStateActive; }

bool CServerControl::IsActiveOrStandby()
{
    return FetchRecord() && (_record.serverState == kStateActive || _record.serverState == kStateStandby);
}

bool CServerControl::IsRedundantMode() { return FetchRecord() && _record.flag8 == 0; }

// False also covers a record that cannot be read, so it does not prove that switching is allowed.
bool CServerControl::IsSwitchingBlocked() { return FetchRecord() && _record.flag16 != 0; }

// The name is tested before the record, so a server without one answers 4 and causes no read.
// Codes 6 to 9 stand for the four known states, and any other state gives 1.
int32_t CServerControl::GetRoleCode()
{
    if (_hostName.empty())
        return kNotInSetup;
    if (!FetchRecord())
        return kNoData;
    switch (_record.serverState) {
    case kStateActive:
        return 6;
    case kStateStandby:
        return 7;
    case kStateFurther2:
        return 8;
    case kStateFurther4:
        return 9;
    default:
        return 1;
    }
}

// kAllPresent means here only that the record could be read. The text methods take it as leave to
// go on and then return a code of their own.
int32_t CServerControl::GetSetupCode()
{
    if (_hostName.empty())
        return kNotInSetup;
    return FetchRecord() ? kAllPresent : kNoData;
}

int32_t CServerControl::GetFieldbusText(std::string& text)
{
    const int32_t setup = GetSetupCode();
    if (setup != kAllPresent)
        return UnavailableText(setup, text);
    const int32_t kind = _record.fieldbusKind;
    // A record with another fieldbus kind is answered like a server without a name, so callers see
    // one case for both.
    if (kind != kFieldbus && kind != kFieldbusWithPanels) {
        text = "NOT in Set-up";
        return kNotInSetup;
    }
    const FieldbusReport& report = _record.local;
    text = kind == kFieldbus ? "FB " : "FB_EAS ";
    text += ' ';
    text += ServerTag();
    text += " Link:";
    // Without communication the method stops here, and the text lists no units.
    if (_record.noCommunication != 0) {
        text += " NO Communication";
        return kSomethingMissing;
    }
    if (report.missingProcessorCount == 0 && report.missingPanelCount == 0) {
        text += "All Jyxunits Present";
        return kAllPresent;
    }
    if (report.missingProcessorCount != 0) {
        text += " Jyxunits not Present:";
        for (int32_t processor = 1; processor <= kMaxProcessors; ++processor) {
            if (IsBitSet(report.missingProcessors, processor - 1)) {
                text += ' ';
                AppendNumber(text, processor, 2);
            }
        }
    }
    if (report.missingBoardCount != 0) {
        text += " IOBoards not Present:";
        for (int32_t processor = 1; processor <= kMaxProcessors; ++processor) {
            // A missing processor is already named in the section above, so its boards are not
            // listed again.
            if (IsBitSet(report.missingProcessors, processor - 1))
                continue;
            for (int32_t board = 0; board < kBoardsPerProcessor; ++board) {
                // Each processor owns nine consecutive bits. Processor 7, board 3 is bit 6 * 9 + 3
                // = 57, which is word 1, bit 25, and is printed as "073": two digits for the
                // processor, one for the board.
                if (IsBitSet(report.missingBoards, (processor - 1) * kBoardsPerProcessor + board)) {
                    text += ' ';
                    AppendNumber(text, processor, 2);
                    AppendNumber(text, board, 1);
                }
            }
        }
    }
    if (report.missingPanelCount != 0) {
        text += " EAS Pannel(s) not Present:";
        for (int32_t panel = 1; panel <= kMaxPanels; ++panel) {
            if (IsBitSet(report.missingPanels, panel - 1)) {
                text += ' ';
                AppendNumber(text, panel, 2);
            }
        }
    }
    return kSomethingMissing;
}

int32_t CServerControl::GetRdText(std::string& text)
{
    const int32_t setup = GetSetupCode();
    if (setup != kAllPresent)
        return UnavailableText(setup, text);
    // The counter alone decides between the two answers; the bits are read only to name units 1 to
    // 64.
    if (_record.unhealthyLocalRdCount == 0) {
        text = std::string(ServerTag()) + ": All RD's Healthy";
        return kAllPresent;
    }
    text = std::string("RD Not Healthy ") + ServerTag() + ":";
    for (int32_t unit = 1; unit <= kMaxRdUnits; ++unit) {
        if (IsBitSet(_record.unhealthyLocalRdUnits, unit - 1)) {
            text += " RD";
            AppendNumber(text, unit, 1);
        }
    }
    return kSomethingMissing;
}

// Zero is also the answer without a host name, without a record or with another fieldbus kind, so
// it does not prove that all boards are present.
int32_t CServerControl::MissingBoardCount()
{
    if (_hostName.empty() || !FetchRecord())
        return 0;
    const int32_t kind = _record.fieldbusKind;
    return kind == kFieldbus || kind == kFieldbusWithPanels ? _record.local.missingBoardCount : 0;
}

// Panels count only for fieldbus kind 4; kind 1 gives 0 whatever the record holds.
int32_t CServerControl::MissingPanelCount()
{
    if (_hostName.empty() || !FetchRecord())
        return 0;
    return _record.fieldbusKind == kFieldbusWithPanels ? _record.local.missingPanelCount : 0;
}

int32_t CServerControl::UnhealthyRdCount()
{
    if (_hostName.empty() || !FetchRecord())
        return 0;
    return _record.unhealthyLocalRdCount;
}
