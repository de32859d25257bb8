#pragma once

#include "connection/CServerConnection.h"
#include "connection/IIoServer.h"
#include "connection/IoCallFrame.h"
#include "connection/IoMethodTable.h"

#include <cstdint>
#include <memory>
#include <type_traits>

// The IO server's methods as the client calls them: one typed call per
// method of IoMethods.def, with the method's own parameters. A call goes to
// the server slots as the method table routes it (shape, selector, test
// kind, time-out), each attempt on a work item of its own under the method's
// lock (CServerConnection::AskSlot), with its own copy of the arguments
// (IoCallFrame). Whenever a server answered in time, whatever its status,
// the out blocks it wrote are copied back to the caller's; a later attempt
// overwrites an earlier one's. Nothing is cleared: that, and what else an
// operation adds, is the caller's (CServerConnection).
//
// Per method:
//   Name(...)             routed by the table
//   NameOn(selector, ...) the same for the methods whose caller picks the servers (one-slot methods: the slot)
//   NameAtSlot(slot, ...) one attempt at one slot, for the operations that route by themselves
// Each is a template only so that the form the table rules out fails to
// compile where it is used, not where it is declared.
class IoServerCalls {
public:
    // A routed call.
    struct Result {
        bool ok = false;       // a server accepted it (by the table's rule, in time with status 0)
        bool answered = false; // a server answered in time; its out blocks were copied back
    };

    // One attempt at one slot.
    struct SlotAnswer {
        bool inTime = false;   // the work item ended within the time-out
        bool answered = false; // ... and called the server; its out blocks were copied back
        int32_t status = 1;    // the server's status, 1 when it was not called
    };

    explicit IoServerCalls(CServerConnection& connection);

#define IO_CALL_UNPAREN(...) __VA_ARGS__
#define IO_METHOD(position, label, operation, call, timeout, parameters, arguments, wire)                           \
    template <int32_t P = position>                                                                                 \
    Result operation parameters                                                                                     \
    {                                                                                                               \
        return Run<P>(&IIoServer::operation, IO_CALL_UNPAREN arguments);                                            \
    }                                                                                                               \
    template <int32_t P = position>                                                                                 \
    Result operation##On(int32_t selector, IO_CALL_UNPAREN parameters)                                              \
    {                                                                                                               \
        return RunOn<P>(selector, &IIoServer::operation, IO_CALL_UNPAREN arguments);                                \
    }                                                                                                               \
    template <int32_t P = position>                                                                                 \
    SlotAnswer operation##AtSlot(int32_t slot, IO_CALL_UNPAREN parameters)                                          \
    {                                                                                                               \
        return RunAtSlot<P>(slot, &IIoServer::operation, IO_CALL_UNPAREN arguments);                                \
    }
#define IO_RESERVED(position, operation)
#include "connection/IoMethods.def"
#undef IO_CALL_UNPAREN

private:
    template <int32_t Position>
    static constexpr const IoMethodSpec& Method()
    {
        static_assert(Position >= kIoFirstPosition && Position <= kIoLastPosition);
        return kIoMethodTable[static_cast<std::size_t>(Position - kIoFirstPosition)];
    }

    template <int32_t Position, class... Params>
    Result Run(int32_t (IIoServer::*operation)(Params...), std::type_identity_t<Params>... arguments)
    {
        static_assert(!Method<Position>().call.callerSelects, "the caller of this method picks the servers: NameOn");
        return Route<Position>(Method<Position>().call.selector, operation, arguments...);
    }

    template <int32_t Position, class... Params>
    Result RunOn(int32_t selector, int32_t (IIoServer::*operation)(Params...), std::type_identity_t<Params>... arguments)
    {
        static_assert(Method<Position>().call.callerSelects, "the method table picks this method's servers: Name");
        return Route<Position>(selector, operation, arguments...);
    }

    template <int32_t Position, class... Params>
    SlotAnswer RunAtSlot(int32_t slot, int32_t (IIoServer::*operation)(Params...),
                         std::type_identity_t<Params>... arguments)
    {
        const auto request = std::make_shared<const IoCallFrame<Params...>>(Method<Position>(), arguments...);
        const int64_t timeoutMs = _connection.TimeoutMs(Position, request->FirstIn());
        return Attempt<Position>(slot, timeoutMs, operation, request, arguments...);
    }

    template <int32_t Position, class... Params>
    Result Route(int32_t selector, int32_t (IIoServer::*operation)(Params...), std::type_identity_t<Params>... arguments)
    {
        constexpr IoCallRule rule = Method<Position>().call;
        static_assert(rule.shape != IoCallShape::ByCommand, "commands are routed by their number");
        const auto request = std::make_shared<const IoCallFrame<Params...>>(Method<Position>(), arguments...);
        const int64_t timeoutMs = _connection.TimeoutMs(Position, request->FirstIn());
        Result result;
        const auto ask = [&](int32_t slot) {
            const SlotAnswer answer = Attempt<Position>(slot, timeoutMs, operation, request, arguments...);
            result.answered = result.answered || answer.answered;
            return answer.inTime && (rule.anyStatus || answer.status == 0);
        };
        if constexpr (rule.shape == IoCallShape::OneSlot)
            result.ok = ask(selector);
        else if constexpr (rule.shape == IoCallShape::Reader)
            result.ok = _connection.AskReader(selector, rule.testKind, ask);
        else if constexpr (rule.shape == IoCallShape::SingleReader)
            result.ok = _connection.AskSingleReader(selector, rule.testKind, ask);
        else if constexpr (rule.shape == IoCallShape::Writer)
            result.ok = _connection.AskWriter(rule.withLocal, ask);
        else
            result.ok = _connection.AskBroadcast(selector, rule.testKind, ask);
        return result;
    }

    template <int32_t Position, class... Params>
    SlotAnswer Attempt(int32_t slot, int64_t timeoutMs, int32_t (IIoServer::*operation)(Params...),
                       const std::shared_ptr<const IoCallFrame<Params...>>& request,
                       std::type_identity_t<Params>... arguments)
    {
        using Frame = IoCallFrame<Params...>;
        // Made by the work item from the request; reaches here only when it ended in time.
        struct Answer {
            std::unique_ptr<Frame> frame;
        } answer;
        const CServerConnection::SlotOutcome outcome = _connection.AskSlot(
            slot, Position, timeoutMs,
            [request, operation](IIoServer& server, Answer& out) {
                out.frame = std::make_unique<Frame>(*request);
                return out.frame->Invoke(server, operation);
            },
            answer);
        if (answer.frame)
            answer.frame->CopyBack(arguments...);
        return {outcome.inTime, answer.frame != nullptr, outcome.status};
    }

    CServerConnection& _connection;
};
