/*
 * Stands in for what the property sheet pages talk to: the station INI, message boxes, choosers,
 * page actions and the printer list. A test sets the answers in public fields before it opens or
 * uses a page, and afterwards reads the recorded calls from fields of the same objects. No fake
 * opens a window or waits for a user. The fakes hold no shared state, so each fixture owns its own
 * set and has to keep it alive as long as its page.
 */
#pragma once

#include "connection/ServerRecords.h"
#include "connection/VariableRecords.h"
#include "dialogs/properties/IDimmingPageActions.h"
#include "dialogs/properties/IPrinterList.h"
#include "dialogs/properties/IProfileWriter.h"
#include "dialogs/properties/ISheetChoosers.h"
#include "dialogs/properties/IShowPageActions.h"
#include "platform/IMessageBox.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace AccessSheetFakes {

// The station INI as a map of "Section/KEY"; every write is also listed in
// order, by name and as "Section/KEY=value".
class ProfileWriter final : public IProfileWriter {
public:
    // Numbers take the string path, so they are recorded once and obey failing like any other
    // write.
    bool WriteProfileInt(std::string_view section, std::string_view key, std::int64_t value) override
    {
        return WriteProfileStringValue(section, key, std::to_string(value));
    }
    bool WriteProfileStringValue(std::string_view section, std::string_view key, std::string_view value) override
    {
        const std::string name = std::string(section) + "/" + std::string(key);
        // The attempt is listed before the failure check: writes also holds refused keys, while
        // values and lines hold only writes that succeeded.
        writes.push_back(name);
        if (failing.count(name) != 0)
            return false;
        values[name] = std::string(value);
        lines.push_back(name + "=" + std::string(value));
        return true;
    }
    IniValue<std::string> GetProfileStringDefault(std::string_view section, std::string_view key,
                                                  std::string defaultValue) override
    {
        const auto found = values.find(std::string(section) + "/" + std::string(key));
        return IniValue<std::string>(found != values.end() ? found->second : defaultValue);
    }
    // Takes the joined name, as in "Settings/DAYRGB". The marker tells a key that was not written
    // from one written empty.
    std::string Value(const std::string& name) const
    {
        const auto found = values.find(name);
        return found != values.end() ? found->second : "<unwritten>";
    }
    // The value last written to the key; "-" when it was not written.
    std::string Value(std::string_view section, std::string_view key) const
    {
        const auto found = values.find(std::string(section) + "/" + std::string(key));
        return found != values.end() ? found->second : "-";
    }
    // Returns the "Section/KEY=value" lines; the field named writes comes from Keys().
    const std::vector<std::string>& Writes() const { return lines; }
    const std::vector<std::string>& Keys() const { return writes; }

    std::map<std::string, std::string> values;
    std::vector<std::string> writes;
    std::vector<std::string> lines;
    // Joined names, "Section/KEY", whose writes are to return false.
    std::set<std::string> failing;
};

class MessageBox final : public platform::IMessageBox {
public:
    // Returns OK at once, so the page goes on as if the user had closed the box.
    int Show(std::u16string_view text, unsigned) override
    {
        texts.emplace_back(text);
        return platform::kIdOk;
    }
    std::vector<std::u16string> texts;
};

class Choosers final : public ISheetChoosers {
public:
    // A colour choice is always confirmed, and the colour offered as the current one is ignored.
    bool ChooseColour(QWidget*, uint32_t, uint32_t& chosen) override
    {
        chosen = colour;
        return true;
    }
    bool ChooseWaveFile(QWidget*, const std::string&, std::string& chosen) override
    {
        chosen = wave;
        // An empty wave stands for a cancelled choice, so a test has to set a path to have one
        // chosen.
        return !wave.empty();
    }
    uint32_t colour = 0x00123456;
    std::string wave;
};

class ShowActions final : public IShowPageActions {
public:
    void SetLastAlarmLines(int32_t lineCount) override { alarmLines.push_back(lineCount); }
    void ResetMimicEnhancement() override { ++enhancementResets; }
    void RestoreScreenSaver() override { ++screenSaverRestores; }
    std::vector<int32_t> alarmLines;
    int enhancementResets = 0;
    int screenSaverRestores = 0;
};

class DimmingActions final : public IDimmingPageActions {
public:
    bool IsScreenInstance() const override { return screenInstance; }
    void LoadColorTable() override { ++loads; }
    void ClearColorTable() override { ++clears; }
    bool screenInstance = false;
    int loads = 0;
    int clears = 0;
};

// One entry of the printer list in readable form; QueryPrinters packs it into the block.
struct Printer {
    std::u16string name;
    uint32_t number;
    uint32_t flag;
};

class PrinterList final : public IPrinterList {
public:
    bool QueryPrinters(PrintersBlock& block) override
    {
        // Returns before the block is touched: a list that could not be read is not the same as a
        // list without printers.
        if (!answers)
            return false;
        std::size_t record = 0;
        for (const Printer& printer : printers) {
            // A record takes 520 bytes: name at 0, number at 512, flag at 516. The second record
            // thus starts at 520 and has its number at 1032. Only the name's own characters are
            // copied, without a terminator, and a name must fit into 512 bytes, which is 256
            // characters.
            uint8_t* at = block.data + record++ * 520;
            std::memcpy(at, printer.name.data(), printer.name.size() * sizeof(char16_t));
            std::memcpy(at + 512, &printer.number, sizeof printer.number);
            std::memcpy(at + 516, &printer.flag, sizeof printer.flag);
        }
        return true;
    }
    std::vector<Printer> printers;
    bool answers = true;
};

// Every protected action needs the level; a user of a higher level has too
// few rights for all of them.
inline RequiredLevelTable Levels(int32_t required)
{
    RequiredLevelTable levels{};
    // With Levels(3) a user of level 1 has the rights and one of level 5 does not; Levels(0) shuts
    // out level 1 as well.
    for (int32_t& level : levels.levels)
        level = required;
    return levels;
}

} // namespace AccessSheetFakes
