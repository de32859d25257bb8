#pragma once

#include "connection/IIoServer.h"
#include "connection/IoArgCopy.h"
#include "connection/IoMethodTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// One remote call's own copy of its arguments, made from the caller's by the
// method table: in blocks and texts copied, out blocks made (zeroed) in the
// sizes the table and the call's counts give. A work item calls the server
// with the copy only, so a caller that gave up is never written to; the
// caller takes the out blocks back with CopyBack once the call ended in time.
template <class... Params>
class IoCallFrame {
public:
    using Operation = int32_t (IIoServer::*)(Params...);

    IoCallFrame(const IoMethodSpec& method, Params... arguments)
        : IoCallFrame(method, std::index_sequence_for<Params...>{}, std::array<int64_t, sizeof...(Params)>{
                                                                        IntValue(arguments)...},
                      arguments...)
    {
    }

    int32_t Invoke(IIoServer& server, Operation operation)
    {
        return std::apply([&](auto&... copies) { return (server.*operation)(copies.Get()...); }, _copies);
    }

    void CopyBack(Params... arguments) const { CopyBackAll(std::index_sequence_for<Params...>{}, arguments...); }

    // The first in int32, which picks the time-out of some methods.
    std::optional<int32_t> FirstIn() const
    {
        using First = std::tuple_element_t<0, std::tuple<Params...>>;
        if constexpr (std::is_same_v<First, int32_t>)
            return std::get<0>(_copies).Get();
        else
            return std::nullopt;
    }

private:
    template <std::size_t... Index>
    IoCallFrame(const IoMethodSpec& method, std::index_sequence<Index...>,
                const std::array<int64_t, sizeof...(Params)>& ints, Params... arguments)
        : _copies(IoArgCopy<Params>(method.params[Index], arguments, Count(method.params[Index], ints))...)
    {
    }

    template <std::size_t... Index>
    void CopyBackAll(std::index_sequence<Index...>, Params... arguments) const
    {
        (std::get<Index>(_copies).CopyBack(arguments), ...);
    }

    template <class Param>
    static int64_t IntValue(Param value)
    {
        if constexpr (std::is_same_v<Param, int32_t>)
            return value;
        else
            return 0;
    }

    // Elements of a block: fixed by the table, or the call's count (none when negative).
    static int64_t Count(const IoParamSpec& param, const std::array<int64_t, sizeof...(Params)>& ints)
    {
        if (param.kind == IoParamKind::Value)
            return 0;
        if (param.sizeParam < 0)
            return param.fixedCount;
        return std::max<int64_t>(0, ints[static_cast<std::size_t>(param.sizeParam)]);
    }

    std::tuple<IoArgCopy<Params>...> _copies;
};
