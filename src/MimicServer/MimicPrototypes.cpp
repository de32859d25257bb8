/*
 * Defines one file-local instance for each mimic object class, 22 in all, as many as kCodes has
 * entries. They live for the whole run, are constructed in the order written here and destroyed in
 * reverse. Their names cannot be reached from other source files, so what they contribute has to
 * come from their own constructors and destructors.
 */
#include "MimicServer/MimicPrototypes.h"

#include "MimicServer/CMOAlarmArea.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMOColorChange.h"
#include "MimicServer/CMODynamicLine.h"
#include "MimicServer/CMOMoveXY.h"
#include "MimicServer/CMOPushButton.h"
#include "MimicServer/CMORotScale.h"
#include "MimicServer/CMOSlider.h"
#include "MimicServer/CMOSystemBorder.h"
#include "MimicServer/CMOTankTableGrid.h"
#include "MimicServer/CMOTimeDate.h"
#include "MimicServer/CMOToolTip.h"
#include "MimicServer/CMOTrendArea.h"
#include "MimicServer/CMOXYPlot.h"
#include "MimicServer/CMimicObject.h"

namespace {

// One prototype per code.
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
CMORotScale s_rotScale;
CMOSystemBorder s_systemBorder;
CMOTankTableGrid s_tankTableGrid;
CMOTimeDate s_timeDate;
CMOToolTip s_toolTip;
CMOTrendArea s_trendArea;
CMOVerticalSlider s_verticalSlider;
CMOXYPlot s_xyPlot;
CMOZoneInfo s_zoneInfo;

} // namespace
