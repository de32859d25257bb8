#pragma once

#include "connection/IIoServer.h"
#include "connection/IoCallFrame.h"
#include "connection/IoMethodTable.h"

#include <cstdint>
#include <type_traits>

class CServerConnection;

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
#define IO_METHOD(position, label, operation, call, timeout, parameters, arguments, wire)                              \
    template <int32_t P = position>                                                                                    \
    Result operation parameters                                                                                        \
    {                                                                                                                  \
        return Run<P, &IIoServer::operation>(IO_CALL_UNPAREN arguments);                                               \
    }                                                                                                                  \
    template <int32_t P = position>                                                                                    \
    Result operation##On(int32_t selector, IO_CALL_UNPAREN parameters)                                                 \
    {                                                                                                                  \
        return RunOn<P, &IIoServer::operation>(selector, IO_CALL_UNPAREN arguments);                                   \
    }                                                                                                                  \
    template <int32_t P = position>                                                                                    \
    SlotAnswer operation##AtSlot(int32_t slot, IO_CALL_UNPAREN parameters)                                             \
    {                                                                                                                  \
        return RunAtSlot<P, &IIoServer::operation>(slot, IO_CALL_UNPAREN arguments);                                   \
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

    // The caller's argument as IoCallFrame takes it: the block, or the value's address.
    template <class Arg>
    static void* AddressOf(Arg& argument)
    {
        if constexpr (std::is_pointer_v<Arg>)
            return const_cast<void*>(static_cast<const void*>(argument));
        else
            return &argument;
    }

    template <int32_t Position, auto Operation, class... Params>
    Result Run(Params... arguments)
    {
        static_assert(IoSignatureMatches<Position, Params...>(), "IIoServer method does not match the method table");
        static_assert(!Method<Position>().call.callerSelects, "the caller of this method picks the servers: NameOn");
        static_assert(Method<Position>().call.shape != IoCallShape::ByCommand, "commands are routed by their number");
        void* pointers[] = {AddressOf(arguments)...};
        return Route(Method<Position>(), Method<Position>().call.selector, pointers, &CallIoServer<Operation>);
    }

    template <int32_t Position, auto Operation, class... Params>
    Result RunOn(int32_t selector, Params... arguments)
    {
        static_assert(IoSignatureMatches<Position, Params...>(), "IIoServer method does not match the method table");
        static_assert(Method<Position>().call.callerSelects, "the method table picks this method's servers: Name");
        void* pointers[] = {AddressOf(arguments)...};
        return Route(Method<Position>(), selector, pointers, &CallIoServer<Operation>);
    }

    template <int32_t Position, auto Operation, class... Params>
    SlotAnswer RunAtSlot(int32_t slot, Params... arguments)
    {
        static_assert(IoSignatureMatches<Position, Params...>(), "IIoServer method does not match the method table");
        void* pointers[] = {AddressOf(arguments)...};
        return AttemptAtSlot(Method<Position>(), slot, pointers, &CallIoServer<Operation>);
    }

    Result Route(const IoMethodSpec& method, int32_t selector, void* const* pointers, IoCallFrame::Caller caller);
    SlotAnswer AttemptAtSlot(const IoMethodSpec& method, int32_t slot, void* const* pointers,
                             IoCallFrame::Caller caller);
    SlotAnswer Attempt(const IoMethodSpec& method, int32_t slot, int64_t timeoutMs, void* const* pointers,
                       IoCallFrame::Caller caller);

    CServerConnection& _connection;
};
