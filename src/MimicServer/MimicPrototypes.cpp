#include "MimicServer/MimicPrototypes.h"

#include "MimicServer/CMimicObject.h"

namespace {

// Until a code's own class lands, its prototype makes the base object, which
// shows a clock in an element named "text".
CMimicObject s_alarmArea{u"AA"};
CMimicObject s_arcs{u"AR"};
CMimicObject s_barGraph{u"BG"};
CMimicObject s_colorChange{u"CC"};
CMimicObject s_dial{u"DA"};
CMimicObject s_digitalSwap{u"DS"};
CMimicObject s_dynamicLine{u"DL"};
CMimicObject s_dynamicText{u"DT"};
CMimicObject s_horizontalSlider{u"HS"};
CMimicObject s_knob{u"KN"};
CMimicObject s_moveXY{u"MV"};
CMimicObject s_processValue{u"PV"};
CMimicObject s_pushButton{u"PB"};
CMimicObject s_rotScale{u"RS"};
CMimicObject s_systemBorder{u"SB"};
CMimicObject s_tankTableGrid{u"TK"};
CMimicObject s_timeDate{u"TD"};
CMimicObject s_toolTip{u"TT"};
CMimicObject s_trendArea{u"TA"};
CMimicObject s_verticalSlider{u"VS"};
CMimicObject s_xyPlot{u"XY"};
CMimicObject s_zoneInfo{u"ZI"};

} // namespace
