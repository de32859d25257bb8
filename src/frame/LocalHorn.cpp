/*
 * Loops one horn file while at least one reason bit is set: the first reason starts it, and
 * dropping the last one silences it. A second sound can play over it on the worker _over, which
 * then resumes the loop. _mutex guards the state and the worker takes it too, so a worker is moved
 * out under the lock and joined after unlocking.
 */
#include "frame/LocalHorn.h"

#include "app/desktop/ISoundPlayer.h"

#include <utility>

LocalHorn::LocalHorn(ISoundPlayer& sound)
    : _sound(sound)
{}

LocalHorn::~LocalHorn()
{
    std::unique_lock lock(_mutex);
    _reasons = 0;
    std::jthread over = std::move(_over);
    lock.unlock();
    End(std::move(over));
}

void LocalHorn::End(std::jthread worker)
{
    if (worker.joinable()) {
        worker.request_stop();
        worker.join();
    }
}

uint32_t LocalHorn::Bit(Reason reason)
{
    // A reason out of range gives 0, which the callers treat as no reason; reason 3 gives 8.
    if (reason < kNewAlarm || reason > BorderReason(kBorderKinds - 1))
        return 0;
    return 1u << reason;
}

void LocalHorn::Sound(Reason reason, const std::string& hornFile)
{
    std::unique_lock lock(_mutex);
    Add(lock, Bit(reason), hornFile);
}

void LocalHorn::Add(std::unique_lock<std::mutex>& lock, uint32_t bit, const std::string& hornFile)
{
    if (bit == 0 || (_reasons & bit) != 0)
        return;
    // A further reason only adds its bit; the first file plays on and the new one is ignored.
    if (_reasons != 0) {
        // It sounds already, for another reason.
        _reasons |= bit;
        return;
    }
    std::jthread over = std::move(_over);
    if (over.joinable()) {
        // Joining under the lock would deadlock, as the worker locks before it ends. Another
        // thread may add a reason meanwhile, hence the second test.
        lock.unlock();
        End(std::move(over));
        lock.lock();
        if (_reasons != 0) {
            _reasons |= bit;
            return;
        }
    }
    _reasons = bit;
    _hornFile = hornFile;
    if (!_hornFile.empty())
        _sound.PlayLooping(_hornFile);
}

void LocalHorn::Hold(Reason reason, bool on, const std::string& hornFile)
{
    const uint32_t bit = Bit(reason);
    std::unique_lock lock(_mutex);
    // Only a change passes. Stop leaves _holding alone, so a held reason can't sound again through
    // Hold until it was switched off.
    if (bit == 0 || ((_holding & bit) != 0) == on)
        return;
    if (on) {
        _holding |= bit;
        Add(lock, bit, hornFile);
        return;
    }
    _holding &= ~bit;
    std::jthread over = Drop(bit);
    lock.unlock();
    End(std::move(over));
}

std::jthread LocalHorn::Drop(uint32_t bits)
{
    if ((_reasons & bits) == 0)
        return {};
    const bool audible = Audible();
    _reasons &= ~bits;
    if (_reasons != 0)
        return {};
    if (audible || _over.joinable())
        _sound.Play(std::string());
    // The caller gets the worker, to join it once the lock is released.
    return std::move(_over);
}

bool LocalHorn::Stop()
{
    std::unique_lock lock(_mutex);
    const bool sounded = Audible();
    std::jthread over = Drop(_reasons);
    lock.unlock();
    // Its own sound ends with it; the horn it would sound again stays off.
    End(std::move(over));
    return sounded;
}

bool LocalHorn::Sounds(Reason reason) const
{
    std::lock_guard lock(_mutex);
    return (_reasons & Bit(reason)) != 0;
}

bool LocalHorn::HasReason() const
{
    std::lock_guard lock(_mutex);
    return _reasons != 0;
}

bool LocalHorn::PlayOver(const std::string& file)
{
    std::unique_lock lock(_mutex);
    if (!Audible())
        return false;
    std::jthread previous = std::move(_over);
    lock.unlock();
    // Two sounds over the horn never overlap.
    End(std::move(previous));
    // The horn may have been stopped while the lock was open, so it is tested again.
    lock.lock();
    if (!Audible())
        return false;
    _over = std::jthread([this, file](std::stop_token stop) { PlayOverThenSound(file, stop); });
    return true;
}

void LocalHorn::PlayOverThenSound(const std::string& file, std::stop_token stop)
{
    _sound.PlayToEnd(file, stop);
    std::lock_guard lock(_mutex);
    // A stop request means that the worker is being ended, so it must not restart the loop.
    if (Audible() && !stop.stop_requested())
        _sound.PlayLooping(_hornFile);
}
