/*
 * Turns request bytes into a call on the IIoServer and its result back into bytes. Dispatch looks
 * up the position, has the frame parse the request against that method, passes the frame's
 * arguments to Invoke and marshals the same arguments into the reply. Invoke selects the member
 * through a switch generated from IoMethods.def, and the templates before it unpack the arguments
 * by parameter type.
 */
#include "connection/IoServerDispatcher.h"

#include "connection/IIoServer.h"
#include "connection/IoRequestFrame.h"
#include "connection/IoStatus.h"
#include "connection/IoWireFormat.h"

#include <type_traits>
#include <utility>

namespace {

// Every IIoServer method follows the method table.
template <int32_t Position, class... Args>
consteval bool MemberMatches(int32_t (IIoServer::*)(Args...))
{
    return IoSignatureMatches<Position, Args...>();
}
// Expanded for each table entry, so a method whose parameters drift from the table stops the build
// instead of misreading its arguments.
#define IO_METHOD(position, label, operation, ...)                                                                     \
    static_assert(MemberMatches<position>(&IIoServer::operation), "IIoServer does not follow the method table");
#define IO_RESERVED(position, operation) IO_METHOD(position, "", operation)
#include "connection/IoMethods.def"

template <class Arg>
Arg ArgumentAt(const IoCallArgs& args, int32_t index)
{
    if constexpr (std::is_pointer_v<Arg>)
        return static_cast<Arg>(args.Pointer(index));
    else
        return args.Value<Arg>(index);
}

// The index sequence pairs each parameter type with its place: for (int32_t, char*) the call
// expands to Value at index 0 and Pointer at index 1.
template <class... Args, size_t... I>
int32_t InvokeMember(IIoServer& server, int32_t (IIoServer::*member)(Args...), const IoCallArgs& args,
                     std::index_sequence<I...>)
{
    return (server.*member)(ArgumentAt<Args>(args, static_cast<int32_t>(I))...);
}

template <class... Args>
int32_t InvokeMember(IIoServer& server, int32_t (IIoServer::*member)(Args...), const IoCallArgs& args)
{
    return InvokeMember(server, member, args, std::index_sequence_for<Args...>{});
}

} // namespace

std::vector<uint8_t> IoServerDispatcher::Dispatch(int32_t position, std::span<const uint8_t> request)
{
    const IoMethodSpec* method = FindIoMethod(position);
    if (method == nullptr)
        return IoWireFormat::StatusReply(kIoStatusUnknownPosition);
    IoRequestFrame frame;
    if (!frame.Parse(*method, request))
        return IoWireFormat::StatusReply(kIoStatusBadStubData);
    // The server writes its answers through the pointers in args, so the reply can be marshalled
    // only after Invoke has returned.
    const IoCallArgs args = frame.Args();
    const int32_t status = Invoke(_server, args);
    return IoWireFormat::MarshalReply(status, args);
}

int32_t IoServerDispatcher::Invoke(IIoServer& server, const IoCallArgs& args)
{
    switch (args.Method().position) {
#define IO_METHOD(position, label, operation, ...)                                                                     \
    case position:                                                                                                     \
        return InvokeMember(server, &IIoServer::operation, args);
#define IO_RESERVED(position, operation) IO_METHOD(position, "", operation)
#include "connection/IoMethods.def"
    // Invoke is public and can be called without the lookup in Dispatch, so it refuses unknown
    // positions itself.
    default:
        return kIoStatusUnknownPosition;
    }
}
