// A station INI file: the bytes are the file. Every section and key is read
// as the settings read them, then a write batch changes and deletes keys.

#include "FuzzSupport.h"
#include "SystemUtilities/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto path = ZvFuzz::WriteScratchFile("station.ini", data, size);
    IniFile ini(path);
    const std::vector<std::string> sections = ini.SectionNames().Or({});
    std::size_t lookups = 0;
    for (const std::string& section : sections) {
        for (const IniFile::Entry& entry : ini.ReadSection(section).Or({})) {
            // Each lookup reads the file again, as the station's reads do:
            // a few keep the runs fast.
            if (++lookups > 8)
                break;
            // A file that reads whole never answers unreadable.
            if (ini.Find(section, entry.first).IsUnreadable())
                std::abort();
            ini.GetInt64(section, entry.first, -1);
            IniFile::ParseInt64(entry.second);
        }
    }
    ini.GetString("Settings", "MISSING", "default");
    {
        IniFile::Batch batch(ini);
        for (std::size_t i = 0; i < sections.size() && i < 4; ++i) {
            ini.WriteString(sections[i], "FUZZ", "1");
            ini.GetString(sections[i], "FUZZ", "");
            ini.WriteInt64(sections[i], "FUZZNUMBER", -42);
            ini.DeleteKey(sections[i], "FUZZ");
        }
        ini.WriteString("Added", "Key", "Value");
        batch.Commit();
    }
    if (!sections.empty())
        ini.DeleteSection(sections.front());
    return 0;
}
