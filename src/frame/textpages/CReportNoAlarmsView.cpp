/*
 * Gives the shared base page its fixed list type, codes, title and one-year time range; this class
 * adds no behaviour of its own.
 */
#include "frame/textpages/CReportNoAlarmsView.h"

#include <utility>

CReportNoAlarmsView::CReportNoAlarmsView(CZentavialDoc& document, const TextPageServices& services,
                                         CChanLines::Settings lineSettings, QWidget* parent)
    : CLastAlarmXXXView(
        document, services, std::move(lineSettings),
        PageCodes{kListType, {22, 23, 24}, false, kTitleId, u"Report No Alarms Page", TimeRange::OneYear}, parent)
{}
