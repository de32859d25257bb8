#pragma once

#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/RotatableRectangularElement.h"
#include "Mimics/DrawingLib/Graphics/ShadowStyle.h"
#include "Mimics/DrawingLib/Host/IFileWatchHandle.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Drawing {

class FrameBinding;
class ValuePropertyDescriptor;

// Shows a separate page file, its inner page, scaled into its rectangle, and
// is the project of that page: the inner root is attached to the frame, the
// inner bindings register with it (frame bindings become the frame's exported
// properties, the others go on to the frame's own data provider), and redraw
// requests, play state, play windows and pointer input pass through it.
// GUI thread only, the file-change callback included.
class Frame : public RotatableRectangularElement, public IProjectOrFrame {
public:
    static const TypeDescriptor StaticType; // "FrameBase"
    static StaticValuePropertyDescriptor<ColorPDTraits> ShadowColorPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> ShadowRadiusPD;
    static StaticValuePropertyDescriptor<ShadowStylePDTraits> ShadowStylePD;

    ~Frame() override;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    const TypeDescriptor* GetType() const override;

    // Loads path unless it is the one loaded; watches an absolute path.
    void ReloadFromPath(const StringBuffer& path);
    // Answers whether the file was read.
    bool LoadInnerMimic();
    void UnloadInnerMimic();
    // Handed to the inner root on the next load.
    void SetLoadContext(const StringBuffer& translationTablePath) { _translationTablePath = translationTablePath; }
    // Inner-page coordinates into the frame element's own coordinates.
    Matrix GetInnerTransform() const;
    const StringBuffer& GetFramePath() const noexcept { return _path; }
    FrameRootElement* GetInnerRootElement() const noexcept { return _innerRootElement.Get(); }
    bool IsRecursive() const noexcept { return _recursive; }
    uint32_t GetErrorLine() const noexcept { return _errorLine; }
    void SetErrorLine(uint32_t line) noexcept { _errorLine = line; }
    const std::vector<std::unique_ptr<ValuePropertyDescriptor>>& GetExportedPDs() const noexcept
    {
        return _exportedPDs;
    }
    // The frame's exported descriptor named as pd, else pd.
    ValuePropertyDescriptor* ResolveExportedPD(ValuePropertyDescriptor* pd) override;

    // IDataProvider and IProjectOrFrame.
    void RegisterBinding(Binding* binding) override;
    void UnregisterBinding(Binding* binding) override;
    bool AnyBindingRegistered() const override;
    const void* GetBeforeWriteToBindingsEventSource() const override { return AsEventSource(); }
    const void* GetAfterWriteToBindingsEventSource() const override { return AsEventSource(); }
    RootElement* GetRootElement() override;
    Frame* AsFrame() override { return this; }
    Project* AsProject() override { return nullptr; }
    using Element::InvalidatePolygon;
    void InvalidatePolygon(const Vector* points, uint32_t count, float margin, IPlayWindow* window) override;
    bool AreUserActionsLocked() override { return Element::AreUserActionsLocked(); }
    bool IsPlaying() override { return Element::IsPlaying(); }
    std::vector<IPlayWindow*> GetPlayWindows() override { return _pws; }
    StringBuffer GetPath() override { return _path; }

    // Element.
    void OnAttributesRead(AttributeList& attributes) override;
    bool TakesAttributeList() const override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void OnAddedToPlayWindow(IPlayWindow* window) override;
    void OnRemovingFromPlayWindow(IPlayWindow* window) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnMouseMove(IPlayWindow* window, bool playMode, float x, float y) override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    bool OnMouseWheel(IPlayWindow* window, bool playMode, float x, float y, int32_t wheelDelta) override;
    void OnGesture(IPlayWindow* window, bool playMode, uint32_t gestureFlags, float x, float y,
                   Element*& capturingElementOut) override;
    void OnLanguageChanged() override;
    void StartPlaying() override;
    void StopPlaying() override;
    void SetUserActionsLocked(bool locked) override;
    void OnShownChanged() override;

    Color GetShadowColor() const noexcept { return _shadowColor; }
    void SetShadowColor(Color color);
    float GetShadowRadius() const noexcept { return _shadowRadius; }
    void SetShadowRadius(float radius);
    ShadowStyle GetShadowStyle() const noexcept { return _shadowStyle; }
    void SetShadowStyle(ShadowStyle style);
    bool GetKeepHorizontal() const noexcept { return _keepHorizontal; }
    void SetKeepHorizontal(bool keepHorizontal);

    // The path whose "Setup\...\" part before "Mimics\" becomes "Template";
    // the path itself when it has no such parts.
    static StringBuffer GetTemplatePath(const StringBuffer& path);

protected:
    Frame();

    // The inner root can be drawn and mapped: it has a width and a height.
    bool HasMappableInnerRoot() const;
    // After every load and unload of the inner page.
    virtual void OnInnerRootReplaced();

private:
    class XmlFrameReader;

    static std::vector<PropertyDescriptor*> GetExportedPDList(Object* object);
    static void OnWatchedFileChanged(void* context);
    static void OnBeforeWrite(void* context);
    static void OnAfterWrite(void* context);

    const void* AsEventSource() const { return static_cast<const Element*>(this); }
    void RegisterFrameBinding(FrameBinding* binding);
    void UnregisterFrameBinding(FrameBinding* binding);
    bool ReadInnerPage(const StringBuffer& file);
    void DrawLoadFailure(IRenderer& renderer, const DrawContext& context, uint32_t shadowArgb);

    StringBuffer _path;
    ObjectRef<FrameRootElement> _innerRootElement;
    std::vector<std::unique_ptr<ValuePropertyDescriptor>> _exportedPDs;
    std::vector<Binding*> _nonFrameBindings;
    std::unique_ptr<IFileWatchHandle> _fileWatch;
    StringBuffer _translationTablePath;
    bool _keepHorizontal;
    bool _recursive;
    std::vector<IPlayWindow*> _pws;
    float _shadowRadius;
    Color _shadowColor;
    ShadowStyle _shadowStyle;
    uint32_t _errorLine;
    EventConnection _beforeWriteConnection;
    EventConnection _afterWriteConnection;

    friend class FrameElement;
};

} // namespace Drawing
