/*
 * Keeps the windows as plain pointers it does not own, in a vector searched linearly by address.
 */
#include "Mimics/DrawingLib/Host/PlayWindowList.h"

#include "Mimics/DrawingLib/Elements/Element.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>

namespace Drawing {

void PlayWindowList::Add(IPlayWindow* window, Element* root)
{
    const auto it = std::find(_windows.begin(), _windows.end(), window);
    DRAWING_CHECK_OR_RETURN(it == _windows.end());
    // Listed before the root is told, so the root's handlers already find the window through
    // Contains.
    _windows.push_back(window);
    if (root != nullptr)
        root->OnAddedToPlayWindow(window);
}

void PlayWindowList::Remove(IPlayWindow* window, Element* root)
{
    const auto it = std::find(_windows.begin(), _windows.end(), window);
    DRAWING_CHECK_OR_RETURN(it != _windows.end());
    // The window is still listed while the root is told, so handlers can still find it.
    if (root != nullptr)
        root->OnRemovingFromPlayWindow(window);
    // The root's handlers may have changed the list.
    _windows.erase(std::find(_windows.begin(), _windows.end(), window));
}

bool PlayWindowList::Contains(IPlayWindow* window) const
{
    return std::find(_windows.begin(), _windows.end(), window) != _windows.end();
}

} // namespace Drawing
