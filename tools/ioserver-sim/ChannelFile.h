#pragma once

#include "ioserver-sim/SimulatorSetup.h"

#include <filesystem>
#include <string>
#include <string_view>

// The simulator's channel file: UTF-8 text in sections, "key = value" lines,
// '#' or ';' starting a comment line, keys without regard to case, numbers
// read without the locale (decimal point '.', integers also as 0x hex).
//
//   [server]            state, designation (one character), number,
//                       configlastchange (text), configcounter
//   [channel <number>]  tag, shortname, description, format, units,
//                       limit1text, limit2text, statetext1 .. statetext4,
//                       range = <low> <high>, kind, limittype,
//                       sensorfailindication, delayunit, decimals, delay,
//                       special (text; turns the special value on),
//                       average (text), rdtext, digital (0 or 1),
//                       limit1 / limit2 = <value> high|low,
//                       status (bits held: 0x10 0x20 0x40 0x80 0x100 0x200),
//                       colors = <not active> <state 0> <state 1> <state 2
//                                and sensor failure> (colour numbers:
//                                1 red, 2 green, 3 yellow, 4 blue,
//                                5 magenta, 6 cyan, 7 white, 0 none),
//                       profile = constant <value>
//                               | ramp <low> <high> <periodMs>
//                               | sine <middle> <amplitude> <periodMs>
//                               | randomwalk <start> <step> <low> <high> <periodMs>
//                               | toggle <periodMs>
//   [group <number>]    channels = <number> <number> ...
//   [user <name>]       password, level, roles = <number> <number> ...,
//                       expired (0 or 1), listed (0 or 1; 0 leaves the user
//                       out of the user table)
//   [levels]            levels = up to 26 numbers, action 0 first
class ChannelFile {
public:
    // False with "line N: reason" in error when the text is not a channel file.
    static bool Parse(std::string_view text, SimulatorSetup& setup, std::string& error);
    static bool Load(const std::filesystem::path& path, SimulatorSetup& setup, std::string& error);
};
