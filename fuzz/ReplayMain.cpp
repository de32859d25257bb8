// Runs one harness once over every file of the folders given (its corpus and
// its findings), each file a separate input, in name order: a fault ends the
// program as it would end the fuzzer; otherwise it prints how many inputs
// ran. No fuzzing: the saved inputs stay fixed in every build.
//   FuzzReplay <harness> <folder or file>...

#include "FuzzHarnessTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <harness> <folder or file>...\n", argv[0]);
        return 2;
    }
    const auto& harnesses = ZvFuzz::Harnesses();
    const auto found = std::find_if(harnesses.begin(), harnesses.end(), [&](const ZvFuzz::Harness& harness) {
        return std::strcmp(harness.name, argv[1]) == 0;
    });
    if (found == harnesses.end()) {
        std::fprintf(stderr, "no harness %s\n", argv[1]);
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i) {
        // Absolute: a harness may change the working folder.
        const std::filesystem::path path = std::filesystem::absolute(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
                if (entry.is_regular_file(error))
                    inputs.push_back(entry.path());
            }
        } else if (std::filesystem::is_regular_file(path, error)) {
            inputs.push_back(path);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    // An empty input first, as the fuzzer starts; like the fuzzer's, its
    // address is a valid one.
    static const uint8_t kNothing = 0;
    found->entry(&kNothing, 0);
    for (const std::filesystem::path& input : inputs) {
        std::fprintf(stderr, "%s: %s\n", found->name, input.string().c_str());
        const std::vector<uint8_t> bytes = ReadFile(input);
        // A copy of its own size, so that a read past the end is a read past the block.
        std::vector<uint8_t> exact(bytes);
        found->entry(exact.empty() ? &kNothing : exact.data(), exact.size());
    }
    std::printf("%s: %zu inputs\n", found->name, inputs.size());
    return 0;
}
