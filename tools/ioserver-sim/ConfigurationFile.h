#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the simulated server tells of the installation's configuration:
// pages, the table configuration, the group names and the folders it names.
struct SimulatedConfiguration {
    struct Page {
        std::u16string file;
        std::u16string title;
    };
    std::map<int32_t, Page> pages;
    std::vector<std::pair<std::u16string, int32_t>> tableEntries; // in file order
    std::map<int32_t, std::u16string> groupNames;
    std::map<int32_t, std::u16string> paths; // by path number

    struct Text {
        int32_t id = 0;
        std::u16string main;
        std::u16string alternative;
    };
    std::vector<Text> texts; // in file order
    struct Font {
        std::array<int32_t, 7> values{700, 160, 0, 0, 0, 0, 0}; // weight, height, ... pitch and family
        std::u16string face = u"Liberation Sans";
    } font;
    std::map<int32_t, std::pair<std::u16string, std::u16string>> topButtons; // main, alternative
    struct BottomButton {
        uint8_t state = 0;
        std::u16string text;
    };
    std::map<int32_t, std::array<BottomButton, 8>> bottomButtons; // by language index
    struct JobMessage {
        int32_t colour = 0x00C000;
        std::u16string name;
        std::array<std::u16string, 24> cabinTexts;
        bool cabinTextsFromServer = false;
        bool alternativeLanguage = false;
        bool attendanceCountdownShown = false;
        bool lastPagesAvailable = false;
    } jobMessage;
    struct PickTemplate {
        std::u16string name;
        int32_t further = 0;
        int32_t type = 0;
        int32_t width = 0;
        int32_t height = 0;
        std::u16string title;
        std::u16string altTitle;
        int32_t fontSize = 0;
        int32_t fontWeight = 0;
        std::u16string fontFace;
        struct Item {
            int32_t control = 0;
            int32_t further = 0;
            int32_t kind = 0;
            std::array<int32_t, 4> place{}; // x, y, width, height
            int32_t action = 0;
            int32_t option = -1;
            int32_t tab = -1;
            // flag, background, text, active background, active text, gradient
            std::array<int64_t, 6> colours{};
            std::u16string caption;
            std::u16string altCaption;
            std::u16string value;
            std::u16string key;
        };
        std::vector<Item> items;
    };
    std::map<int32_t, PickTemplate> pickTemplates;
    struct Eas {
        int64_t countDownSeconds = 0; // runs down and starts again
        uint16_t warningSeconds = 0;
        uint32_t cabin = 0;
        std::array<std::pair<uint32_t, uint32_t>, 8> callingStations{}; // mask, state
        std::array<uint8_t, 8> flags{};
        uint32_t standbyMask = 0; // bits 8 to 31: the cabins on standby
    } eas;
    struct EasPanel {
        std::array<int32_t, 5> channels{}; // stop horn, call, acknowledge, dimming level, Panel-PC link
        std::array<uint32_t, 8> mask{};
        std::vector<std::pair<int32_t, std::u16string>> pages; // page number, title
    };
    std::map<int32_t, EasPanel> easPanels; // by station address
    struct FieldbusSide {
        std::vector<int32_t> missingProcessors;
        std::vector<std::pair<int32_t, int32_t>> missingBoards; // processor, board
        std::vector<int32_t> missingPanels;
        std::vector<int32_t> unhealthyRdUnits;
    };
    struct Fieldbus {
        int32_t kind = 0;
        int32_t processors = 0;
        std::array<FieldbusSide, 2> sides; // local, remote
        // The diagnostic records' anomalies: LOP panels reporting, processors
        // downloading, with a CRC alarm, with port B without link.
        int32_t panels = 0;
        std::vector<int32_t> downloading;
        std::vector<int32_t> crcAlarms;
        std::vector<int32_t> unlinkedPorts;
    } fieldbus;
    std::array<std::u16string, 3> versions{u"ioserver-sim", u"1.0", u"Simulated IO server"};
    int32_t displayLocalTime = 0;
    // What the service console's reports show: the DCOM time-outs of the
    // server report and locks held by a service program.
    int32_t dcomTimeouts = 0;
    int32_t serviceLocks = 0;
    std::u16string serviceLockHolder;
    struct Symbol {
        std::u16string name;
        uint8_t type = 1;
        std::u16string value;
    };
    std::vector<Symbol> symbols; // in file order
    struct Variable {
        std::u16string key; // "<group>.<name>", as clients ask for it
        uint8_t type = 0;   // Bool 0, Float 1, String 2, System 3
        bool local = false;
        bool retain = false;
        std::u16string value;
    };
    std::vector<Variable> variables; // in file order
    struct Replay {
        bool active = false;
        int64_t startMs = 0;
    } replay;
    // The log files of the replay folder (path 8) the server can replay.
    struct ReplayFile {
        std::u16string name;
        int64_t startMs = 0;
        int64_t endMs = 0;
        // Minutes, local = UTC - bias; without, the file is the simulator's
        // own: recorded in the zone it runs in.
        std::optional<int32_t> bias;
        int64_t logIntervalMs = 1000;
        // A channel's value at the file's start and at its end; replayed
        // values lie on the line between.
        std::map<int32_t, std::pair<double, double>> channels;
    };
    std::vector<ReplayFile> replayFiles; // in file order
};

// The simulator's configuration file: UTF-8 text in sections, "key = value"
// lines, '#' or ';' starting a comment line, keys and section names without
// regard to case, numbers in decimal.
//
//   [page <number>]   file = <file name>, title = <text>
//   [table]           <entry name> = <value>   one line per entry, in order
//   [group <number>]  name = <text>
//   [paths]           <path number> = <folder text>
//   [texts]           <id> = <main text> | <alternative text>
//   [font]            weight, height, charset, outprecision, clipprecision,
//                     quality, pitchandfamily = <number>; face = <name>
//   [top button <n>]  text = <text>, alttext = <text>
//   [bottom buttons <language>]  <1..8> = <state> <text>
//   [job message]     colour = <number>, name = <text>, cabin <1..24> = <text>,
//                     cabintexts = 0|1, altlanguage = 0|1, countdown = 0|1,
//                     lastpages = 0|1
//   [pick template <number>]  name = <text>, further = <number>,
//                     type = <number>, size = <width> <height>, title = <text>,
//                     alttitle = <text>, font = <points> <weight>,
//                     fontface = <name>,
//                     item = <control number> [<further template>]  (repeated);
//                     after an item line these keys set that item: kind,
//                     action, option, tab = <number>; place = <x> <y> <w> <h>;
//                     colours = <flag> <back> <text> <active back>
//                     <active text> <gradient>; caption, altcaption, value,
//                     key = <text> (key names the item's variable)
//   [eas]             countdown = <s>, warning = <s>, cabin = <number>,
//                     station <1..8> = <mask> <state>, flags = up to 8 numbers
//   [eas panel <station address>]  stophorn, call, acknowledge, dimming,
//                     panelpc = <number>; mask = up to 8 numbers;
//                     page = <number> <title>  (repeated)
//   [fieldbus]        kind, processors = <number>; [remote] missing processors,
//                     [remote] missing panels, [remote] unhealthy rd = numbers;
//                     [remote] missing boards = <processor>/<board> ...;
//                     panels = <number>; downloading, crc alarm, no link =
//                     processor numbers (the diagnostic records' anomalies)
//   [server]          product, build, description = <text>, displaylocaltime = 0|1
//   [replay]          active = 0|1 (replay running at start; command 28 sets it),
//                     start = <ms since 1970>
//   [replay file <name>]  start, end = <ms since 1970>, bias = <minutes> (without:
//                     the zone the simulator runs in),
//                     loginterval = <ms>, channel <n> = <value at start> <value at end>
//   [symbols]         <name> = <type code> <value text>
//   [variables]       <group number>.<name> = Bool|Float|String|System
//                     <local 0|1> <retain 0|1> [<value text>]
class ConfigurationFile {
public:
    // False with "line N: reason" in error when the text is not a configuration file.
    static bool Parse(std::string_view text, SimulatedConfiguration& configuration, std::string& error);
    static bool Load(const std::filesystem::path& path, SimulatedConfiguration& configuration, std::string& error);
};
