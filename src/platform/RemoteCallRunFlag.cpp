/*
 * Each object saves the thread's pointer it replaces, so nested bindings must end in reverse order
 * of their making.
 */
#include "platform/RemoteCallRunFlag.h"

namespace {

thread_local const std::atomic<int32_t>* tRunFlag = nullptr;

} // namespace

RemoteCallRunFlag::RemoteCallRunFlag(const std::atomic<int32_t>& run)
    : _previous(tRunFlag)
{
    tRunFlag = &run;
}

RemoteCallRunFlag::~RemoteCallRunFlag() { tRunFlag = _previous; }

const std::atomic<int32_t>* RemoteCallRunFlag::Current() { return tRunFlag; }
