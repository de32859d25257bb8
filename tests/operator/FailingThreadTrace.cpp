#include "operator/FailingThreadTrace.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <iterator>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <typeinfo>
#include <ucontext.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZV_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_SANITIZED_BUILD 1
#endif

namespace FailingThreadTrace {

namespace {

constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int kMaxFrames = 128;
// A stack overflow leaves no stack to write on: the main thread's handler
// runs on a stack of its own.
constexpr std::size_t kHandlerStackBytes = 256 * 1024;
alignas(16) char handlerStack[kHandlerStackBytes];

struct sigaction replaced[std::size(kFatalSignals)];
// The thread writing a trace: a second thread failing meanwhile waits for
// the first to end the process.
std::atomic<pid_t> tracingThread{0};

void Write(const char* text)
{
    const std::size_t length = std::strlen(text);
    std::size_t written = 0;
    while (written < length) {
        const ssize_t now = ::write(STDERR_FILENO, text + written, length - written);
        if (now <= 0)
            return;
        written += static_cast<std::size_t>(now);
    }
}

void WriteNumber(uint64_t value, unsigned base = 10)
{
    char text[24];
    char* at = text + sizeof text;
    *--at = '\0';
    do {
        *--at = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    if (base == 16)
        Write("0x");
    Write(at);
}

pid_t ThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// False when another thread is already writing its trace or this thread
// wrote one (the abort after a terminate).
bool TakeTrace()
{
    pid_t expected = 0;
    const pid_t self = ThreadId();
    if (tracingThread.compare_exchange_strong(expected, self))
        return true;
    if (expected == self)
        return false;
    for (;;)
        ::pause();
}

void WriteThread()
{
    char name[17] = {};
    ::prctl(PR_GET_NAME, name, 0, 0, 0);
    Write(" on thread ");
    WriteNumber(static_cast<uint64_t>(ThreadId()));
    Write(" \"");
    Write(name);
    Write(ThreadId() == ::getpid() ? "\" (the main thread)\n" : "\"\n");
}

void WriteFrames()
{
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    Write("operator suite: end of the failing thread's frames\n");
}

bool InCode(uintptr_t address)
{
    Dl_info where{};
    return ::dladdr(reinterpret_cast<void*>(address), &where) != 0;
}

// The unwinder reads the code at each frame's address: a call through a
// destroyed object's table jumps where there is none, and unwinding from
// there would fault again. The trace then starts at the caller, whose
// return address the call left on the stack.
void WriteFramesFrom(void* context)
{
#if defined(__x86_64__)
    auto* interrupted = static_cast<ucontext_t*>(context);
    greg_t* registers = interrupted != nullptr ? interrupted->uc_mcontext.gregs : nullptr;
    if (registers != nullptr && !InCode(static_cast<uintptr_t>(registers[REG_RIP]))) {
        const greg_t at = registers[REG_RIP];
        const greg_t stack = registers[REG_RSP];
        const auto caller = *reinterpret_cast<const uintptr_t*>(stack);
        Write("operator suite: it jumped to ");
        WriteNumber(static_cast<uint64_t>(at), 16);
        Write(", where there is no code, from ");
        WriteNumber(caller, 16);
        Write("\n");
        if (!InCode(caller)) {
            Write("operator suite: no frames: the return address is no code either\n");
            return;
        }
        registers[REG_RIP] = static_cast<greg_t>(caller);
        registers[REG_RSP] = stack + static_cast<greg_t>(sizeof(uintptr_t));
        WriteFrames();
        registers[REG_RIP] = at;
        registers[REG_RSP] = stack;
        return;
    }
#endif
    static_cast<void>(context);
    WriteFrames();
}

[[noreturn]] void OnTerminate()
{
    if (TakeTrace()) {
        Write("operator suite: std::terminate");
        if (const std::type_info* type = abi::__cxa_current_exception_type()) {
            int status = 0;
            char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            Write(" with an exception of type ");
            Write(status == 0 && readable != nullptr ? readable : type->name());
            std::free(readable);
            try {
                std::rethrow_exception(std::current_exception());
            } catch (const std::exception& error) {
                Write(": ");
                Write(error.what());
            } catch (...) {
            }
        }
        WriteThread();
        WriteFrames();
    }
    std::abort();
}

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    std::size_t index = 0;
    while (index + 1 < std::size(kFatalSignals) && kFatalSignals[index] != signal)
        ++index;
    if (TakeTrace()) {
        Write("operator suite: fatal signal ");
        WriteNumber(static_cast<uint64_t>(signal));
        Write(" (");
        Write(sigabbrev_np(signal) != nullptr ? sigabbrev_np(signal) : "?");
        Write(")");
        if (signal != SIGABRT && info != nullptr) {
            Write(" at address ");
            WriteNumber(reinterpret_cast<uintptr_t>(info->si_addr), 16);
        }
        WriteThread();
        WriteFramesFrom(context);
    }
    // Ends as it would have without this handler.
    ::sigaction(signal, &replaced[index], nullptr);
    ::raise(signal);
}

} // namespace

void Install()
{
    // The first backtrace loads the unwinder, which a signal handler must
    // not have to do.
    void* frame[1];
    static_cast<void>(::backtrace(frame, 1));
    std::set_terminate(&OnTerminate);
#ifndef ZV_SANITIZED_BUILD
    // A sanitizer's own handlers report these better.
    stack_t own{};
    own.ss_sp = handlerStack;
    own.ss_size = sizeof handlerStack;
    ::sigaltstack(&own, nullptr);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        struct sigaction action {};
        action.sa_sigaction = &OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(kFatalSignals[i], &action, &replaced[i]);
    }
#endif
}

} // namespace FailingThreadTrace
