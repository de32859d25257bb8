#pragma once

#include "connection/IIoServer.h"
#include "connection/IoCallArgs.h"

#include <type_traits>

// An IIoServer whose every method hands its arguments, one address per
// parameter of the method table, to HandleCall. The proxy marshals them; the
// simulated server answers them. Each method's signature is checked against
// the table at compile time.
class IoServerForwarder : public IIoServer {
public:
#define IO_METHOD(position, label, operation, call, timeout, parameters, arguments, wire)                              \
    int32_t operation parameters override { return Forward<position> arguments; }
#define IO_RESERVED(position, operation)                                                                               \
    int32_t operation() override { return Forward<position>(); }
#include "connection/IoMethods.def"

protected:
    // Called on the caller's thread for every method; returns the status.
    virtual int32_t HandleCall(const IoCallArgs& args) = 0;

private:
    template <class Arg>
    static void* AddressOf(Arg& argument)
    {
        if constexpr (std::is_pointer_v<Arg>)
            return const_cast<void*>(static_cast<const void*>(argument));
        else
            return &argument;
    }

    template <int32_t Position, class... Args>
    int32_t Forward(Args... arguments)
    {
        static_assert(IoSignatureMatches<Position, Args...>(), "IIoServer method does not match the method table");
        if constexpr (sizeof...(Args) == 0) {
            return HandleCall(IoCallArgs(*FindIoMethod(Position), nullptr));
        } else {
            void* pointers[] = {AddressOf(arguments)...};
            return HandleCall(IoCallArgs(*FindIoMethod(Position), pointers));
        }
    }
};
