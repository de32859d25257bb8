#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicObject.h"

#include <cstdint>

// Shows the date or the time in the station's format through its first
// element's "VAL". GUI thread.
class CMOTimeDate : public CMimicObject {
public:
    static constexpr std::size_t kMaxText = 255;

    CMOTimeDate();
    CMOTimeDate(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;

private:
    int32_t _formatKind = 0;
    int32_t _formatOption = 0;
    CMOClientEditorInterface _facade;
};
