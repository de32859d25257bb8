#include "app/system/ProcessAffinity.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kMaskBits = 32;

// The leading decimal number of a field as the C library reads it: blanks,
// a sign, digits; anything else ends it, and no digit gives 0.
int64_t LeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Only the value mod 32 matters; keep it from overflowing.
        value = (value * 10 + (text[i] - '0')) % (int64_t{kMaskBits} * 1000);
    }
    return negative ? -value : value;
}

uint32_t Bit(int64_t number)
{
    const int64_t index = ((number % kMaskBits) + kMaskBits) % kMaskBits;
    return uint32_t{1} << index;
}

} // namespace

uint32_t SetAffinityFromMask(std::string_view text)
{
    const std::size_t firstComma = text.find(',');
    if (firstComma == 0 || text.empty())
        return Bit(LeadingNumber(text));
    uint32_t mask = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        mask |= Bit(LeadingNumber(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos)
            return mask;
        start = comma + 1;
    }
}

bool ApplyProcessAffinityMask(uint32_t mask)
{
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    const int processors = configured > 0 ? static_cast<int>(configured) : 1;
    cpu_set_t set;
    CPU_ZERO(&set);
    int chosen = 0;
    for (int bit = 0; bit < kMaskBits && bit < processors && bit < CPU_SETSIZE; ++bit) {
        if ((mask & (uint32_t{1} << bit)) != 0) {
            CPU_SET(bit, &set);
            ++chosen;
        }
    }
    if (chosen == 0)
        return false;
    // A thread inherits its creator's affinity; the threads already running
    // are bound one by one.
    bool all = true;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const pid_t thread = static_cast<pid_t>(std::atol(task.path().filename().c_str()));
        if (thread > 0 && sched_setaffinity(thread, sizeof set, &set) != 0)
            all = false;
    }
    if (error)
        return sched_setaffinity(0, sizeof set, &set) == 0;
    return all;
}
