#pragma once

#include "operator/OperatorStation.h"

namespace OperatorRun {

void SetStation(OperatorStation* station);
OperatorStation& Station();

} // namespace OperatorRun
