/*
 * Keeps an IPv4 address and the host name that belongs to it, the name being looked up only while
 * it is empty. SetAddress parses the text and tries a look-up at once; the name queries try again
 * through ResolveHostName. A name once found or set stays, also over a later SetAddress, and the
 * attempts are counted over the whole life of the object.
 */
#include "connection/CComputer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr std::size_t kAddressTextLength = 19;

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

CComputer::CComputer()
    : _resolver(&CComputer::LookUpHostName)
{}

CComputer::CComputer(Resolver resolver)
    : _resolver(std::move(resolver))
{}

std::string CComputer::LookUpHostName(uint32_t ipv4Address)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ipv4Address;
    char name[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail instead of returning its digits, so an
    // empty result means unknown.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof(address), name, sizeof(name), nullptr, 0,
                    NI_NAMEREQD)
        != 0) {
        return {};
    }
    return name;
}

void CComputer::SetAddress(std::string_view text)
{
    const std::string address(text.substr(0, kAddressTextLength));
    in_addr parsed{};
    // Text that does not parse gives 0, the value for no address.
    _address = inet_pton(AF_INET, address.c_str(), &parsed) == 1 ? parsed.s_addr : 0;
    ResolveHostName();
}

void CComputer::ResolveHostName()
{
    if (!_hostName.empty() || _attempts >= kMaxResolveAttempts)
        return;
    // Counted before the address is checked, so a call without an address uses up an attempt too.
    ++_attempts;
    if (_resolver && _address != 0)
        _hostName = _resolver(_address);
}

bool CComputer::GetAddressText(std::string& text) const
{
    text.clear();
    if (_address == 0)
        return false;
    in_addr address{};
    address.s_addr = _address;
    char buffer[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address, buffer, sizeof(buffer)) == nullptr)
        return false;
    text = buffer;
    return true;
}

bool CComputer::GetHostName(std::string& name)
{
    ResolveHostName();
    name = _hostName;
    return !name.empty();
}

bool CComputer::IsHostName(std::string_view name)
{
    ResolveHostName();
    return EqualIgnoringCase(_hostName, name);
}

void CComputer::SetHostName(std::string_view name)
{
    _hostName = name;
    // Without a name the address goes as well, so no look-up brings the name back until
    // SetAddress.
    if (_hostName.empty())
        _address = 0;
}
