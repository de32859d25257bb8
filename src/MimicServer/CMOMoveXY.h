#pragma once

#include "MimicServer/CMimicObject.h"

#include <cstdint>
#include <string>

class LxElement;

// Moves its DATA element inside its BOX by two channel values, or turns the
// whole primitive by the first, and can show a third value as text. Dynamic
// lines join the centres of DATA elements. GUI thread.
class CMOMoveXY : public CMimicObject {
public:
    static constexpr int32_t kRotate = 0x10;
    static constexpr int32_t kMoveX = 0x3;
    static constexpr int32_t kMoveY = 0xC;
    // Decimals of the Z text beyond this are not shown.
    static constexpr int32_t kMaxDecimals = 15;

    CMOMoveXY();
    CMOMoveXY(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);
    ~CMOMoveXY() override;

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    void CenterAt(const double* x, const double* y) override;

    double LastOffsetX() const { return _lastX; }
    double LastOffsetY() const { return _lastY; }
    // The room scaled by the value: 0 at the block's minimum, the room at
    // its maximum, mirrored for a reversed range.
    double Scale(const MimicRangeRecord& block, double value, double room) const;
    // "%d" of the whole part for 0 decimals or fewer, else fixed-point.
    static std::string FormatZ(double value, int32_t decimals);

private:
    void Rotate(double x);
    void Move(double x, double y, bool force, bool withTable);

    int32_t _mode = 0;
    // lead1 the channel, lead2 the shared own-range flag, first the high
    // end, second the low end.
    MimicRangeRecord _x;
    MimicRangeRecord _y;
    double _rotationSpan = 0;
    int32_t _ownRange = 0;
    double _pivotX = 0;
    double _pivotY = 0;
    std::u16string _pivotKind;
    double _angle = 0;
    std::u16string _pivotName;
    int32_t _zFlag = 0;
    int32_t _zChannel = 0;
    int32_t _zDecimals = 0;
    bool _ranged = false;
    double _lastX = 0;
    double _lastY = 0;
    double _startX = 0;
    double _startY = 0;
    bool _centred = false;
    LxElement* _zText = nullptr;
    int32_t _distance = 0;
};
