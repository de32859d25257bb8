#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// "a.b.c.d" from a 64-bit version, most significant 16-bit part first.
std::string FormatVersionQuad(uint64_t version);
// The file's last modification in local time as "%Y-%m-%d %H:%M"; false
// when the file's status cannot be read.
bool GetFileModifiedText(const std::filesystem::path& path, std::string& text);
