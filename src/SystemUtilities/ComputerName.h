#pragma once

#include <string>
#include <string_view>

// The computer name as Windows reports it: the host name up to its first dot,
// in upper case. Characters a file name cannot safely hold become '_'
// (station INI and TIMEZONE.ini names are built from it).
class ComputerName {
public:
    static std::string Read();
    static std::string FromHostName(std::string_view hostName);
};
