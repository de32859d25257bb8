/*
 * Hands the shared base page list type 25 with its own codes, title id and one-year range; the
 * base does everything else.
 */
#include "frame/textpages/CReportNoSensorFailsView.h"

#include <utility>

CReportNoSensorFailsView::CReportNoSensorFailsView(CZentavialDoc& document, const TextPageServices& services,
                                                   CChanLines::Settings lineSettings, QWidget* parent)
    : CLastAlarmXXXView(
        document, services, std::move(lineSettings),
        PageCodes{kListType, {26, 27, 28}, false, kTitleId, u"Report No SensorFails Page", TimeRange::OneYear}, parent)
{}
