#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Reading an older page's layers and element scripts when its view is built.
// Scripts too short for a cut give empty fields; nothing reads past the text.

// Layer 2: the number after the first three characters of a name holding
// "Ver" (case-sensitive), 0 without digits; -1 without "Ver" or layer.
int32_t ParseMimicVersion(const char* layer2);
// Layer 4: its leading number when 5 or more, else the current interval.
int32_t ParseAnimationInterval(const char* layer4, int32_t current);

// Two letters that name an object kind when an element carries them bare.
bool IsBareObjectCode(std::u16string_view name);

// "<stmt>;\nA=<n>;": the cabin number n, 0 when empty.
int32_t ParseCabinScript(std::u16string_view script);
// "<stmt>;\nA=<a>;\nB=<b>;\n": both texts; false unless both are non-empty.
bool ParseAltTextScript(std::u16string_view script, std::u16string& a, std::u16string& b);
// "<stmt>;\nA=<channel>;": the channel's text, empty when missing.
std::u16string ParsePixmapScript(std::u16string_view script);

// The page's image name cut after its last '/' or '\' and put into the
// images folder; none for an empty, "." or ".." name.
std::optional<std::filesystem::path> LocalImagePath(const std::filesystem::path& imagesFolder,
                                                    std::u16string_view imageName);
// Copies the remote file over the local one when it is newer, through a
// temporary file renamed into place; true when copied.
bool CopyNewerImage(const std::filesystem::path& remote, const std::filesystem::path& local);
