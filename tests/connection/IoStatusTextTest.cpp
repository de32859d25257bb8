#include "connection/IoStatus.h"
#include "platform/SystemMessages.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The diagnostic log names every failure the connection answers itself by
// its text, never as an unknown number.
TEST(IoStatusText, EveryStatusOfTheConnectionHasASystemText)
{
    const int32_t statuses[] = {kIoStatusFail,
                                kIoStatusInvalidArgument,
                                kIoStatusBadStubData,
                                kIoStatusUnknownPosition,
                                kIoStatusServerUnavailable,
                                kIoStatusDisconnected,
                                kIoStatusTimedOut};
    for (const int32_t status : statuses) {
        const std::string text = platform::ToUtf8(platform::HResultErrorText(static_cast<uint32_t>(status)));
        EXPECT_EQ(text.find("Unknown error"), std::string::npos) << std::hex << status << ": " << text;
    }
}

} // namespace
