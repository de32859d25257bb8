#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The limit on running instances of the client on this PC: one lock file per
// instance slot (three slots), held with flock for the life of the process,
// so a crashed instance frees its slot. A plain start needs every slot free;
// a screen or replay start needs any one.
class InstanceLock {
public:
    static constexpr int kSlotCount = 3;
    static constexpr std::string_view kAlreadyStartedMessage = "Zentavial already started";
    static constexpr std::string_view kUnsafeFolderMessage = "Zentavial not started: ";

    // $XDG_RUNTIME_DIR/zentavial, else zentavial-runtime in the user's cache folder.
    static std::filesystem::path DefaultRuntimeFolder();

    explicit InstanceLock(std::filesystem::path runtimeFolder = DefaultRuntimeFolder());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Outcome {
        kAcquired,
        kLimitReached,
        // The folder is not this user's alone (Reason() says why): another
        // account's lock files there could refuse or block every start.
        kUnsafeFolder,
    };
    // limit: 1 or 3 (ScreenInstance::InstanceLimit). Holds nothing unless
    // kAcquired.
    Outcome Acquire(int limit);
    const std::string& Reason() const { return _reason; }
    // Frees the slot and removes its lock file; the destructor does the same.
    void Release();
    // 1..3 while a slot is held, else 0.
    int Slot() const { return _slot; }

private:
    std::filesystem::path SlotPath(int slot) const;

    std::filesystem::path _folder;
    std::string _reason;
    int _fd = -1;
    int _slot = 0;
};
