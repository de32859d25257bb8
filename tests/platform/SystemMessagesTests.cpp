/*
 * Tables of error codes and the texts they must produce, for HRESULTs and for plain system codes.
 * A known code gives its message, a code in the dispatch range gives a number counted from the
 * base of that range, and other HRESULTs are shown in hex. Both sides are compared as UTF-8.
 */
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
    // Codes of the form 0x8007xxxx carry a system code in their low 16 bits: 0x800706BA holds
    // 0x6BA, which is 1722, and has the same text as 1722 in the last test. An HRESULT without a
    // text is printed with eight uppercase hex digits.
    const Case cases[] = {
        {0x800706BAu, u"The RPC server is unavailable."},
        {0x800706D1u, u"The procedure number is out of range."},
        {0x800706F7u, u"The stub received bad data."},
        {0x80010108u, u"The object invoked has disconnected from its clients."},
        {0x800705B4u, u"The operation timed out."},
        {0x80070057u, u"A parameter is not valid."},
        {0x80004005u, u"Unspecified error"},
        {0x8007139Fu, u"The resource is not in the state the operation requires."},
        // The rest of the remote layer's answers, and a missing resource.
        {0x800706BBu, u"The RPC server is too busy to complete this operation."},
        {0x800706BEu, u"The remote procedure call failed."},
        {0x800706BFu, u"The remote procedure call failed and did not execute."},
        {0x800706A6u, u"The binding handle is invalid."},
        {0x800706B5u, u"The interface is unknown."},
        {0x800706D9u, u"There are no more endpoints available from the endpoint mapper."},
        {0x8007071Au, u"The remote procedure call was cancelled."},
        {0x80070716u, u"The specified resource name cannot be found in the image file."},
        {0x80010001u, u"Call was rejected by callee."},
        {0x80010002u, u"Call was canceled by the message filter."},
        {0x80010105u, u"The server threw an exception."},
        {0x8001010Au, u"The message filter indicated that the application is busy."},
        {0x80010114u, u"The requested object does not exist."},
        {0x8001011Fu, u"This operation returned because the timeout period expired."},
        {0x80040154u, u"Class not registered"},
        {0x800401F0u, u"CoInitialize has not been called."},
        {0x80080005u, u"Server execution failed"},
        // A server's own status keeps its number.
        {0x80051234u, u"Unknown error 0x80051234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUtf8(HResultErrorText(c.hr)), ToUtf8(c.text)) << std::hex << c.hr;
}

TEST(SystemMessages, DispatchCodesWithoutATextAreNumberedFromTheirBase)
{
    struct Case {
        uint32_t hr;
        const char16_t* text;
    };
    // The number is the distance from 0x80040200: 0x80041234 lies 0x1034 above it, which is 4148,
    // and the last code, 0x8004FFFF, gives 65023. The range applies only to codes without a text
    // of their own and includes both ends, so one step outside falls back to the hex form.
    const Case cases[] = {
        {0x80040200u, u"IDispatch error #0"},
        {0x80040201u, u"IDispatch error #1"},
        {0x80041234u, u"IDispatch error #4148"},
        {0x8004FFFFu, u"IDispatch error #65023"},
        // Just outside the range at either end.
        {0x800401FFu, u"Unknown error 0x800401FF"},
        {0x80050200u, u"Unknown error 0x80050200"},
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
        // The lookup returns an optional, so a missing text has to stop the test before it is
        // dereferenced.
        ASSERT_TRUE(text.has_value()) << c.code;
        EXPECT_EQ(ToUtf8(*text), ToUtf8(c.text)) << c.code;
    }
}

} // namespace
