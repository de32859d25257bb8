/*
 * Builds a name from the host name, using LOCALHOST when that fails or leaves nothing.
 */
#include "SystemUtilities/ComputerName.h"

#include <limits.h>
#include <unistd.h>

std::string ComputerName::Read()
{
    // The last byte is never offered to gethostname, so the text stays terminated.
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof(buffer) - 1) != 0)
        return "LOCALHOST";
    return FromHostName(buffer);
}

std::string ComputerName::FromHostName(std::string_view hostName)
{
    hostName = hostName.substr(0, hostName.find('.'));
    std::string name;
    for (char c : hostName) {
        // Works byte by byte: a two-byte UTF-8 letter becomes "__".
        if (c >= 'a' && c <= 'z')
            name += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            name += c;
        else
            name += '_';
    }
    return name.empty() ? std::string("LOCALHOST") : name;
}
