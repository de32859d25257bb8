#include "frame/textpages/CLastSensorFailView.h"

#include <utility>

CLastSensorFailView::CLastSensorFailView(CZentavialDoc& document, const TextPageServices& services,
                                         CChanLines::Settings lineSettings, QWidget* parent)
    : CLastAlarmXXXView(
        document, services, std::move(lineSettings),
        PageCodes{kListType, {18, 19, 20}, true, kTitleId, u"Last SensorFails Page", TimeRange::OneMonth}, parent)
{}
