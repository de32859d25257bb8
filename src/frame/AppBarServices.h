#pragma once

#include "frame/BarServices.h"

class CZentavialApp;

// The bars' services over the application object and its IO-server client.
// app must outlive what is returned.
BarServices MakeAppBarServices(CZentavialApp& app);
