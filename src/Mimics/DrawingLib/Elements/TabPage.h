#pragma once

#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

namespace Drawing {

class TabPanel;

// One page of a TabPanel: a container of ordinary elements whose rectangle
// and origin the panel gives. Only the panel's selected page is shown, hit
// and visited. Keeps the laid-out caption of its tab, made by the panel.
// GUI thread only.
class TabPage : public RectangularElement, public IContainer {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> PageNamePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ColorPD;

    static Object* Create();

    TabPage();
    ~TabPage() override;
    TabPage(const TabPage&) = delete;
    TabPage& operator=(const TabPage&) = delete;

    const TypeDescriptor* GetType() const override;

    void Draw(IRenderer& renderer, const DrawContext& context) override;
    // A page carries no overlay of its own.
    void DrawLockOverlay(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    IContainer* AsContainer() override { return this; }
    // Only the selected page of the panel holding it.
    bool IsShown() const override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    // The panel's page rectangle; (0, 0, 100, 100) outside a panel.
    Rect GetRect() const override;

    ContainerElement& GetContainerElement() override { return _containerElement; }
    Element* GetElement() override { return this; }
    // The panel places the page.
    Matrix GetChildTransform() const override;
    // The panel's "ClipToBounds"; false outside a panel.
    bool GetClipToBounds() const override;
    Rect GetClipRect() const override;

    // The panel holding the page, or null.
    TabPanel* GetPanel() const;
    // PageName as shown: translated when it is a phrase worth translating.
    StringBuffer GetCaption() const;
    ITextLayout* GetTabLayout() const noexcept { return _tabLayout.Get(); }
    void SetTabLayout(ObjectRef<ITextLayout> layout) { _tabLayout = std::move(layout); }

    StringBuffer GetPageName() const { return _pageName; }
    void SetPageName(const StringBuffer& text);
    Color GetColor() const noexcept { return _color; }
    void SetColor(Color color);

private:
    ContainerElement _containerElement;
    StringBuffer _pageName;
    Color _color;
    ObjectRef<ITextLayout> _tabLayout;
};

} // namespace Drawing
