#pragma once

#include <cstdint>

// Which server slots a public operation may ask.
enum ServerSelector : int32_t {
    kSelectActive = 0, // marked active and, in redundancy mode, the preferred server
    kSelectMain = 1,
    kSelectBackup = 2,
    kSelectLocal = 3,
    kSelectAny = 4,
    kSelectAnyAtShutdown = 5,
};

// What a slot must have before a selector is looked at.
enum class ServerTestKind : uint8_t {
    Usable,     // an interface and the answering flag
    Present,    // an interface
    Configured, // an IPv4 address
};
