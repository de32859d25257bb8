#pragma once

namespace Drawing {

class DrawnTextRecord;

// An element that paints texts of its own making (a chart's legend and
// axes) and keeps the account of its last paint.
class IDrawnTextSource {
public:
    virtual const DrawnTextRecord& GetDrawnTextRecord() const = 0;

protected:
    ~IDrawnTextSource() = default;
};

} // namespace Drawing
