// TIMEZONE.ini, the zone the IO servers last gave the station: the bytes are
// the file. It is read and checked at start-up as the program does it, with
// the machine's zone and clock stood in for.

#include "FuzzSupport.h"
#include "SystemUtilities/CTimeZone.h"
#include "SystemUtilities/ITimeZoneSystem.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzZoneSystem : public ITimeZoneSystem {
public:
    int32_t GetTimeZoneInformation(TimeZoneRecord& zone) override
    {
        zone.bias = -60;
        return kTimeZoneStandard;
    }
    // Within the start-up window, so that a stored correction is made.
    uint64_t TickCountMs() override { return 60'000; }
    int64_t UtcNowMs() override { return 1'700'000'000'000; }
    std::optional<KnownZone> FindZone(const TimeZoneRecord& zone) override
    {
        return KnownZone{"Etc/Fuzz", "Fuzz", "Fuzz", zone.bias, zone.standardBias};
    }
    uint32_t SetDynamicTimeZone(const DynamicTimeZoneRecord&, std::string&) override { return 0; }
    bool SetSystemTimeUtcMs(int64_t) override { return true; }
    void BroadcastTimeChange() override {}
    std::string ComputerName() override { return "PC1"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto path = ZvFuzz::WriteScratchFile("TIMEZONE.ini", data, size);
    FuzzZoneSystem system;
    CTimeZone zone(path.parent_path(), system);
    (void)zone.ReadZone();
    (void)zone.CheckAtStartup(true);
    return 0;
}
