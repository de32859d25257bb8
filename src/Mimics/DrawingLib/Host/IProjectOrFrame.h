#pragma once

#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <vector>

namespace Drawing {

class Frame;
class IPlayWindow;
class Project;
class RootElement;

// What a root element is attached to: the player's project of a page or the
// frame that shows an inner page. It is the data provider of the tree's
// bindings. GUI thread only.
class IProjectOrFrame : public IDataProvider {
public:
    // Null while nothing is loaded.
    virtual RootElement* GetRootElement() = 0;
    // Exactly one of the two answers is not null.
    virtual Frame* AsFrame() = 0;
    virtual Project* AsProject() = 0;
    // Points in root coordinates; no points redraws everything. Without a
    // window every window showing the page gets the request.
    virtual void InvalidatePolygon(const Vector* points, uint32_t count, float margin, IPlayWindow* window) = 0;
    virtual bool AreUserActionsLocked() = 0;
    virtual bool IsPlaying() = 0;
    virtual std::vector<IPlayWindow*> GetPlayWindows() = 0;
    virtual StringBuffer GetPath() = 0;
};

} // namespace Drawing
