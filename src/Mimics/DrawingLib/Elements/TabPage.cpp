/*
 * Draws one page of a tab panel and takes its place from that panel: the rectangle, the clipping
 * and whether it is shown are asked of the panel at each call, not stored. Without a panel the
 * same methods fall back to fixed answers. Renaming the page replaces the text layout of its tab,
 * which the panel builds, and then raises the event on which the panel measures its header again.
 */
#include "Mimics/DrawingLib/Elements/TabPage.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/TabPanel.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"

namespace Drawing {

namespace {

constexpr char16_t kDefaultPageName[] = u"New Page";
constexpr Rect kFreePageRect{0.0f, 0.0f, 100.0f, 100.0f};

// A new page starts with the translated phrase, while PageNamePD keeps the plain one as its
// default, so the two differ wherever the dictionary changes the phrase.
StringBuffer TranslatedDefaultPageName()
{
    const StringBuffer text(kDefaultPageName);
    const PhraseHash phrase = HashTranslatablePhrase(text.View());
    return Dictionary::Instance().Translate(text, phrase.hash, false);
}

} // namespace

StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    TabPage::PageNamePD({.name = u"PageName", .category = u"COMMON"}, StringBuffer(kDefaultPageName),
                        MemberAccessors<TranslatableStringPDTraits, &TabPage::GetPageName, &TabPage::SetPageName>());
StaticValuePropertyDescriptor<ColorPDTraits>
    TabPage::ColorPD({.name = u"Color", .category = u"MISC"}, Color::Background,
                     MemberAccessors<ColorPDTraits, &TabPage::GetColor, &TabPage::SetColor>());

namespace {
// ClipToBoundsPD is absent because a page takes that setting from its panel, in GetClipToBounds.
PropertyDescriptor* const kTabPagePDs[] = {
    &ContainerElement::ChildrenPD,
    &ContainerElement::GridSpacingPD,
    &TabPage::PageNamePD,
    &TabPage::ColorPD,
    &ContainerElement::PermissionLevelRequestedPD,
    &ContainerElement::UserActionPasswordTimeoutPD,
};
} // namespace

const TypeDescriptor TabPage::StaticType(u"TabPage", u"TabPage", &RectangularElement::StaticType, &TabPage::Create,
                                         kTabPagePDs);

Object* TabPage::Create() { return CreateObject<TabPage>(); }

TabPage::TabPage()
    : _containerElement(this)
    , _pageName(TranslatedDefaultPageName())
    , _color(ColorPD.GetDefaultValue())
{}

TabPage::~TabPage()
{
    _tabLayout = nullptr;
    // Done in the destructor body, while the members and the TabPage part of the object still
    // exist for any call the removal makes back into them.
    _containerElement.RemoveAllChildren();
}

const TypeDescriptor* TabPage::GetType() const { return &StaticType; }

TabPanel* TabPage::GetPanel() const
{
    IContainer* container = GetContainer();
    // A container of another kind fails the cast and counts as no panel.
    return container != nullptr ? dynamic_cast<TabPanel*>(container->GetElement()) : nullptr;
}

bool TabPage::IsShown() const
{
    const TabPanel* panel = GetPanel();
    return panel != nullptr && panel->GetSelectedPage() == this;
}

Rect TabPage::GetRect() const
{
    const TabPanel* panel = GetPanel();
    return panel != nullptr ? panel->GetPageRect() : kFreePageRect;
}

Matrix TabPage::GetChildTransform() const { return Matrix::Identity(); }

bool TabPage::GetClipToBounds() const
{
    const TabPanel* panel = GetPanel();
    // TabPanel::GetClipToBounds answers false for the panel itself, so the stored setting is read
    // from the panel's container element instead.
    return panel != nullptr && static_cast<const IContainer*>(panel)->GetContainerElement().GetClipToBounds();
}

Rect TabPage::GetClipRect() const { return GetRect(); }

ValuePropertyDescriptor* TabPage::GetFillColorPD() { return &ColorPD; }

StringBuffer TabPage::GetCaption() const
{
    const PhraseHash phrase = HashTranslatablePhrase(_pageName.View());
    if (!phrase.translatable)
        return _pageName;
    return Dictionary::Instance().Translate(_pageName, phrase.hash, IsPlaying());
}

void TabPage::Draw(IRenderer& renderer, const DrawContext& context)
{
    // The rectangle starts at (0, 0) inside a panel; the panel's child transform moves it into
    // place.
    const Rect rect = GetRect();
    const auto corners = rect.GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    uint32_t fillArgb = 0;
    uint32_t patternArgb = 0;
    if (GetEffectiveFillColor(context, _color, false, Color(), fillArgb, patternArgb))
        renderer.FillRectangle(fillArgb, LightingStyle::None, 0, FillPattern::Solid, patternArgb, rect, 0.0f);
    if (context.designView)
        renderer.DrawRectangle(LookUpArgb(context, Color::Grid, context.dimmed), LineStyle::Flat, 1.0f, rect, 0.0f);
}

void TabPage::DrawLockOverlay(IRenderer&, const DrawContext&) {}

void TabPage::Invalidate()
{
    if (TabPanel* panel = GetPanel()) {
        const auto corners = panel->GetPageRect().GetCorners();
        InvalidatePolygon(0.0f, corners.data(), 4);
        // The header is measured before the panel is invalidated, because the panel invalidates
        // the header rectangle this call computes.
        panel->UpdateHeader();
        panel->Invalidate();
    }
    InvalidateChildren();
}

void TabPage::SetPageName(const StringBuffer& text)
{
    const PropertyChange change = PropertyChange::ValueChange(&PageNamePD);
    RaisePropertyChangingEvent(change);
    const PhraseHash phrase = HashTranslatablePhrase(text.View());
    // Equal text is not stored again, but a translatable phrase still goes on below, since its
    // translation can differ from the one in the tab.
    if (!(text == _pageName)) {
        OnPropertyChanging(&PageNamePD, InvalidationMode::Element);
        _pageName = text;
        OnPropertyChanged(&PageNamePD, InvalidationMode::Element);
    } else if (!phrase.translatable) {
        return;
    }
    if (TabPanel* panel = GetPanel()) {
        if (phrase.translatable) {
            const StringBuffer translated = Dictionary::Instance().Translate(text, phrase.hash, IsPlaying());
            // The layout holds the translated text, so comparing with it avoids building an
            // identical layout.
            if (!_tabLayout || !(_tabLayout->GetText() == translated)) {
                _tabLayout = panel->CreateTabLayout(translated);
                panel->Invalidate();
            }
        } else {
            _tabLayout = panel->CreateTabLayout(text);
            panel->Invalidate();
        }
    }
    // Raised after the layout is replaced: the panel's handler runs UpdateHeader, which measures
    // that layout.
    RaisePropertyChangedEvent(change);
}

void TabPage::SetColor(Color color) { SetNotified(_color, color, &ColorPD, InvalidationMode::Element); }

} // namespace Drawing
