#pragma once

#include <cstdint>

// What a block read of the IO servers came to: failed, or how many records
// the server answered of those asked. The caller's records are written only
// when the answer is whole: a failed or short answer leaves them as they
// were, since a short answer's records cannot be told apart by channel.
class [[nodiscard]] BlockRead {
public:
    static constexpr BlockRead Refused(int32_t asked) { return BlockRead(asked, -1); }
    static constexpr BlockRead Answered(int32_t asked, int32_t came)
    {
        return BlockRead(asked, came < 0 ? 0 : came > asked ? asked : came);
    }

    // Every record asked for came, and the caller's records hold them.
    constexpr bool IsWhole() const { return _came == _asked; }
    constexpr bool IsFailed() const { return _came < 0; }
    // How many records the server answered; 0 when the read failed.
    constexpr int32_t Came() const { return _came < 0 ? 0 : _came; }

private:
    constexpr BlockRead(int32_t asked, int32_t came)
        : _asked(asked < 0 ? 0 : asked)
        , _came(came)
    {}

    int32_t _asked;
    int32_t _came;
};
