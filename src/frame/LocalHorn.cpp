#include "frame/LocalHorn.h"

#include "app/desktop/ISoundPlayer.h"

#include <utility>

LocalHorn::LocalHorn(ISoundPlayer& sound)
    : _sound(sound)
{}

LocalHorn::~LocalHorn()
{
    std::unique_lock lock(_mutex);
    _sounding = false;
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

void LocalHorn::Sound(const std::string& hornFile)
{
    std::unique_lock lock(_mutex);
    std::jthread over = std::move(_over);
    lock.unlock();
    End(std::move(over));
    lock.lock();
    _sounding = true;
    _hornFile = hornFile;
    _sound.PlayLooping(hornFile);
}

bool LocalHorn::Stop()
{
    std::unique_lock lock(_mutex);
    const bool sounded = std::exchange(_sounding, false);
    std::jthread over = std::move(_over);
    if (sounded || over.joinable())
        _sound.Play(std::string());
    lock.unlock();
    // Its own sound ends with it; the horn it would sound again stays off.
    End(std::move(over));
    return sounded;
}

bool LocalHorn::PlayOver(const std::string& file)
{
    std::unique_lock lock(_mutex);
    if (!_sounding)
        return false;
    std::jthread previous = std::move(_over);
    lock.unlock();
    // Two sounds over the horn never overlap.
    End(std::move(previous));
    lock.lock();
    if (!_sounding)
        return false;
    _over = std::jthread([this, file](std::stop_token stop) { PlayOverThenSound(file, stop); });
    return true;
}

void LocalHorn::PlayOverThenSound(const std::string& file, std::stop_token stop)
{
    _sound.PlayToEnd(file, stop);
    std::lock_guard lock(_mutex);
    if (_sounding && !stop.stop_requested())
        _sound.PlayLooping(_hornFile);
}
