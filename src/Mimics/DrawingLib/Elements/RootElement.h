#pragma once

#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/SizableRectangularElement.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"

#include <cstdint>

namespace Drawing {

class IProjectOrFrame;

// The top of a page's element tree, filled by the page reader and linked to
// the project or frame that shows the page. Never in a container. Relays the
// host's flash ticks to the tree and shows a failed load inside the page.
class RootElement : public SizableRectangularElement, public IContainer {
public:
    static const TypeDescriptor StaticType;
    static PathPropertyDescriptor TranslationTableFilePD;
    static PathPropertyDescriptor OnScreenNumpadFramePathPD;
    static PathPropertyDescriptor OnScreenKeyboardFramePathPD;
    static StaticValuePropertyDescriptor<StringPDTraits> VemxGraphVersionPD;
    // Accepted from files and dropped: a root has no position.
    static StaticValuePropertyDescriptor<CoordPDTraits> XPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> YPD;

    // Must be detached first.
    ~RootElement() override;

    const TypeDescriptor* GetType() const override;
    bool IsIgnoredChildElement(const char16_t* nameBegin, const char16_t* nameEnd) const override;

    // Only the load-error text; the play window draws the children.
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    // The project or frame redraws the page itself.
    void Invalidate() override;
    RootElement* AsRootElement() override;
    IContainer* AsContainer() override;
    void OnGeometryChanging() override;
    void OnGeometryChanged() override;

    ContainerElement& GetContainerElement() override { return _containerElement; }
    Element* GetElement() override { return this; }
    // With CoordSysPlacement Center children are measured from the centre.
    Matrix GetChildTransform() const override;
    bool GetClipToBounds() const override;
    Rect GetClipRect() const override;

    IProjectOrFrame* GetProjectOrFrame() const noexcept { return _projectOrFrame; }
    // Starts the tree when the project or frame plays, adds it to its play
    // windows and attaches the bindings to it; detach undoes this in reverse.
    void AttachProjectOrFrame(IProjectOrFrame* projectOrFrame);
    void DetachProjectOrFrame(IProjectOrFrame* projectOrFrame);

    // The line at which the page reader stopped; 0 after a complete load.
    void SetLoadErrorLine(uint32_t line) noexcept { _loadErrorLine = line; }
    uint32_t GetLoadErrorLine() const noexcept { return _loadErrorLine; }

    const StringBuffer& GetTranslationTableFile() const noexcept { return _translationTableFile; }
    void SetTranslationTableFile(const StringBuffer& path);
    const StringBuffer& GetOnScreenNumpadFramePath() const noexcept { return _onScreenNumpadFramePath; }
    void SetOnScreenNumpadFramePath(const StringBuffer& path);
    const StringBuffer& GetOnScreenKeyboardFramePath() const noexcept { return _onScreenKeyboardFramePath; }
    void SetOnScreenKeyboardFramePath(const StringBuffer& path);
    const StringBuffer& GetVemxGraphVersion() const noexcept { return _graphVersion; }
    void SetVemxGraphVersion(const StringBuffer& version);

protected:
    // Only the project and the frame create roots, through the two subclasses.
    RootElement();

private:
    static void OnFlashEvent(void* context, int32_t argument);

    IProjectOrFrame* _projectOrFrame;
    ContainerElement _containerElement;
    StringBuffer _translationTableFile;
    StringBuffer _onScreenNumpadFramePath;
    StringBuffer _onScreenKeyboardFramePath;
    StringBuffer _graphVersion;
    uint32_t _loadErrorLine;
    EventConnection _flashConnection; // the host's flash ticks
};

} // namespace Drawing
