/*
 * Walks the linked list that getifaddrs allocates and turns its IPv4 and IPv6 entries into items
 * with the address as text. An adapter with several addresses gives several items of the same
 * name. False means the system's list could not be had; true may still come with no items.
 */
#include "app/system/SystemAdapterAddressList.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <memory>

namespace {

// Lets unique_ptr free the whole list at once on each way out.
struct AddressListFree {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

} // namespace

bool SystemAdapterAddressList::ListAddresses(std::vector<AdapterAddress>& addresses)
{
    addresses.clear();
    ifaddrs* raw = nullptr;
    bool listed = false;
    for (int attempt = 0; attempt < kAttempts && !listed; ++attempt)
        listed = getifaddrs(&raw) == 0;
    if (!listed)
        return false;
    const std::unique_ptr<ifaddrs, AddressListFree> list(raw);
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, so this comes before the family is
        // read.
        if (entry->ifa_addr == nullptr)
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        // Sized for the longer IPv6 text, so it holds both families.
        char text[INET6_ADDRSTRLEN] = {};
        const void* address = family == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr)
            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr);
        if (inet_ntop(family, address, text, sizeof text) == nullptr)
            continue;
        AdapterAddress item;
        item.adapterName = entry->ifa_name != nullptr ? entry->ifa_name : "";
        item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        item.ipv4 = family == AF_INET;
        item.addressText = text;
        addresses.push_back(std::move(item));
    }
    return true;
}
