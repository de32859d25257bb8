#pragma once

#include "MimicServer/CMimicObject.h"

#include <string>

// Carries a tool-tip text for the square near its primitive's corner; the
// view shows it. GUI thread.
class CMOToolTip : public CMimicObject {
public:
    // The square's offset from the corner and its side, in view pixels.
    static constexpr int32_t kOffset = 4;
    static constexpr int32_t kSide = 20;

    CMOToolTip();
    CMOToolTip(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    bool GetToolTip(MimicRect& rect, std::u16string& text) override;

private:
    std::u16string _text;
    MimicRect _rect;
};
