#pragma once

#include <cstdint>
#include <string>

// Page files from the IO server. GUI thread; blocks until the server
// answers.
class IPageFileSource {
public:
    virtual ~IPageFileSource() = default;
    // The server's file name for a page: 0 success, 1 no server asked, 1460
    // timed out, else the server's code; kind is the server's page kind.
    virtual int32_t GetFileName(bool useAltLanguage, int32_t page, std::u16string& fileName, int32_t& kind) = 0;
    // Whether the IO-server client has an active server.
    virtual bool HasActiveServer() const = 0;
};
