#pragma once

#include "frame/textpages/CLastAlarmXXXView.h"

// The text page of the channels without sensor failures. GUI thread.
class CReportNoSensorFailsView : public CLastAlarmXXXView {
public:
    static constexpr int32_t kListType = 25;
    static constexpr int32_t kTitleId = 10025;

    // services must outlive the view.
    CReportNoSensorFailsView(CZentavialDoc& document, const TextPageServices& services,
                             CChanLines::Settings lineSettings, QWidget* parent = nullptr);
};
