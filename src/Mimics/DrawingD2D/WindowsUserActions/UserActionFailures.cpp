/*
 * Turns failed HRESULTs and an unsuitable host into Drawing::Exception, so that an action can make
 * its host calls in sequence and leave error handling to whoever catches. The checks and the host
 * cast take the system text from the same lookup.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "platform/FatalErrorReporter.h"
#include "platform/SystemMessages.h"

#include <string>

namespace Drawing::Windows {

StringBuffer HResultMessage(HRESULT hr)
{
    const std::u16string text = platform::HResultErrorText(static_cast<uint32_t>(hr));
    StringBuffer message;
    message.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
    return message;
}

void ThrowIfFailed(HRESULT hr)
{
    // Success codes other than zero pass too: S_FALSE is 1 and does not throw.
    if (hr < 0)
        throw Exception(HResultMessage(hr));
}

void ThrowIfWriteFailed(HRESULT hr, double value, uint32_t channelNumber)
{
    if (hr >= 0)
        return;
    throw Exception(StringBuffer::MakeFormatted(u"Could not write %g to channel %d (%s).", value,
                                                static_cast<int32_t>(channelNumber), HResultMessage(hr).c_str()));
}

IEditorZentavialApplication& ZentavialHostOf(IDrawingApplication* application)
{
    // The cast gives null for a null application as well as for a host of another type, so both
    // end in the exception.
    auto* host = dynamic_cast<IEditorZentavialApplication*>(application);
    if (host == nullptr) {
        DRAWING_ASSERT_TEXT("host != nullptr");
        throw Exception(HResultMessage(E_FAIL));
    }
    return *host;
}

} // namespace Drawing::Windows
