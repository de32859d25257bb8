#pragma once

#include <filesystem>
#include <functional>
#include <string>

// File operations of the mimic-folder synchroniser. Every file reaches its
// place through a temporary file beside it that is renamed over the old one,
// so a reader of the local folder sees the old page or the new one, never a
// part; a source that changes while it is read is not taken.
class MimicFolderCopy {
public:
    enum class CopyResult { Copied, SourceChanged, Failed };

    struct MirrorResult {
        bool complete = false;
        int copied = 0;
        int removed = 0;
        std::string error;
    };

    // afterRead runs once the source has been read, before it is checked
    // again (tests change the source there).
    static CopyResult CopyFileAtomic(const std::filesystem::path& source, const std::filesystem::path& target,
                                     std::string& error, const std::function<void()>& afterRead = {});

    // Brings localRoot in step with sourceRoot, subfolders included: a file
    // is copied when it is missing locally or, with removeExtra, differs in
    // size or time, else only when the source is newer. removeExtra also
    // removes local entries the source no longer has, unless the source
    // lists nothing while localRoot holds something. Symbolic links in the
    // source are skipped. keepGoing is asked between files; complete is
    // false when the source cannot be read, a file failed or keepGoing ended
    // the run.
    static MirrorResult Mirror(const std::filesystem::path& sourceRoot, const std::filesystem::path& localRoot,
                               bool removeExtra, const std::function<bool()>& keepGoing = {});

    // The local counterpart of a path below sourceRoot; false for a path
    // outside it (or the root itself), so nothing lands outside localRoot.
    static bool MapToLocal(const std::filesystem::path& changed, const std::filesystem::path& sourceRoot,
                           const std::filesystem::path& localRoot, std::filesystem::path& local);

    // True for the names of this class's temporary files.
    static bool IsTemporaryName(const std::string& fileName);
};
