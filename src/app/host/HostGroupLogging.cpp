/*
 * Reads the group's log status from the server and sends the switch command only when both
 * returned values are zero. The first check that fails sets the message and ends the call, so
 * nothing is sent after a refusal.
 */
#include "app/host/HostGroupLogging.h"

#include "app/station/TextTable.h"
#include "connection/CServerConnection.h"

#include <string>

namespace {

// Widens char by char, which is right only for ASCII such as the digits and fixed words passed
// here.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

} // namespace

HostGroupLogging::HostGroupLogging(CServerConnection* connection, const TextTable* texts)
    : _connection(connection)
    , _texts(texts)
{}

std::u16string HostGroupLogging::Text(int32_t textId) const
{
    if (_texts != nullptr)
        return _texts->GetTextItem(textId);
    return Ascii("ITEM " + std::to_string(textId) + " NOT FOUND");
}

HRESULT HostGroupLogging::SetGroupLogging(int32_t group, int32_t enable, std::u16string& message)
{
    int32_t a = 0;
    int32_t b = 0;
    if (_connection == nullptr || !_connection->GetGroupLogStatus(group, a, b)) {
        message = kStatusReadFailed;
        return E_FAIL;
    }
    if (a != 0) {
        message = Text(kTextLoggingRunning) + u"\n" + Text(kTextLoggingRunningHint);
        return E_FAIL;
    }
    if (b != 0) {
        message = Text(kTextGroup) + u" " + Ascii(std::to_string(group)) + u" " + Text(kTextLoggingBusy) + u" \n "
            + Text(kTextLoggingBusyHint);
        return E_FAIL;
    }
    // The switch counts only when a server took it.
    if (!_connection->ForceCommand(kCommandGroupLogging, group, enable & 0xFF)) {
        message = Text(kTextGroup) + u" " + Ascii(std::to_string(group)) + u": " + std::u16string(kSwitchRefused);
        return E_FAIL;
    }
    return S_OK;
}
