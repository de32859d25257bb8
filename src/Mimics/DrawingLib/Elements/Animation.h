#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Drawing {

class MovableSizableRectangularElement;
class ValuePropertyDescriptor;

// Moves numeric properties of elements linearly from start to end values
// over a fixed time. Its owner starts it at the host's current time and
// updates it on each animation tick while it is running. Times in ms.
class Animation {
public:
    enum class State : int32_t {
        AddingValues = 0,
        Running = 1,
        Finished = 2,
    };

    explicit Animation(int32_t durationMs);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    // Writes nothing: the properties stay where the last update put them.
    ~Animation();

    // Slides and resizes a movable, sizable rectangular element: X, Y,
    // Width and Height, in that order.
    static std::unique_ptr<Animation> Create(const Rect& from, const Rect& to, int32_t durationMs,
                                             MovableSizableRectangularElement* element);

    // Only while adding values; pd must be a Coord or Float descriptor.
    void AddValue(Object* object, ValuePropertyDescriptor* pd, float startValue, float endValue);
    void Start(uint64_t nowMs);
    // Re-targets the rectangle values; the elapsed fraction is kept.
    void SetValues(const Rect& from, const Rect& to);
    // Writes the values for that time; the one that reaches the end finishes.
    void Update(uint64_t nowMs);

    State GetState() const noexcept { return _state; }

private:
    struct AnimatedValue {
        ObjectRef<Object> object;
        ValuePropertyDescriptor* pd;
        float startValue;
        float endValue;
    };

    uint64_t _startTimeMs;
    uint64_t _durationMs;
    State _state;
    std::vector<AnimatedValue> _values;
    // Keeps SetValues from changing targets while Update writes them.
    std::mutex _valuesLock;
};

} // namespace Drawing
