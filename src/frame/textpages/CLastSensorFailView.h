#pragma once

#include "frame/textpages/CLastAlarmXXXView.h"

// The text page of the last sensor failures. GUI thread.
class CLastSensorFailView : public CLastAlarmXXXView {
public:
    static constexpr int32_t kListType = 17;
    static constexpr int32_t kTitleId = 10023;

    // services must outlive the view.
    CLastSensorFailView(CZentavialDoc& document, const TextPageServices& services, CChanLines::Settings lineSettings,
                        QWidget* parent = nullptr);
};
