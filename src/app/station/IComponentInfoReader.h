#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the version check needs to know of one installed component.
struct ComponentInfo {
    std::string path;
    // Four 16-bit parts, the major part highest; none without version information.
    std::optional<std::uint64_t> productVersion;
    // The name the component was built as (its OriginalFileName).
    std::string originalFileName;
};

class IComponentInfoReader {
public:
    virtual ~IComponentInfoReader() = default;
    // name: a bare file name looked up the way the system finds programs, or a full path.
    virtual ComponentInfo Read(const std::string& name) = 0;
};
