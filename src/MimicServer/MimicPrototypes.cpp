#include "MimicServer/MimicPrototypes.h"

#include "MimicServer/CMOAlarmArea.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMOColorChange.h"
#include "MimicServer/CMODynamicLine.h"
#include "MimicServer/CMOMoveXY.h"
#include "MimicServer/CMOPushButton.h"
#include "MimicServer/CMOSlider.h"
#include "MimicServer/CMOTrendArea.h"
#include "MimicServer/CMOXYPlot.h"
#include "MimicServer/CMimicObject.h"

namespace {

// Until a code's own class lands, its prototype makes the base object, which
// shows a clock in an element named "text".
CMOAlarmArea s_alarmArea;
CMOArcs s_arcs;
CMOBarGraph s_barGraph;
CMOColorChange s_colorChange;
CMODial s_dial;
CMODigitalSwap s_digitalSwap;
CMODynamicLine s_dynamicLine;
CMODynamicText s_dynamicText;
CMOHorizontalSlider s_horizontalSlider;
CMOKnob s_knob;
CMOMoveXY s_moveXY;
CMOProcesValue s_processValue;
CMOPushButton s_pushButton;
CMimicObject s_rotScale{u"RS"};
CMimicObject s_systemBorder{u"SB"};
CMimicObject s_tankTableGrid{u"TK"};
CMimicObject s_timeDate{u"TD"};
CMimicObject s_toolTip{u"TT"};
CMOTrendArea s_trendArea;
CMOVerticalSlider s_verticalSlider;
CMOXYPlot s_xyPlot;
CMOZoneInfo s_zoneInfo;

} // namespace
