/*
 * Carries out the typed calls of the header by handing a per-slot attempt to the connection, which
 * walks the slots in the order the method's shape asks for. Each attempt copies the arguments into
 * a new frame, runs it through AskSlot and copies the out blocks back if the server was called in
 * time.
 */
#include "connection/IoServerCalls.h"

#include "connection/CServerConnection.h"

#include <memory>

IoServerCalls::IoServerCalls(CServerConnection& connection)
    : _connection(connection)
{}

IoServerCalls::Result IoServerCalls::Route(const IoMethodSpec& method, int32_t selector, void* const* pointers,
                                           IoCallFrame::Caller caller)
{
    const IoCallRule& rule = method.call;
    // Worked out once per route, yet each attempt is given the whole of it, so a route over
    // several slots can take a multiple of this time.
    const int64_t timeoutMs = _connection.TimeoutMs(method.position, IoCallFrame::FirstIn(method, pointers));
    Result result;
    const auto ask = [&](int32_t slot) {
        const SlotAnswer answer = Attempt(method, slot, timeoutMs, pointers, caller);
        // Kept across attempts: if one slot answers with status 5 and the next times out, answered
        // stays true although neither attempt counted as a success.
        result.answered = result.answered || answer.answered;
        return answer.inTime && (rule.anyStatus || answer.status == 0);
    };
    switch (rule.shape) {
    case IoCallShape::OneSlot:
        result.ok = ask(selector);
        break;
    case IoCallShape::Reader:
        result.ok = _connection.AskReader(selector, rule.testKind, ask);
        break;
    case IoCallShape::SingleReader:
        result.ok = _connection.AskSingleReader(selector, rule.testKind, ask);
        break;
    case IoCallShape::Writer:
        result.ok = _connection.AskWriter(rule.withLocal, ask);
        break;
    case IoCallShape::Broadcast:
        result.ok = _connection.AskBroadcast(selector, rule.testKind, ask);
        break;
    case IoCallShape::ByCommand:
        // Refused at compile time (Run): the command number picks the servers.
        break;
    }
    return result;
}

// Leaves the verdict to the caller: the status comes back as it is, without the table's any-status
// rule.
IoServerCalls::SlotAnswer IoServerCalls::AttemptAtSlot(const IoMethodSpec& method, int32_t slot, void* const* pointers,
                                                       IoCallFrame::Caller caller)
{
    const int64_t timeoutMs = _connection.TimeoutMs(method.position, IoCallFrame::FirstIn(method, pointers));
    return Attempt(method, slot, timeoutMs, pointers, caller);
}

// Each attempt has a frame of its own, which a work item that outlives its
// time-out keeps; the caller reads it only once the call ended in time.
IoServerCalls::SlotAnswer IoServerCalls::Attempt(const IoMethodSpec& method, int32_t slot, int64_t timeoutMs,
                                                 void* const* pointers, IoCallFrame::Caller caller)
{
    const auto frame = std::make_shared<IoCallFrame>(method, pointers, caller);
    const CServerConnection::SlotOutcome outcome = _connection.AskSlot(
        slot, method.position, timeoutMs, [frame](IIoServer& server) { return frame->Call(server); });
    // The time-out test must come first: a work item that is still running may be writing the
    // frame's called flag.
    const bool answered = outcome.inTime && frame->Called();
    if (answered)
        frame->CopyBack(pointers);
    return {outcome.inTime, answered, outcome.status};
}
