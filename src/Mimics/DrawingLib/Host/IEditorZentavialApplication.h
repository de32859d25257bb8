#pragma once

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"

namespace Drawing {

class ILoginSession;

// The host's extension reached by a dynamic cast of Drawing::Application.
// GUI thread only.
class IEditorZentavialApplication : public IDrawingApplication {
public:
    // Null while the host keeps no session; no reference is passed.
    virtual ILoginSession* GetLoginSession() = 0;
};

} // namespace Drawing
