#pragma once

#include <cstdint>

// Which positions' answers are cut short on the way to the client, asked by
// the gRPC service as it sends each answer.
class ICutShortAnswers {
public:
    virtual ~ICutShortAnswers() = default;
    virtual bool IsCutShort(int32_t position) const = 0;
};
