#pragma once

struct LockingStatusRecord;

// The servers' configuration locks, as the set-up check reads and releases
// them. Called from the check's thread.
class IServerLocks {
public:
    virtual ~IServerLocks() = default;
    // _GetLockingStatus; false when the read failed.
    virtual bool ReadLockStatus(LockingStatusRecord& status) = 0;
    // _ForceCommand 25 (0, 0); true when a server accepted it.
    virtual bool UnlockDatabase() = 0;
};
