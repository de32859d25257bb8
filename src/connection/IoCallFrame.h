#pragma once

#include "connection/IIoServer.h"
#include "connection/IoMethodTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

// One remote call's own copy of its arguments, made from the caller's by the
// method table: values and in blocks copied (texts up to their terminator),
// out blocks made zeroed (in-out ones copied in), in the sizes the table and
// the call's counts give. A work item calls the server with the copy only,
// so a caller that gave up is never written to; the caller takes the out
// blocks back with CopyBack once the call ended in time.
//
// The caller's arguments come as one address per parameter, as IoCallArgs
// has them: its block, or the address of a value; null for a missing block
// (a missing in block reaches the server as null, a missing out block is not
// copied back).
class IoCallFrame {
public:
    // Calls the server's method with the frame's arguments (IoServerCaller).
    using Caller = int32_t (*)(IIoServer& server, IoCallFrame& frame);

    IoCallFrame(const IoMethodSpec& method, void* const* pointers, Caller caller);

    // On the work item.
    int32_t Call(IIoServer& server);
    // Whether the work item called the server; read only once it ended.
    bool Called() const { return _called; }

    void CopyBack(void* const* pointers) const;

    // The first in int32 of a call, which picks the time-out of some methods.
    static std::optional<int32_t> FirstIn(const IoMethodSpec& method, void* const* pointers);

    // A parameter as the server's method takes it.
    template <class Param>
    Param Arg(int32_t index)
    {
        std::vector<std::byte>& block = _blocks[static_cast<std::size_t>(index)];
        if constexpr (std::is_pointer_v<Param>) {
            return _missing[static_cast<std::size_t>(index)] ? nullptr : reinterpret_cast<Param>(block.data());
        } else {
            Param value;
            std::memcpy(&value, block.data(), sizeof(Param));
            return value;
        }
    }

private:
    const IoMethodSpec& _method;
    const Caller _caller;
    std::array<std::vector<std::byte>, kIoMaxParams> _blocks;
    std::array<bool, kIoMaxParams> _missing{};
    bool _called = false;
};

// The Caller of an IIoServer method: the frame's arguments, typed as the
// method takes them.
template <auto Operation, class... Params>
int32_t CallIoServerWith(IIoServer& server, IoCallFrame& frame, int32_t (IIoServer::*)(Params...))
{
    return [&]<std::size_t... Index>(std::index_sequence<Index...>)
    {
        return (server.*Operation)(frame.Arg<Params>(static_cast<int32_t>(Index))...);
    }
    (std::index_sequence_for<Params...>{});
}

template <auto Operation>
int32_t CallIoServer(IIoServer& server, IoCallFrame& frame)
{
    return CallIoServerWith<Operation>(server, frame, Operation);
}
