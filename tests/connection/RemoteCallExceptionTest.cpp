/*
 * Checks that an exception thrown inside a server call ends as a log line and a failed result, and
 * goes no further. Throw raises one of two kinds, ThrowingServer raises it from HandleCall, and
 * the tests meet it in the registration during Connect, in a work item after connecting, and in a
 * bare work item of RemoteCallExecutor. Each test loops over kThrowCases and searches the log for
 * source and message.
 */
#include "connection/ServerConnectionFixture.h"

#include "connection/IoServerForwarder.h"
#include "connection/RemoteCallExecutor.h"

#include <stdexcept>

namespace {

// What a server throws: a std::exception is logged with its text, anything
// else as an unknown exception.
struct ThrowCase {
    const char* name;
    bool standard;
    const char* logged;
};
// The logged texts must agree with Throw: the first repeats its runtime_error text, the second
// stands for an int, which carries no text.
const ThrowCase kThrowCases[] = {
    {"std::exception", true, "link torn down"},
    {"other", false, "unknown exception"},
};

[[noreturn]] void Throw(const ThrowCase& c)
{
    if (c.standard)
        throw std::runtime_error("link torn down");
    throw 42;
}

// Throws from every call; the client registration too unless told otherwise.
class ThrowingServer : public IoServerForwarder {
public:
    ThrowingServer(const ThrowCase& throwCase, bool registers)
        : _throwCase(throwCase)
        , _registers(registers)
    {}

protected:
    int32_t HandleCall(const IoCallArgs& args) override
    {
        // A registration that succeeds lets Connect pass, so the exception is first met in a later
        // call.
        if (_registers && args.Method().position == IoPosition::RegisterClient)
            return 0;
        Throw(_throwCase);
    }

private:
    // Refers to an entry of kThrowCases, which has static storage and so outlives the server and
    // its queued calls.
    const ThrowCase& _throwCase;
    const bool _registers;
};

class RemoteCallExceptionTest : public LoggedServerConnectionFixture {
protected:
    bool Logged(std::string_view source, const std::string& message) const
    {
        // The tabs and the newline pin down both fields, so a message that only begins with the
        // expected text does not match.
        return LogText().find("\t" + std::string(source) + "\t" + message + "\n") != std::string::npos;
    }

    // Slot 1 configured (its monitor idle) with a server that throws.
    void ConfigureThrowingServer(const ThrowCase& c, bool registers)
    {
        connection->SetServerFactory(1, [&c, registers](int32_t, const std::string&, std::shared_ptr<IIoServer>& out) {
            out = std::make_shared<ThrowingServer>(c, registers);
            return 0;
        });
        connection->StartServer(1, AddressText(1));
    }
};

TEST_F(RemoteCallExceptionTest, ConnectLogsWhatTheRegistrationThrewAndFails)
{
    for (const ThrowCase& c : kThrowCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ConfigureThrowingServer(c, false);
        EXPECT_FALSE(connection->Connect(1));
        EXPECT_FALSE(connection->HasInterface(1));
        EXPECT_FALSE(connection->GetServerErrorText(1).empty());
        EXPECT_TRUE(Logged("CServerConnection::Connect", std::string("_CreateInterface: ") + c.logged)) << LogText();
    }
}

TEST_F(RemoteCallExceptionTest, WorkItemLogsWhatTheCallThrewAndAnswersFailure)
{
    for (const ThrowCase& c : kThrowCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ConfigureThrowingServer(c, true);
        ASSERT_TRUE(connection->Connect(1));
        EXPECT_FALSE(connection->CheckServer(1));
        EXPECT_TRUE(Logged("CServerConnection::RunWorkItem", std::string("_CheckServer: ") + c.logged)) << LogText();

        // An unnamed method is logged by its operation.
        int32_t answer = -1;
        EXPECT_FALSE(connection->CallSlot(
            1, IoPosition::QueryPageState, kCallTimeoutMs,
            [](IIoServer& server, int32_t& out) { return server.QueryPageState(2, &out); }, answer));
        EXPECT_TRUE(Logged("CServerConnection::RunWorkItem", std::string("QueryPageState: ") + c.logged));
    }
}

TEST_F(RemoteCallExceptionTest, ExecutorLogsWhatAWorkItemThrewAndGoesOn)
{
    RemoteCallExecutor executor;
    for (const ThrowCase& c : kThrowCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(executor.Submit([&c] { Throw(c); }));
        // The item runs on the executor's side, so the log is read only after it has become idle.
        ASSERT_TRUE(executor.WaitIdle(std::chrono::seconds(10)));
        EXPECT_TRUE(Logged("RemoteCallExecutor::Worker", std::string("remote call work item failed: ") + c.logged))
            << LogText();
    }
    // The same executor has met both exceptions by now; a further item must still run.
    bool ran = false;
    ASSERT_TRUE(executor.Submit([&ran] { ran = true; }));
    ASSERT_TRUE(executor.WaitIdle(std::chrono::seconds(10)));
    EXPECT_TRUE(ran);
}

} // namespace
