/*
 * Turns the simulator's sectioned configuration text into a SimulatedConfiguration. Parse walks
 * the text line by line: a section header sets the current section and, for numbered sections, a
 * shared number, and the key = value lines after it are handled according to these two. The
 * helpers for the larger sections return false for an unknown key or a bad value, and Parse turns
 * that into an error naming the line and stops. Line order matters where one line opens an entry
 * that later lines fill, as with replay files and pick template items. Results gather in a local
 * object that is handed over at the end.
 */
#include "ioserver-sim/ConfigurationFile.h"

#include "ioserver-sim/SimulatorFileText.h"
#include "ioserver-sim/SimulatorText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The whole trimmed text must be one decimal number that fits: from_chars has to stop exactly at
// the end, so "12x", "0x10", "+5" and an empty text are refused. On "12x" value has already been
// set to 12 when false comes back, so callers must not use it after a failure.
bool ParseInt(std::string_view text, int32_t& value)
{
    text = SimulatorFileText::Trim(text);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Same rules as ParseInt, for 64-bit values such as times in milliseconds.
bool ParseInt64(std::string_view text, int64_t& value)
{
    text = SimulatorFileText::Trim(text);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Whitespace-separated numbers; false when one is no number or more than limit.
bool ParseNumbers(std::string_view text, std::vector<int64_t>& numbers, std::size_t limit)
{
    // An empty text succeeds with an empty list, so callers that need an exact count check the
    // size themselves.
    numbers.clear();
    text = SimulatorFileText::Trim(text);
    while (!text.empty()) {
        // find_first_of gives npos for the last word; min turns that into the text's length, so
        // the substr(end) below yields an empty rest and ends the loop instead of throwing.
        const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
        int64_t number = 0;
        // The limit is tested before the push: with a limit of 2, "1 2 3" fails at the third
        // number. Callers that index fixed slots by position rely on this bound.
        if (!ParseInt64(text.substr(0, end), number) || numbers.size() >= limit)
            return false;
        numbers.push_back(number);
        text = SimulatorFileText::Trim(text.substr(end));
    }
    return true;
}

// "<number> <text>": the number and the rest.
bool SplitNumber(std::string_view text, int32_t& number, std::string_view& rest)
{
    // "3 Stop now" gives 3 and "Stop now"; a lone "3" also succeeds, with an empty rest. Text that
    // does not begin with a number fails and leaves rest untouched.
    text = SimulatorFileText::Trim(text);
    const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
    if (!ParseInt(text.substr(0, end), number))
        return false;
    rest = SimulatorFileText::Trim(text.substr(end));
    return true;
}

// The parser's state: which section the current line belongs to. None holds until the first
// header, and a key read in that state is an error.
enum class Section {
    None,
    Page,
    Table,
    Group,
    Paths,
    Texts,
    Font,
    TopButton,
    BottomButtons,
    JobMessage,
    PickTemplate,
    Eas,
    EasPanel,
    Fieldbus,
    Server,
    Replay,
    Symbols,
    Variables,
    ReplayFile
};

using Configuration = SimulatedConfiguration;

// The face is text; the other keys are integers that share one array, reached through the name
// table.
bool FontKey(Configuration& c, const std::string& key, std::string_view value)
{
    // A name's position here is its slot in font.values: weight goes to values[0], charset to
    // values[2]. Reordering the names would put the numbers into other slots.
    static const char* const kKeys[]
        = {"weight", "height", "charset", "outprecision", "clipprecision", "quality", "pitchandfamily"};
    if (key == "face") {
        c.font.face = SimulatorText::FromUtf8(value);
        return true;
    }
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        if (key == kKeys[i])
            return ParseInt(value, c.font.values[i]);
    }
    return false;
}

// A key whose number does not parse fails its own condition, falls past the remaining tests and
// ends at return false, so a bad value is refused just like an unknown key. For the switches, any
// non-zero number means on.
bool JobMessageKey(Configuration& c, const std::string& key, std::string_view value)
{
    int32_t number = 0;
    if (key == "colour")
        return ParseInt(value, c.jobMessage.colour);
    if (key == "name") {
        c.jobMessage.name = SimulatorText::FromUtf8(value);
        return true;
    }
    if (key == "cabintexts" && ParseInt(value, number)) {
        c.jobMessage.cabinTextsFromServer = number != 0;
        return true;
    }
    if (key == "altlanguage" && ParseInt(value, number)) {
        c.jobMessage.alternativeLanguage = number != 0;
        return true;
    }
    if (key == "lastpages" && ParseInt(value, number)) {
        c.jobMessage.lastPagesAvailable = number != 0;
        return true;
    }
    // The EAS remaining time shown in the status bar.
    if (key == "countdown" && ParseInt(value, number)) {
        c.jobMessage.attendanceCountdownShown = number != 0;
        return true;
    }
    // Keys "cabin 1" to "cabin 24" fill slots 0 to 23, so "cabin 3" sets cabinTexts[2]. The space
    // in the prefix keeps "cabintexts" from matching here, and the range test must come before the
    // index is used.
    if (key.rfind("cabin ", 0) == 0 && ParseInt(std::string_view(key).substr(6), number) && number >= 1
        && number <= 24) {
        c.jobMessage.cabinTexts[static_cast<std::size_t>(number - 1)] = SimulatorText::FromUtf8(value);
        return true;
    }
    return false;
}

// As in JobMessageKey, number parsing is part of each condition, so a bad value runs through to
// the final return false.
bool EasKey(Configuration& c, const std::string& key, std::string_view value)
{
    int64_t number = 0;
    std::vector<int64_t> numbers;
    if (key == "countdown" && ParseInt64(value, number)) {
        // A negative countdown is stored as 0.
        c.eas.countDownSeconds = std::max<int64_t>(0, number);
        return true;
    }
    if (key == "warning" && ParseInt64(value, number)) {
        c.eas.warningSeconds = static_cast<uint16_t>(number);
        return true;
    }
    if (key == "cabin" && ParseInt64(value, number)) {
        c.eas.cabin = static_cast<uint32_t>(number);
        return true;
    }
    // Up to eight flags, filled from the front; with fewer numbers the remaining flags keep the
    // values they had.
    if (key == "flags" && ParseNumbers(value, numbers, 8)) {
        for (std::size_t i = 0; i < numbers.size(); ++i)
            c.eas.flags[i] = static_cast<uint8_t>(numbers[i]);
        return true;
    }
    int32_t station = 0;
    // "station 3 = 12 7" sets callingStations[2] to {12, 7}. ParseNumbers accepts fewer than two
    // numbers, so the size test is needed before numbers[1] is read.
    if (key.rfind("station ", 0) == 0 && ParseInt(std::string_view(key).substr(8), station) && station >= 1
        && station <= 8 && ParseNumbers(value, numbers, 2) && numbers.size() == 2) {
        c.eas.callingStations[static_cast<std::size_t>(station - 1)]
            = {static_cast<uint32_t>(numbers[0]), static_cast<uint32_t>(numbers[1])};
        return true;
    }
    return false;
}

// Works on the one panel picked by the section's number, which Parse passes in.
bool EasPanelKey(Configuration::EasPanel& panel, const std::string& key, std::string_view value)
{
    // The position of a name is its index in panel.channels: stophorn is 0, panelpc is 4.
    static const char* const kKeys[] = {"stophorn", "call", "acknowledge", "dimming", "panelpc"};
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        if (key == kKeys[i])
            return ParseInt(value, panel.channels[i]);
    }
    std::vector<int64_t> numbers;
    // At most eight mask words; a shorter list sets the leading ones and leaves the others alone.
    if (key == "mask" && ParseNumbers(value, numbers, 8)) {
        for (std::size_t i = 0; i < numbers.size(); ++i)
            panel.mask[i] = static_cast<uint32_t>(numbers[i]);
        return true;
    }
    int32_t page = 0;
    std::string_view title;
    // Each page line appends, so pages keep the order of the file and a repeated page number gives
    // a second entry. The title may be empty.
    if (key == "page" && SplitNumber(value, page, title)) {
        panel.pages.emplace_back(page, SimulatorText::FromUtf8(title));
        return true;
    }
    return false;
}

// The key is taken by value because a "remote " prefix is cut off it below.
bool FieldbusKey(Configuration& c, std::string key, std::string_view value)
{
    if (key == "kind")
        return ParseInt(value, c.fieldbus.kind);
    if (key == "processors")
        return ParseInt(value, c.fieldbus.processors);
    if (key == "panels")
        return ParseInt(value, c.fieldbus.panels);
    // Parses into a temporary list first, so a bad number leaves the target list unchanged. A
    // later line with the same key replaces the list rather than adding to it, and an empty value
    // empties it.
    const auto processorsInto = [&](std::vector<int32_t>& list) {
        std::vector<int64_t> processors;
        if (!ParseNumbers(value, processors, 99))
            return false;
        list.assign(processors.begin(), processors.end());
        return true;
    };
    if (key == "downloading")
        return processorsInto(c.fieldbus.downloading);
    if (key == "crc alarm")
        return processorsInto(c.fieldbus.crcAlarms);
    if (key == "no link")
        return processorsInto(c.fieldbus.unlinkedPorts);
    // Side 0 is the default; the prefix selects side 1, after which both sides share the same key
    // names. "remote missing panels = 2 5" therefore fills sides[1].missingPanels. The keys
    // handled above belong to no side, so "remote kind" matches nothing below and is refused.
    std::size_t side = 0;
    if (key.rfind("remote ", 0) == 0) {
        side = 1;
        key = key.substr(7);
    }
    auto& target = c.fieldbus.sides[side];
    std::vector<int64_t> numbers;
    // Like processorsInto, but with a limit that depends on the key.
    const auto numbersInto = [&](std::vector<int32_t>& list, std::size_t limit) {
        if (!ParseNumbers(value, numbers, limit))
            return false;
        list.assign(numbers.begin(), numbers.end());
        return true;
    };
    if (key == "missing processors")
        return numbersInto(target.missingProcessors, 99);
    if (key == "missing panels")
        return numbersInto(target.missingPanels, 24);
    if (key == "unhealthy rd")
        return numbersInto(target.unhealthyRdUnits, 64);
    // The value is a list of processor/board pairs: "3/2 4/1" gives {3, 2} and {4, 1}. A pair may
    // hold no blanks around the slash, since blanks separate the pairs. The list is cleared first,
    // so a repeated key replaces the earlier pairs.
    if (key == "missing boards") {
        target.missingBoards.clear();
        std::string_view rest = SimulatorFileText::Trim(value);
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
            const std::string_view pair = rest.substr(0, end);
            const std::size_t slash = pair.find('/');
            int32_t processor = 0;
            int32_t board = 0;
            if (slash == std::string_view::npos || !ParseInt(pair.substr(0, slash), processor)
                || !ParseInt(pair.substr(slash + 1), board))
                return false;
            target.missingBoards.emplace_back(processor, board);
            rest = SimulatorFileText::Trim(rest.substr(end));
        }
        return true;
    }
    return false;
}

bool ServerKey(Configuration& c, const std::string& key, std::string_view value)
{
    // The position is the slot in c.versions: product 0, build 1, description 2.
    static const char* const kKeys[] = {"product", "build", "description"};
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        if (key == kKeys[i]) {
            c.versions[i] = SimulatorText::FromUtf8(value);
            return true;
        }
    }
    if (key == "displaylocaltime")
        return ParseInt(value, c.displayLocalTime);
    if (key == "dcom timeouts")
        return ParseInt(value, c.dcomTimeouts);
    if (key == "service locks")
        return ParseInt(value, c.serviceLocks);
    if (key == "service lock holder") {
        c.serviceLockHolder = SimulatorText::FromUtf8(value);
        return true;
    }
    return false;
}

bool ReplayKey(Configuration& c, const std::string& key, std::string_view value)
{
    int64_t number = 0;
    // Any non-zero number makes the replay active; text that is no number falls through to return
    // false.
    if (key == "active" && ParseInt64(value, number)) {
        c.replay.active = number != 0;
        return true;
    }
    if (key == "start")
        return ParseInt64(value, c.replay.startMs);
    return false;
}

// Fills the replay file that the latest "replay file" header opened. Whatever is not one of the
// fixed keys has to be "channel <number>" with a range.
bool ReplayFileKey(SimulatedConfiguration::ReplayFile& file, const std::string& key, std::string_view value)
{
    if (key == "start")
        return ParseInt64(value, file.startMs);
    if (key == "end")
        return ParseInt64(value, file.endMs);
    if (key == "bias") {
        int32_t bias = 0;
        if (!ParseInt(value, bias))
            return false;
        file.bias = bias;
        return true;
    }
    if (key == "loginterval")
        return ParseInt64(value, file.logIntervalMs);
    int32_t channel = 0;
    const std::string_view prefix = "channel ";
    // The size test requires at least one character after the prefix; compare then matches the
    // prefix itself. The key arrives in lower case, so "Channel 12" in the file matches too.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0
        || !ParseInt(SimulatorFileText::Trim(std::string_view(key).substr(prefix.size())), channel))
        return false;
    // sscanf needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string text(value);
    double from = 0;
    double to = 0;
    char rest = 0;
    // The extra %c catches trailing text: "0 100" converts two items and passes, "0 100 x"
    // converts three and a lone "0" one, and both are refused. Trailing blanks do no harm because
    // the space before %c skips them.
    if (std::sscanf(text.c_str(), "%lf %lf %c", &from, &to, &rest) != 2)
        return false;
    // A second line for the same channel replaces the first range.
    file.channels[channel] = {from, to};
    return true;
}

} // namespace

namespace {

// The next word of the text, taken off its front.
std::string_view NextWord(std::string_view& text)
{
    // Words end at a space. The last word leaves text empty, and an empty text gives an empty
    // word, which ParseInt refuses; that is how the callers notice a missing field.
    text = SimulatorFileText::Trim(text);
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : SimulatorFileText::Trim(text.substr(space + 1));
    return word;
}

// "Pump = 5 main deck" gives type 5 and the text "main deck". NextWord shortens value, so what
// remains after the type is the last field, which may be empty.
bool SymbolLine(SimulatedConfiguration& c, std::string_view name, std::string_view value)
{
    int32_t type = 0;
    // The type is stored in a uint8_t, so anything outside 0 to 255 is refused rather than cut
    // down.
    if (name.empty() || !ParseInt(NextWord(value), type) || type < 0 || type > 255)
        return false;
    c.symbols.push_back({SimulatorText::FromUtf8(name), static_cast<uint8_t>(type), SimulatorText::FromUtf8(value)});
    return true;
}

// "4.Speed = float 1 0 12.5" stores the key "4.Speed", type 1, local true, retain false and the
// text "12.5".
bool VariableLine(SimulatedConfiguration& c, std::string_view key, std::string_view value)
{
    // The index in this table is the stored type number: bool 0, float 1, string 2, system 3. New
    // types belong at the end if the existing numbers are to stay.
    static const char* const kTypes[] = {"bool", "float", "string", "system"};
    const std::string type = SimulatorFileText::Lower(NextWord(value));
    const auto found = std::find(std::begin(kTypes), std::end(kTypes), type);
    int32_t local = 0;
    int32_t retain = 0;
    const std::size_t point = key.find('.');
    int32_t group = 0;
    // Each NextWord call takes a word off value, so the order counts: type above, then local, then
    // retain, which || keeps from left to right. The number before the point is parsed just to
    // check it; the key is stored whole.
    if (found == std::end(kTypes) || point == std::string_view::npos || !ParseInt(key.substr(0, point), group)
        || !ParseInt(NextWord(value), local) || !ParseInt(NextWord(value), retain))
        return false;
    c.variables.push_back({SimulatorText::FromUtf8(key), static_cast<uint8_t>(found - std::begin(kTypes)), local != 0,
                           retain != 0, SimulatorText::FromUtf8(value)});
    return true;
}

// Returns false both for a key it does not know and for a bad value; PickTemplateKey then tries
// the line as a key of the template itself.
bool PickItemKey(SimulatedConfiguration::PickTemplate::Item& item, const std::string& key, std::string_view value)
{
    std::vector<int64_t> numbers;
    if (key == "kind")
        return ParseInt(value, item.kind);
    if (key == "action")
        return ParseInt(value, item.action);
    if (key == "option")
        return ParseInt(value, item.option);
    if (key == "tab")
        return ParseInt(value, item.tab);
    // Exactly four numbers are needed, since the loop reads all four.
    if (key == "place") {
        if (!ParseNumbers(value, numbers, 4) || numbers.size() != 4)
            return false;
        for (std::size_t i = 0; i < 4; ++i)
            item.place[i] = static_cast<int32_t>(numbers[i]);
        return true;
    }
    if (key == "colours") {
        if (!ParseNumbers(value, numbers, 6) || numbers.size() != 6)
            return false;
        std::copy(numbers.begin(), numbers.end(), item.colours.begin());
        return true;
    }
    // Chooses the text field that the key names, or null for an unknown key, so the conversion is
    // written once.
    std::u16string* text = key == "caption" ? &item.caption
        : key == "altcaption"               ? &item.altCaption
        : key == "value"                    ? &item.value
        : key == "key"                      ? &item.key
                                            : nullptr;
    if (text == nullptr)
        return false;
    *text = SimulatorText::FromUtf8(value);
    return true;
}

// An item line opens a new item, and the lines after it go to that latest item first. Template
// keys still work after an item because the two sets of names do not overlap. Item keys before the
// first item line are refused.
bool PickTemplateKey(SimulatedConfiguration::PickTemplate& pick, const std::string& key, std::string_view value)
{
    std::vector<int64_t> numbers;
    if (key == "item") {
        // One or two numbers: the control and, optionally, the further value, which is 0 when left
        // out.
        if (!ParseNumbers(value, numbers, 2) || numbers.empty())
            return false;
        pick.items.emplace_back();
        pick.items.back().control = static_cast<int32_t>(numbers[0]);
        pick.items.back().further = numbers.size() > 1 ? static_cast<int32_t>(numbers[1]) : 0;
        return true;
    }
    if (!pick.items.empty() && PickItemKey(pick.items.back(), key, value))
        return true;
    if (key == "name")
        pick.name = SimulatorText::FromUtf8(value);
    else if (key == "title")
        pick.title = SimulatorText::FromUtf8(value);
    else if (key == "alttitle")
        pick.altTitle = SimulatorText::FromUtf8(value);
    else if (key == "fontface")
        pick.fontFace = SimulatorText::FromUtf8(value);
    else if (key == "further")
        return ParseInt(value, pick.further);
    else if (key == "type")
        return ParseInt(value, pick.type);
    else if (key == "size" || key == "font") {
        // Both keys take two numbers: "size = 300 200" sets width and height, "font = 10 700" sets
        // size and weight.
        if (!ParseNumbers(value, numbers, 2) || numbers.size() != 2)
            return false;
        int32_t& first = key == "size" ? pick.width : pick.fontSize;
        int32_t& second = key == "size" ? pick.height : pick.fontWeight;
        first = static_cast<int32_t>(numbers[0]);
        second = static_cast<int32_t>(numbers[1]);
    } else {
        return false;
    }
    return true;
}

// Sections named "<kind> <number>"; the second value is where the number starts.
std::optional<std::pair<Section, std::size_t>> NumberedSection(const std::string& name)
{
    // The trailing space is part of each prefix, so the returned length is where the number
    // begins: "eas panel 2" gives 10, the index of the "2". The caller checks that the rest is a
    // number.
    static const std::pair<const char*, Section> kKinds[] = {
        {"top button ", Section::TopButton},
        {"bottom buttons ", Section::BottomButtons},
        {"pick template ", Section::PickTemplate},
        {"eas panel ", Section::EasPanel},
    };
    for (const auto& [prefix, section] : kKinds) {
        const std::string_view p(prefix);
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0)
            return std::make_pair(section, p.size());
    }
    return std::nullopt;
}

// The whole name must match, so "eas panel" without a number is not taken for "eas" and ends as an
// unknown section.
std::optional<Section> PlainSection(const std::string& name)
{
    static const std::pair<const char*, Section> kKinds[] = {
        {"texts", Section::Texts},   {"font", Section::Font},         {"job message", Section::JobMessage},
        {"eas", Section::Eas},       {"fieldbus", Section::Fieldbus}, {"server", Section::Server},
        {"replay", Section::Replay}, {"symbols", Section::Symbols},   {"variables", Section::Variables},
    };
    for (const auto& [kind, section] : kKinds) {
        if (name == kind)
            return section;
    }
    return std::nullopt;
}

} // namespace

bool ConfigurationFile::Parse(std::string_view text, SimulatedConfiguration& configuration, std::string& error)
{
    SimulatedConfiguration result;
    Section section = Section::None;
    // Number from the latest numbered header. The cases for numbered sections below use it as
    // their key, so each such header must set it before its first key line.
    int32_t number = 0;
    int lineNumber = 0;
    const auto fail = [&](const std::string& reason) {
        error = "line " + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (!text.empty()) {
        const std::string_view line = SimulatorFileText::Trim(SimulatorFileText::NextLine(text));
        // Counted before blank and comment lines are skipped, so errors give the line's true place
        // in the text.
        ++lineNumber;
        if (SimulatorFileText::IsBlankOrComment(line))
            continue;
        if (line.front() == '[') {
            // This also refuses a lone "[", whose last character is the bracket itself, so size()
            // - 2 below cannot wrap around.
            if (line.back() != ']')
                return fail("unterminated section name");
            const std::string name = SimulatorFileText::Lower(SimulatorFileText::Trim(line.substr(1, line.size() - 2)));
            const std::size_t space = name.find(' ');
            const std::string kind = name.substr(0, space);
            if (kind == "table" && space == std::string::npos) {
                section = Section::Table;
            } else if (kind == "paths" && space == std::string::npos) {
                section = Section::Paths;
            } else if ((kind == "page" || kind == "group") && space != std::string::npos) {
                if (!ParseInt(std::string_view(name).substr(space + 1), number))
                    return fail("not a number: " + name.substr(space + 1));
                section = kind == "page" ? Section::Page : Section::Group;
                // Indexing creates the entry, so a page exists even if no key follows. Opening the
                // same number again carries on with the existing entry. A group gets its entry
                // when its name is set.
                if (section == Section::Page)
                    result.pages[number];
            } else if (const auto numbered = NumberedSection(name)) {
                if (!ParseInt(std::string_view(name).substr(numbered->second), number))
                    return fail("not a number: " + name.substr(numbered->second));
                section = numbered->first;
                // These three get their entry at the header too, so an empty section still counts;
                // a top button appears with its first text.
                if (section == Section::PickTemplate)
                    result.pickTemplates[number];
                else if (section == Section::EasPanel)
                    result.easPanels[number];
                else if (section == Section::BottomButtons)
                    result.bottomButtons[number];
            } else if (name.rfind("replay file ", 0) == 0) {
                // The file's name keeps its case: the server names its files so.
                const std::string_view inner = SimulatorFileText::Trim(line.substr(1, line.size() - 2));
                // Each header adds a new entry, even for a name already seen. Setting the section
                // here ensures that back() has an entry when the key lines are read.
                result.replayFiles.push_back({});
                // "replay " is seven characters long, so the search from index 7 finds the space
                // after "file", and everything behind it is the name. Blanks inside the name are
                // kept.
                result.replayFiles.back().name
                    = SimulatorText::FromUtf8(SimulatorFileText::Trim(inner.substr(inner.find(' ', 7) + 1)));
                section = Section::ReplayFile;
            } else if (const auto plain = PlainSection(name)) {
                section = *plain;
            } else {
                return fail("unknown section: " + name);
            }
            continue;
        }
        // Splits at the first '=', so a value may contain further ones.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail("expected key = value");
        // Table entries, symbols and variables store the key as written; the other sections
        // compare or parse the lower-case copy.
        const std::string_view rawKey = SimulatorFileText::Trim(line.substr(0, equals));
        const std::string key = SimulatorFileText::Lower(rawKey);
        const std::string_view value = SimulatorFileText::Trim(line.substr(equals + 1));
        switch (section) {
        case Section::None:
            return fail("key outside a section");
        case Section::Page:
            if (key == "file")
                result.pages[number].file = SimulatorText::FromUtf8(value);
            else if (key == "title")
                result.pages[number].title = SimulatorText::FromUtf8(value);
            else
                return fail("unknown page key: " + key);
            break;
        case Section::Table: {
            int32_t entryValue = 0;
            if (!ParseInt(value, entryValue))
                return fail("not a number: " + std::string(value));
            // Entries are appended in file order, and a repeated name is kept as a second entry.
            result.tableEntries.emplace_back(SimulatorText::FromUtf8(rawKey), entryValue);
            break;
        }
        case Section::Group:
            if (key != "name")
                return fail("unknown group key: " + key);
            result.groupNames[number] = SimulatorText::FromUtf8(value);
            break;
        case Section::Paths: {
            int32_t pathNumber = 0;
            if (!ParseInt(key, pathNumber))
                return fail("not a path number: " + key);
            result.paths[pathNumber] = SimulatorText::FromUtf8(value);
            break;
        }
        case Section::Texts: {
            int32_t id = 0;
            if (!ParseInt(key, id))
                return fail("not a text id: " + key);
            // "12 = Stop | Halt" gives id 12 with the texts "Stop" and "Halt". Without a bar the
            // first text takes the whole value and the second is empty.
            const std::size_t bar = value.find('|');
            result.texts.push_back({id, SimulatorText::FromUtf8(SimulatorFileText::Trim(value.substr(0, bar))),
                                    bar == std::string_view::npos
                                        ? std::u16string()
                                        : SimulatorText::FromUtf8(SimulatorFileText::Trim(value.substr(bar + 1)))});
            break;
        }
        case Section::Symbols:
            if (!SymbolLine(result, rawKey, value))
                return fail("bad symbol line: " + std::string(line));
            break;
        case Section::Variables:
            if (!VariableLine(result, rawKey, value))
                return fail("bad variable line: " + std::string(line));
            break;
        case Section::ReplayFile:
            if (!ReplayFileKey(result.replayFiles.back(), key, value))
                return fail("bad replay file line: " + std::string(line));
            break;
        case Section::TopButton:
            if (key == "text")
                result.topButtons[number].first = SimulatorText::FromUtf8(value);
            else if (key == "alttext")
                result.topButtons[number].second = SimulatorText::FromUtf8(value);
            else
                return fail("unknown top button key: " + key);
            break;
        case Section::BottomButtons: {
            int32_t button = 0;
            int32_t state = 0;
            std::string_view text;
            // Under "[bottom buttons 2]" the line "3 = 1 Stop" sets slot 2 of entry 2 to state 1
            // with the text "Stop". The range test guards the index below.
            if (!ParseInt(key, button) || button < 1 || button > 8 || !SplitNumber(value, state, text))
                return fail("expected <1..8> = <state> <text>");
            result.bottomButtons[number][static_cast<std::size_t>(button - 1)]
                = {static_cast<uint8_t>(state), SimulatorText::FromUtf8(text)};
            break;
        }
        case Section::PickTemplate:
            if (!PickTemplateKey(result.pickTemplates[number], key, value))
                return fail("bad pick template line: " + std::string(line));
            break;
        case Section::Font:
        case Section::JobMessage:
        case Section::Eas:
        case Section::EasPanel:
        case Section::Fieldbus:
        case Section::Server:
        case Section::Replay: {
            // These sections share one error message, so the inner switch just collects the
            // result. Its default stands for Replay, the one outer case label left over; a section
            // added to the outer list needs its own inner case.
            bool ok = false;
            switch (section) {
            case Section::Font:
                ok = FontKey(result, key, value);
                break;
            case Section::JobMessage:
                ok = JobMessageKey(result, key, value);
                break;
            case Section::Eas:
                ok = EasKey(result, key, value);
                break;
            case Section::EasPanel:
                ok = EasPanelKey(result.easPanels[number], key, value);
                break;
            case Section::Fieldbus:
                ok = FieldbusKey(result, key, value);
                break;
            case Section::Server:
                ok = ServerKey(result, key, value);
                break;
            default:
                ok = ReplayKey(result, key, value);
                break;
            }
            if (!ok)
                return fail("bad line: " + std::string(line));
            break;
        }
        }
    }
    // Reached when every line was accepted. The old content is replaced as a whole, not merged,
    // and after a failure the caller's configuration is still as it was.
    configuration = std::move(result);
    return true;
}

bool ConfigurationFile::Load(const std::filesystem::path& path, SimulatedConfiguration& configuration,
                             std::string& error)
{
    std::string content;
    // Parse runs only if the file could be read, so configuration changes only when both steps
    // succeed.
    return SimulatorFileText::ReadFile(path, content, error) && Parse(content, configuration, error);
}
