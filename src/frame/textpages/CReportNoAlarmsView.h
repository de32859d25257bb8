#pragma once

#include "frame/textpages/CLastAlarmXXXView.h"

// The text page of the channels without alarms. GUI thread.
class CReportNoAlarmsView : public CLastAlarmXXXView {
public:
    static constexpr int32_t kListType = 21;
    static constexpr int32_t kTitleId = 10024;

    // services must outlive the view.
    CReportNoAlarmsView(CZentavialDoc& document, const TextPageServices& services, CChanLines::Settings lineSettings,
                        QWidget* parent = nullptr);
};
