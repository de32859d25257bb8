/*
 * Sets up the shared list page with the last alarms' list type, request types, title and a
 * starting range of one month.
 */
#include "frame/textpages/CLastAlarmView.h"

#include <utility>

CLastAlarmView::CLastAlarmView(CZentavialDoc& document, const TextPageServices& services,
                               CChanLines::Settings lineSettings, QWidget* parent)
    : CLastAlarmXXXView(document, services, std::move(lineSettings),
                        PageCodes{kListType, {14, 15, 16}, true, kTitleId, u"Last Alarms Page", TimeRange::OneMonth},
                        parent)
{}
