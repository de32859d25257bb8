/*
 * Decides whether a marker file permits login without a password, in two steps. Read collects what
 * the file system says and judges nothing; Refusal judges those facts and touches no file. A step
 * that fails in Read leaves its facts at their defaults, and Refusal turns those down.
 */
#include "app/station/MachineAutoLogin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace {

constexpr uint32_t kRootUid = 0;
constexpr std::size_t kMostRead = 64;

// Tests the write bits of group and others: 0644 passes, 0664 does not.
bool WrittenByOthers(uint32_t mode) { return (mode & (S_IWGRP | S_IWOTH)) != 0; }

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

} // namespace

MachineAutoLogin::FileFacts MachineAutoLogin::Read(const std::filesystem::path& file)
{
    FileFacts facts;
    struct stat folder {};
    // A bare file name has an empty parent path, which stat would reject, so the current folder is
    // taken.
    const std::filesystem::path parent = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (::stat(parent.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)) {
        facts.folderExists = true;
        facts.folderOwnerUid = folder.st_uid;
        facts.folderMode = folder.st_mode;
    }
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return facts;
    struct stat info {};
    // Asked of the open descriptor, not the path, so owner, mode and content belong to the same
    // file even if the path is replaced meanwhile.
    if (::fstat(fd, &info) == 0) {
        facts.exists = true;
        facts.regular = S_ISREG(info.st_mode);
        facts.ownerUid = info.st_uid;
        facts.mode = info.st_mode;
        if (facts.regular) {
            std::array<char, kMostRead> buffer{};
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got > 0)
                facts.content.assign(buffer.data(), static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return facts;
}

std::string MachineAutoLogin::Refusal(const FileFacts& facts)
{
    if (!facts.exists)
        return "there is no marker file";
    if (!facts.regular)
        return "the marker is not a regular file";
    if (facts.ownerUid != kRootUid || WrittenByOthers(facts.mode))
        return "the marker file is not root's alone";
    if (!facts.folderExists || facts.folderOwnerUid != kRootUid || WrittenByOthers(facts.folderMode))
        return "the marker's folder is not root's alone";
    // Blanks and line ends around the word are allowed but its case counts: "AutoLogin" with a
    // newline passes, "autologin" does not.
    if (Trimmed(facts.content) != kMarker)
        return "the marker file does not say AutoLogin";
    return {};
}
