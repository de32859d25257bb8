#include "platform/SystemMessages.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::HResultErrorText;
using platform::ToUtf8;

TEST(SystemMessages, HResultsTheIoServerConnectionAnswersHaveTheirTexts)
{
    struct Case {
        uint32_t hr;
        const char16_t* text;
    };
    const Case cases[] = {
        {0x800706BAu, u"The RPC server is unavailable."},
        {0x800706D1u, u"The procedure number is out of range."},
        {0x800706F7u, u"The stub received bad data."},
        {0x80010108u, u"The object invoked has disconnected from its clients."},
        {0x800705B4u, u"The operation timed out."},
        {0x80070057u, u"A parameter is not valid."},
        {0x80004005u, u"Unspecified error"},
        {0x8007139Fu, u"The resource is not in the state the operation requires."},
        // A server's own status keeps its number.
        {0x80041234u, u"Unknown error 0x80041234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUtf8(HResultErrorText(c.hr)), ToUtf8(c.text)) << std::hex << c.hr;
}

TEST(SystemMessages, RpcSystemCodesHaveTheirTexts)
{
    struct Case {
        uint32_t code;
        const char16_t* text;
    };
    const Case cases[] = {
        {1722, u"The RPC server is unavailable."},
        {1745, u"The procedure number is out of range."},
        {1783, u"The stub received bad data."},
    };
    for (const Case& c : cases) {
        const auto text = platform::SystemMessageText(c.code);
        ASSERT_TRUE(text.has_value()) << c.code;
        EXPECT_EQ(ToUtf8(*text), ToUtf8(c.text)) << c.code;
    }
}

} // namespace
