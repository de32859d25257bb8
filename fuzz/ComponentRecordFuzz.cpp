// A component's version record, installed beside it in the programs folder:
// the bytes are the record. A version read is one a record can write again.

#include "FuzzSupport.h"
#include "app/station/ComponentVersionCheck.h"
#include "app/station/InstalledComponentInfoReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::filesystem::path bin = [] {
        const std::filesystem::path folder = ZvFuzz::ScratchFolder() / "components" / "BIN";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const uint8_t program[] = {'p'};
        ZvFuzz::WriteScratchFile("components/BIN/tool.exe", program, sizeof program);
        return folder;
    }();
    ZvFuzz::WriteScratchFile("components/BIN/tool.exe.version", data, size);
    InstalledComponentInfoReader reader(bin, "zentavial", "ioserver-proxy");
    const ComponentInfo info = reader.Read("tool.exe");
    if (info.path != "tool.exe")
        std::abort();
    if (info.productVersion) {
        const auto again = InstalledComponentInfoReader::ParseProductVersion(
            ComponentVersionCheck::FormatVersion(*info.productVersion));
        if (again != info.productVersion)
            std::abort();
    }
    return 0;
}
