#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZvFuzz {

// A harness's entry point, as LLVMFuzzerTestOneInput.
using Entry = int (*)(const uint8_t* data, std::size_t size);

struct Harness {
    const char* name;
    Entry entry;
};

// Every harness of the replay program, made by the build.
const std::vector<Harness>& Harnesses();

} // namespace ZvFuzz
