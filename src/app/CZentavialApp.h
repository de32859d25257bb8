#pragma once

#include "app/DrawingHost.h"
#include "app/HostAccessors.h"

// The application object: owns the shell's services and is the page
// engine's host. GUI thread, except the bulk readers.
class CZentavialApp : public DrawingHost, public HostAccessors {
public:
    CZentavialApp();
    ~CZentavialApp() override;

    Drawing::ILoginSession* GetLoginSession() override;
};
