/*
 * Reads the text that sets up a simulated server: sections in square brackets, each followed by
 * key = value lines. ChannelFile::Load reads the file and hands its text to Parse, which feeds a
 * Parser line by line. The parser remembers the section opened last and sends each key to that
 * section's method, which writes into the setup. The first bad line stops the parse with its line
 * number. The results gather in a local setup that replaces the caller's only at the end, so the
 * helpers may leave half-written values behind when they fail.
 */
#include "ioserver-sim/ChannelFile.h"

#include "ioserver-sim/SimulatorFileText.h"
#include "ioserver-sim/SimulatorText.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <vector>

namespace {

// Splits at runs of spaces and tabs; no empty words come out, so " 1  2 " gives "1" and "2". The
// words are views into text and are good only as long as its characters are.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        if (end > i)
            words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// One optional sign, then decimal digits or "0x" and hexadecimal digits;
// the whole 64-bit range, the smallest value included.
bool ParseInt(std::string_view text, int64_t& value)
{
    // The value is written only on success. A bare "0x" is too short for the hexadecimal branch,
    // is read as decimal, stops at the x and is refused.
    text = SimulatorFileText::Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // One sign at most, also after "0x".
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    // Read without its sign, as an unsigned number, because the size of the smallest value, 2^63,
    // does not fit a signed one.
    uint64_t magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Digits followed by anything else, as in "12a", leave ptr short of the end and are refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    // A negative number may be one larger in size: "-9223372036854775808" passes, the same digits
    // without the minus do not.
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
    if (magnitude > kMaxPositive + (negative ? 1 : 0))
        return false;
    // The subtraction is done unsigned, where it wraps by rule: for "-5" it gives 2^64 - 5, which
    // converts to -5. Negating as a signed number would overflow for the smallest value.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// The whole text has to be one number. from_chars takes no plus sign, so one is removed here
// first; "+2.5" is read as 2.5, "++2.5" and "+-2.5" are refused. The words "inf" and "nan" count
// as numbers to from_chars, so callers that need a finite value have to check for it.
bool ParseDouble(std::string_view text, double& value)
{
    text = SimulatorFileText::Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus sign itself: one sign at most.
        if (!text.empty() && text.front() == '-')
            return false;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

// The number of words has to match count exactly, so a missing number and an extra one both fail.
// On failure values may already be partly filled.
bool ParseDoubles(std::string_view text, std::vector<double>& values, size_t count)
{
    const auto words = Words(text);
    if (words.size() != count)
        return false;
    values.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (!ParseDouble(words[i], values[i]))
            return false;
    }
    return true;
}

// A period in milliseconds: at least 1 and inside the 64-bit range, checked
// before it becomes an integer.
bool ToPeriodMs(double value, int64_t& periodMs)
{
    constexpr double kPeriodLimitMs = 9223372036854775808.0; // 2^63, just past INT64_MAX
    // Written as a negated range because comparisons with NaN are false: NaN is refused here,
    // where "value < 1.0" would let it through.
    if (!(value >= 1.0 && value < kPeriodLimitMs))
        return false;
    // The fraction is dropped: 1500.9 becomes 1500, while 0.9 was already refused above.
    periodMs = static_cast<int64_t>(value);
    return true;
}

// The first word names the kind, in any case, and the numbers after it have a fixed count per
// kind. With the wrong count no branch matches and the last else refuses the line. A match assigns
// a whole new profile, so a second profile line in a channel replaces the first.
bool ParseProfile(std::string_view text, ValueProfile& profile)
{
    auto words = Words(text);
    if (words.empty())
        return false;
    const std::string kind = SimulatorFileText::Lower(words.front());
    std::vector<double> v;
    // Skips the first word by its length, which needs text to start with that word and not with
    // blanks; Line passes its values trimmed.
    const std::string_view rest = SimulatorFileText::Trim(text.substr(words.front().size()));
    if (kind == "constant" && ParseDoubles(rest, v, 1)) {
        profile = {ValueProfile::Kind::Constant, v[0]};
    } else if (kind == "ramp" && ParseDoubles(rest, v, 3)) {
        // The first number is used twice, as the second and third members of the profile: "ramp 0
        // 100 60000" gives 0, 0 and 100, with a period of 60000 ms.
        profile = {ValueProfile::Kind::Ramp, v[0], v[0], v[1]};
        if (!ToPeriodMs(v[2], profile.periodMs))
            return false;
    } else if (kind == "sine" && ParseDoubles(rest, v, 3)) {
        profile = {ValueProfile::Kind::Sine, v[0]};
        profile.amplitude = v[1];
        if (!ToPeriodMs(v[2], profile.periodMs))
            return false;
    } else if (kind == "randomwalk" && ParseDoubles(rest, v, 5)) {
        // The order in the file differs from the order in the profile: "randomwalk 50 2 0 100
        // 1000" puts 50, 0 and 100 into the braces, then sets the step to 2 and the period to 1000
        // ms.
        profile = {ValueProfile::Kind::RandomWalk, v[0], v[2], v[3]};
        profile.step = v[1];
        if (!ToPeriodMs(v[4], profile.periodMs))
            return false;
    } else if (kind == "toggle" && ParseDoubles(rest, v, 1)) {
        profile = {ValueProfile::Kind::Toggle};
        if (!ToPeriodMs(v[0], profile.periodMs))
            return false;
    } else {
        return false;
    }
    return true;
}

// Takes a number and a direction, such as "75.5 high". The limit is enabled only when both are
// good; a channel without such a line keeps the limit's default state.
bool ParseLimit(std::string_view text, SimulatedLimit& limit)
{
    const auto words = Words(text);
    if (words.size() != 2 || !ParseDouble(words[0], limit.value))
        return false;
    const std::string direction = SimulatorFileText::Lower(words[1]);
    if (direction != "high" && direction != "low")
        return false;
    limit.high = direction == "high";
    limit.enabled = true;
    return true;
}

// The four colour numbers of a channel's states (not active, state 0,
// state 1, state 2 and sensor failure), 0..255 each, at bytes 306..309 of
// its configuration record.
bool ParseColorNumbers(std::string_view text, _CHANTEXTRECORD& record)
{
    constexpr std::size_t kColorNumbersOffset = 306;
    // The colours depend on their byte position in the record, so a change of layout that moves
    // the field stops the build here.
    static_assert(offsetof(_CHANTEXTRECORD, reserved2) == kColorNumbersOffset);
    const auto words = Words(text);
    if (words.size() != 4)
        return false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        int64_t number = 0;
        if (!ParseInt(words[i], number) || number < 0 || number > 255)
            return false;
        record.reserved2[i] = static_cast<uint8_t>(number);
    }
    return true;
}

// Holds the state that carries over from one line to the next: the open section and, for channels
// and groups, a pointer to the entry being filled. Each pointer is set when its section opens and
// used only until the next header. The setup is held by reference and has to outlive the parser.
class Parser {
public:
    explicit Parser(SimulatorSetup& setup)
        : _setup(setup)
    {}

    // Returns true for a line that was taken or skipped. On false, reason holds the text for the
    // error message, and the caller is expected to stop there.
    bool Line(std::string_view line, std::string& reason)
    {
        line = SimulatorFileText::Trim(line);
        if (SimulatorFileText::IsBlankOrComment(line))
            return true;
        if (line.front() == '[')
            return OpenSection(line, reason);
        // Splits at the first equals sign, so a value may contain more of them: "units = a=b"
        // gives the value "a=b". Keys are matched without regard to case; values keep theirs.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            reason = "expected key = value";
            return false;
        }
        const std::string key = SimulatorFileText::Lower(SimulatorFileText::Trim(line.substr(0, equals)));
        const std::string_view value = SimulatorFileText::Trim(line.substr(equals + 1));
        bool ok = false;
        switch (_section) {
        case Section::None:
            reason = "key outside a section";
            return false;
        case Section::Server:
            ok = ServerKey(key, value);
            break;
        case Section::Channel:
            ok = ChannelKey(key, value);
            break;
        case Section::Group:
            ok = GroupKey(key, value);
            break;
        case Section::User:
            ok = UserKey(key, value);
            break;
        case Section::Levels:
            ok = LevelsKey(key, value);
            break;
        }
        // The key methods return false for an unknown key as well as for a value they refuse, so
        // both end in this message.
        if (!ok)
            reason = "bad value for " + key;
        return ok;
    }

private:
    enum class Section { None, Server, Channel, Group, User, Levels };

    // Handles a header line, already trimmed. A repeated section is treated by its kind: a second
    // channel with the same number is an error, a second group with the same number goes on
    // filling the same list, and a user header adds a new user each time.
    bool OpenSection(std::string_view line, std::string& reason)
    {
        // This also refuses a line that is just "[", so at least two characters remain and size()
        // - 2 below cannot wrap around.
        if (line.back() != ']') {
            reason = "unterminated section";
            return false;
        }
        const auto words = Words(line.substr(1, line.size() - 2));
        const std::string name = words.empty() ? std::string() : SimulatorFileText::Lower(words[0]);
        int64_t number = 0;
        if (name == "server" && words.size() == 1) {
            _section = Section::Server;
        } else if (name == "levels" && words.size() == 1) {
            _section = Section::Levels;
        } else if (name == "channel" && words.size() == 2 && ParseInt(words[1], number) && number > 0
                   && number <= INT32_MAX) {
            // Checked before the lookup with square brackets below, which creates the entry and
            // would make a repeat look like a new channel.
            if (_setup.channels.count(static_cast<int32_t>(number)) != 0) {
                reason = "channel defined twice";
                return false;
            }
            _section = Section::Channel;
            _channel = &_setup.channels[static_cast<int32_t>(number)];
            _channel->number = static_cast<int32_t>(number);
        } else if (name == "group" && words.size() == 2 && ParseInt(words[1], number) && number >= 0
                   && number <= INT32_MAX) {
            _section = Section::Group;
            _group = &_setup.groups[static_cast<int32_t>(number)];
        } else if (name == "user" && words.size() >= 2) {
            _section = Section::User;
            // The user is added at the header, so UserKey finds it as the last entry, even if no
            // keys follow.
            _setup.users.push_back({});
            const std::string_view inner = SimulatorFileText::Trim(line.substr(1, line.size() - 2));
            // The name is cut from the line itself and not put together from the words, so blanks
            // inside it stay as written: "[user Anna  Maria]" keeps both spaces.
            _setup.users.back().name = SimulatorText::FromUtf8(SimulatorFileText::Trim(inner.substr(words[0].size())));
        } else {
            reason = "unknown section";
            return false;
        }
        return true;
    }

    bool ServerKey(const std::string& key, std::string_view value)
    {
        int64_t number = 0;
        if (key == "state" && ParseInt(value, number)) {
            _setup.serverState = static_cast<int32_t>(number);
        } else if (key == "designation") {
            const std::u16string text = SimulatorText::FromUtf8(value);
            // Exactly one UTF-16 unit: an empty value is refused, and so is a character outside
            // the basic plane, which takes two.
            if (text.size() != 1)
                return false;
            _setup.designation = text[0];
        } else if (key == "number" && ParseInt(value, number)) {
            _setup.serverNumber = static_cast<int32_t>(number);
        } else if (key == "configlastchange") {
            _setup.configLastChange = SimulatorText::FromUtf8(value);
        } else if (key == "configcounter" && ParseInt(value, number)) {
            _setup.configCounter = static_cast<int32_t>(number);
        } else {
            return false;
        }
        return true;
    }

    // Text keys are copied as they are; number keys test name and value in the same condition.
    // When the number is bad or out of range, no later branch has that key, so the chain ends in
    // the last else and the line is refused. A new key therefore needs a name not used further up.
    bool ChannelKey(const std::string& key, std::string_view value)
    {
        _CHANTEXTRECORD& record = _channel->configuration;
        const std::u16string text = SimulatorText::FromUtf8(value);
        int64_t number = 0;
        std::vector<double> numbers;
        if (key == "tag")
            SimulatorText::CopyToBlock(text, record.tagName);
        else if (key == "shortname")
            SimulatorText::CopyToBlock(text, record.shortName);
        else if (key == "description")
            SimulatorText::CopyToBlock(text, record.description);
        else if (key == "format")
            SimulatorText::CopyToBlock(text, record.valueFormat);
        else if (key == "units")
            SimulatorText::CopyToBlock(text, record.units);
        else if (key == "limit1text")
            SimulatorText::CopyToBlock(text, record.limitText1);
        else if (key == "limit2text")
            SimulatorText::CopyToBlock(text, record.limitText2);
        else if (key == "statetext1")
            SimulatorText::CopyToBlock(text, record.stateText1);
        else if (key == "statetext2")
            SimulatorText::CopyToBlock(text, record.stateText2);
        else if (key == "statetext3")
            SimulatorText::CopyToBlock(text, record.stateText3);
        else if (key == "statetext4")
            SimulatorText::CopyToBlock(text, record.stateText4);
        else if (key == "rdtext")
            _channel->rdText = text;
        else if (key == "average")
            _channel->averageValueText = text;
        else if (key == "special") {
            _channel->specialValueText = text;
            // The text is kept beside the record, so the record needs its own mark that there is
            // one; this key sets both.
            record.specialValue = 1;
        } else if (key == "range" && ParseDoubles(value, numbers, 2)) {
            record.rangeLow = numbers[0];
            record.rangeHigh = numbers[1];
        } else if (key == "kind" && ParseInt(value, number) && number >= 0 && number <= 255)
            record.channelKind = static_cast<uint8_t>(number);
        else if (key == "limittype" && ParseInt(value, number) && number >= -128 && number <= 127)
            record.limitType = static_cast<int8_t>(number);
        else if (key == "sensorfailindication" && ParseInt(value, number) && number >= 0 && number <= 255)
            record.sensorFailIndication = static_cast<uint8_t>(number);
        else if (key == "delayunit" && ParseInt(value, number) && number >= 0 && number <= 255)
            record.delayUnit = static_cast<uint8_t>(number);
        else if (key == "decimals" && ParseInt(value, number) && number >= 0 && number <= 255)
            record.decimals = static_cast<uint8_t>(number);
        else if (key == "delay" && ParseDoubles(value, numbers, 1))
            _channel->delay = numbers[0];
        else if (key == "digital" && ParseInt(value, number) && (number == 0 || number == 1))
            _channel->digital = number == 1;
        else if (key == "limit1")
            return ParseLimit(value, _channel->limit1);
        else if (key == "limit2")
            return ParseLimit(value, _channel->limit2);
        else if (key == "status" && ParseInt(value, number) && number >= 0 && number <= 0xFFFF)
            _channel->forcedStatus = static_cast<uint16_t>(number);
        else if (key == "profile")
            return ParseProfile(value, _channel->profile);
        else if (key == "colors")
            return ParseColorNumbers(value, record);
        else
            return false;
        return true;
    }

    // Adds the numbers to the group's list in file order, so several channels lines add up and
    // repeated numbers stay in. They are not looked up among the channels, so a group may stand
    // before the channels it names.
    bool GroupKey(const std::string& key, std::string_view value)
    {
        if (key != "channels")
            return false;
        for (std::string_view word : Words(value)) {
            int64_t number = 0;
            if (!ParseInt(word, number) || number <= 0 || number > INT32_MAX)
                return false;
            _group->push_back(static_cast<int32_t>(number));
        }
        return true;
    }

    bool UserKey(const std::string& key, std::string_view value)
    {
        // Only a user header appends to users, so the last entry belongs to the open section.
        SimulatedUser& user = _setup.users.back();
        int64_t number = 0;
        if (key == "password") {
            user.password = SimulatorText::FromUtf8(value);
        } else if (key == "level" && ParseInt(value, number)) {
            user.level = static_cast<int32_t>(number);
        } else if (key == "roles") {
            // A second roles line replaces the first, unlike the channels of a group, which add
            // up.
            user.roles.clear();
            for (std::string_view word : Words(value)) {
                // The size is tested before each push, so exactly kUserRightsCount roles are
                // accepted and one more fails the line.
                if (!ParseInt(word, number) || number < 0 || number > INT32_MAX
                    || user.roles.size() >= static_cast<size_t>(kUserRightsCount))
                    return false;
                user.roles.push_back(static_cast<int32_t>(number));
            }
        } else if ((key == "expired" || key == "listed") && ParseInt(value, number) && (number == 0 || number == 1)) {
            (key == "expired" ? user.expired : user.listed) = number == 1;
        } else {
            return false;
        }
        return true;
    }

    // Stores the numbers by position, from index 0 on each line. With fewer than 26 the remaining
    // levels keep what they had, so a second line overwrites only as many as it lists.
    bool LevelsKey(const std::string& key, std::string_view value)
    {
        const auto words = Words(value);
        // The limit keeps the index below within 0 to 25.
        if (key != "levels" || words.size() > 26)
            return false;
        for (size_t i = 0; i < words.size(); ++i) {
            int64_t number = 0;
            if (!ParseInt(words[i], number))
                return false;
            _setup.requiredLevels.levels[i] = static_cast<int32_t>(number);
        }
        return true;
    }

    SimulatorSetup& _setup;
    Section _section = Section::None;
    SimulatedChannelConfig* _channel = nullptr;
    std::vector<int32_t>* _group = nullptr;
};

} // namespace

// On failure the caller's setup stays as it was and only error is set. Empty text succeeds and
// gives a setup with the default values.
bool ChannelFile::Parse(std::string_view text, SimulatorSetup& setup, std::string& error)
{
    SimulatorSetup parsed;
    Parser parser(parsed);
    size_t lineNumber = 0;
    while (!text.empty()) {
        // Counted for blank and comment lines too, so the number in the error matches what an
        // editor shows, starting at 1.
        ++lineNumber;
        // The loop ends only because NextLine takes the line off the front of text.
        const std::string_view line = SimulatorFileText::NextLine(text);
        std::string reason;
        if (!parser.Line(line, reason)) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    setup = std::move(parsed);
    return true;
}

bool ChannelFile::Load(const std::filesystem::path& path, SimulatorSetup& setup, std::string& error)
{
    std::string content;
    // Parse runs only when the file could be read, so error comes from the step that failed.
    return SimulatorFileText::ReadFile(path, content, error) && Parse(content, setup, error);
}
