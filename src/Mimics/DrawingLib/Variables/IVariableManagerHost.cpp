/*
 * Finds the variable manager by asking whether the application object also implements
 * IVariableManagerHost; a null Application gives null too.
 */
#include "Mimics/DrawingLib/Variables/IVariableManagerHost.h"

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"

namespace Drawing {

IVariableManager* IVariableManagerHost::FindApplicationVariableManager()
{
    auto* host = dynamic_cast<IVariableManagerHost*>(Application);
    return host != nullptr ? host->GetVariableManager() : nullptr;
}

} // namespace Drawing
