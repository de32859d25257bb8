#pragma once

#include "platform/Win32Constants.h"

#include <cstdint>
#include <string>
#include <string_view>

class CServerConnection;
class TextTable;

// Switches the logging of an alarm group on the IO server when the group's
// log status allows it, and otherwise tells why in a text for the operator.
// Nothing is shown here. GUI thread.
class HostGroupLogging {
public:
    static constexpr int32_t kCommandGroupLogging = 20;
    // Application texts of the refusals.
    static constexpr int32_t kTextGroup = 10504;
    static constexpr int32_t kTextLoggingRunning = 10817;
    static constexpr int32_t kTextLoggingRunningHint = 10818;
    static constexpr int32_t kTextLoggingBusy = 10819;
    static constexpr int32_t kTextLoggingBusyHint = 10820;
    static constexpr std::u16string_view kStatusReadFailed = u"Error collecting Data from IOServer";
    static constexpr std::u16string_view kSwitchRefused = u"the IO server refused to switch its logging";

    // Either pointer may be null: without a connection every switch is
    // refused, without texts each text reads "ITEM <id> NOT FOUND".
    HostGroupLogging(CServerConnection* connection, const TextTable* texts);

    // S_OK when the switch was sent and accepted (message untouched);
    // otherwise E_FAIL with the reason in message.
    HRESULT SetGroupLogging(int32_t group, int32_t enable, std::u16string& message);

private:
    std::u16string Text(int32_t textId) const;

    CServerConnection* _connection;
    const TextTable* _texts;
};
