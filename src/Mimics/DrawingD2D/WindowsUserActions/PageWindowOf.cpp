/*
 * Finds out at run time whether a play window can also show pages; a null window gives null.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/PageWindowOf.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"

namespace Drawing::Windows {

IEditorZentavialPlayWindow* PageWindowOf(IPlayWindow* window) noexcept
{
    return dynamic_cast<IEditorZentavialPlayWindow*>(window);
}

} // namespace Drawing::Windows
