/*
 * Finds the colour table that applies to an element when no DrawContext is at hand, and uses it to
 * decide whether a changed shape is visible enough to need a redraw. FindColorTableForInvalidate
 * tries its sources in a fixed order and ends with a built-in table, so its callers need no null
 * check. GetIntensity3DEffect stands apart: it serves drawing and reads the context's own table.
 */
#include "Mimics/DrawingLib/Elements/ShapeColors.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProject.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <vector>

namespace Drawing {

using ElementHelpers::SelectedTheme;

namespace {

// Only for an engine without a host, where nothing is shown anyway.
const ColorTable& PredefinedColorTable()
{
    // Built on the first call and held by the static reference, so the table returned outlives its
    // callers' use.
    static const ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    return *table;
}

} // namespace

const ColorTable& FindColorTableForInvalidate(const Element& element)
{
    // The first play window's project resolves the page's own table or the
    // host's; a frame's inner page thereby takes the outer page's colours.
    if (IProjectOrFrame* projectOrFrame = element.TryGetProjectOrFrame()) {
        const std::vector<IPlayWindow*> windows = projectOrFrame->GetPlayWindows();
        if (!windows.empty() && windows.front() != nullptr) {
            if (auto* project = dynamic_cast<IProject*>(windows.front()->GetProject())) {
                if (ColorTable* table = project->GetColorTable())
                    return *table;
            }
        }
    }
    const Element* e = &element;
    // Climbs to the root element, or to the outermost element when the chain of containers ends
    // before one.
    while (e->AsRootElement() == nullptr && e->GetContainer() != nullptr)
        e = e->GetContainer()->GetElement();
    if (const auto* page = dynamic_cast<const ProjectRootElement*>(e)) {
        SharedColorTableFile* file = page->GetSharedColorTableFile();
        if (file != nullptr && file->GetColorTable() != nullptr)
            return *file->GetColorTable();
    }
    if (Application != nullptr) {
        if (ColorTable* table = Application->GetColorTable())
            return *table;
    }
    return PredefinedColorTable();
}

uint32_t LookUpArgbForInvalidate(const Element& element, Color color)
{
    return FindColorTableForInvalidate(element).GetArgb(color, SelectedTheme());
}

bool NeedsShapeRedraw(const Element& element, Color lineColor, float lineWidth, Color fillColor)
{
    // An element that no play window shows returns here, before any colour is looked up.
    IProjectOrFrame* projectOrFrame = element.TryGetProjectOrFrame();
    if (projectOrFrame == nullptr || projectOrFrame->GetPlayWindows().empty())
        return false;
    // A width of zero hides the outline whatever its colour. Only the alpha byte counts:
    // 0x00FFFFFF is transparent, 0x01000000 is not.
    const bool outlineVisible = lineWidth > 0.0f && !IsTransparentArgb(LookUpArgbForInvalidate(element, lineColor));
    const bool fillVisible = !IsTransparentArgb(LookUpArgbForInvalidate(element, fillColor));
    // A flashing element asks for a redraw even when its own fill and outline are both
    // transparent.
    return element.GetFlash() || fillVisible || outlineVisible;
}

uint8_t GetIntensity3DEffect(const DrawContext& context)
{
    // Without a table the strength is 0.
    if (context.colorTable == nullptr)
        return 0;
    return static_cast<uint8_t>(context.colorTable->GetLuminance(Color::Intensity3DEffect, SelectedTheme()));
}

} // namespace Drawing
