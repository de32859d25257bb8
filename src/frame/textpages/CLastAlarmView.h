#pragma once

#include "frame/textpages/CLastAlarmXXXView.h"

// The text page of the last alarms. GUI thread.
class CLastAlarmView : public CLastAlarmXXXView {
public:
    static constexpr int32_t kListType = 13;
    static constexpr int32_t kTitleId = 10022;

    // services must outlive the view.
    CLastAlarmView(CZentavialDoc& document, const TextPageServices& services, CChanLines::Settings lineSettings,
                   QWidget* parent = nullptr);
};
