#pragma once

#include "connection/IServerStatusSink.h"

#include <mutex>
#include <utility>
#include <vector>

// Keeps every status message the monitors post.
class RecordingStatusSink : public IServerStatusSink {
public:
    void Post(uint32_t wParam, int32_t lParam) override
    {
        std::lock_guard lock(_mutex);
        _posts.emplace_back(wParam, lParam);
    }

    // The posts of one slot since the last Take, oldest first.
    std::vector<uint32_t> Take(int32_t slotNumber)
    {
        std::lock_guard lock(_mutex);
        std::vector<uint32_t> taken;
        std::vector<std::pair<uint32_t, int32_t>> kept;
        for (const auto& post : _posts) {
            if (post.second == slotNumber)
                taken.push_back(post.first);
            else
                kept.push_back(post);
        }
        _posts = std::move(kept);
        return taken;
    }

private:
    std::mutex _mutex;
    std::vector<std::pair<uint32_t, int32_t>> _posts;
};
