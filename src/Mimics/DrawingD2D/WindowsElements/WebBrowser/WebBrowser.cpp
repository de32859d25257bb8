/*
 * Keeps one browser site per play window in step with a page element. Adding a window makes its
 * site and gives it the address, input state, visibility and colours of the moment; later changes
 * of play, geometry, address, theme or visibility go through the site map to every site. The
 * visibility test and the watches that trigger it climb the same chain of holders, across
 * containers and frames. Those watches and the theme watch belong to the element, not to a window,
 * and last until the last site is gone.
 */
#include "Mimics/DrawingD2D/WindowsElements/WebBrowser/WebBrowser.h"

#include "Mimics/DrawingD2D/D2DWindow.h"
#include "Mimics/DrawingD2D/WindowsElements/WebBrowser/WebBrowserOleSite.h"
#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Elements/Frame.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Events/SelectedThemeChangedEvent.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IZoomable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyChange.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <QCoreApplication>
#include <QWidget>

#include <array>
#include <cmath>

namespace Drawing::Windows {

namespace {

// The browser engine shares its graphics contexts with the application's,
// which must be asked for before the application object exists.
const bool kShareGraphicsContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

constexpr char16_t kDefaultAddress[] = u"https://duckduckgo.com/";

// The element e sits in: its container, or the frame showing the inner page
// whose root e is; null at the top.
Element* HolderOf(const Element& e)
{
    // A root is asked for first, because the way up from an inner page leads through the frame
    // showing it and not through a container.
    if (const RootElement* root = e.AsRootElement()) {
        IProjectOrFrame* projectOrFrame = root->GetProjectOrFrame();
        return projectOrFrame != nullptr ? projectOrFrame->AsFrame() : nullptr;
    }
    IContainer* container = e.GetContainer();
    return container != nullptr ? container->GetElement() : nullptr;
}

} // namespace

StaticValuePropertyDescriptor<StringPDTraits>
    WebBrowser::AddressPD({.name = u"Address", .description = nullptr, .category = u"COMMON"},
                          StringBuffer(kDefaultAddress),
                          MemberAccessors<StringPDTraits, &WebBrowser::GetAddress, &WebBrowser::SetAddress>());

namespace {
PropertyDescriptor* const kWebBrowserPDs[] = {&WebBrowser::AddressPD};
} // namespace

const TypeDescriptor WebBrowser::StaticType(u"WebBrowser", u"Web Browser",
                                            &MovableSizableRectangularElement::StaticType, &WebBrowser::Create,
                                            kWebBrowserPDs);

Object* WebBrowser::Create() { return CreateObject<WebBrowser>(); }

void WebBrowser::SetDiagnosticLog(std::function<void(const std::string&)> log)
{
    OleSite::SetDiagnosticLog(std::move(log));
}

// The start value is taken from the descriptor, so a new element holds exactly the property's
// default.
WebBrowser::WebBrowser()
    : _address(AddressPD.GetDefaultValue())
{}

WebBrowser::~WebBrowser() = default;

const TypeDescriptor* WebBrowser::GetType() const { return &StaticType; }

void WebBrowser::OnAddedToPlayWindow(IPlayWindow* window)
{
    MovableSizableRectangularElement::OnAddedToPlayWindow(window);
    // The view is a child widget of the play window, placed by its zoom.
    auto* drawingWindow = dynamic_cast<D2DWindow*>(window);
    auto* zoomable = dynamic_cast<IZoomable*>(window);
    QWidget* parent = drawingWindow != nullptr ? drawingWindow->GetHwnd() : nullptr;
    // Both checks come before anything is made or stored. A window without a widget or a zoom gets
    // no site, and a window added twice keeps the one it has.
    DRAWING_CHECK_OR_RETURN(parent != nullptr && zoomable != nullptr);
    DRAWING_CHECK_OR_RETURN(_oleSites.find(window) == _oleSites.end());
    auto site = std::make_unique<OleSite>(this, zoomable, parent);
    // The window may come while the page already plays or the element is hidden, and no later
    // event would tell the new site so; it is therefore given the present state here.
    site->Navigate(_address);
    site->SetEnabled(IsPagePlaying());
    site->SetVisible(AreViewsShown());
    _oleSites.emplace(window, std::move(site));
    // Built anew with each window, so the watches follow the holders as they are now. The theme
    // watch below is connected once and serves all sites.
    WatchVisibleAbove();
    if (!_themeWatch.IsConnected() && Application != nullptr)
        _themeWatch = ConnectEventHandler<SelectedThemeChangedEvent>(Application->GetSelectedThemeChangedEventSource(),
                                                                     &WebBrowser::OnSelectedThemeChanged, this);
    ShowViewsInPageColours();
}

void WebBrowser::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    const auto it = _oleSites.find(window);
    if (it != _oleSites.end())
        _oleSites.erase(it);
    else
        DRAWING_ASSERT_TEXT("it != _oleSites.end()");
    // The watches serve all sites together, so they stay while another window still shows the
    // element.
    if (_oleSites.empty()) {
        _visibleWatches.clear();
        _themeWatch.Reset();
    }
    MovableSizableRectangularElement::OnRemovingFromPlayWindow(window);
}

void WebBrowser::Draw(IRenderer&, const DrawContext&) {}

void WebBrowser::Invalidate()
{
    const std::array<Vector, 4> corners = GetRect().GetCorners();
    InvalidatePolygon(0.0f, corners.data(), static_cast<uint32_t>(corners.size()));
}

void WebBrowser::StartPlaying()
{
    MovableSizableRectangularElement::StartPlaying();
    for (auto& [window, site] : _oleSites)
        site->SetEnabled(true);
}

void WebBrowser::StopPlaying()
{
    // Every play starts on the configured page again.
    for (auto& [window, site] : _oleSites) {
        // Input is taken away before the address loads, and the base class stops last, the reverse
        // of StartPlaying.
        site->SetEnabled(false);
        site->Navigate(_address);
    }
    MovableSizableRectangularElement::StopPlaying();
}

void WebBrowser::OnShownChanged()
{
    MovableSizableRectangularElement::OnShownChanged();
    UpdateViewsShown();
}

void WebBrowser::OnGeometryChanged()
{
    MovableSizableRectangularElement::OnGeometryChanged();
    for (auto& [window, site] : _oleSites)
        site->UpdatePlacement();
}

void WebBrowser::SetAddress(const StringBuffer& address)
{
    // Setting the same address again raises no event and reloads nothing, so a view that has moved
    // on to another page stays there.
    if (address == _address)
        return;
    const PropertyChange change = PropertyChange::ValueChange(&AddressPD);
    RaisePropertyChangingEvent(change);
    // The value changes between the two events: listeners of the first still read the old address,
    // and when the second goes out the sites have already been told to load the new one.
    _address = address;
    for (auto& [window, site] : _oleSites)
        site->Navigate(_address);
    RaisePropertyChangedEvent(change);
}

PixelRect WebBrowser::GetPixelRect(IZoomable* zoomable)
{
    std::array<Vector, 4> corners = GetRect().GetCorners();
    const auto count = static_cast<uint32_t>(corners.size());
    // Up through the containers and the frames that show inner pages.
    Element* top = MapPointsToTop(corners.data(), count);
    // Each turn crosses one frame. The points arrive in the coordinates of an inner page's root,
    // the inner transform takes them into the frame's, and the frame maps them to the top of the
    // page it sits on. Without a frame around the page the loop ends on its first pass.
    for (;;) {
        const RootElement* root = top->AsRootElement();
        IProjectOrFrame* projectOrFrame = root != nullptr ? root->GetProjectOrFrame() : nullptr;
        Frame* frame = projectOrFrame != nullptr ? projectOrFrame->AsFrame() : nullptr;
        if (frame == nullptr)
            break;
        frame->GetInnerTransform().TransformPoints(corners.data(), count);
        top = frame->MapPointsToTop(corners.data(), count);
    }
    zoomable->PageToWindowPoints(corners.data(), corners.data(), count);
    const Rect box = Rect::FromPoints(corners.data(), count);
    // Rounding outward keeps the view from falling short of the element by part of a pixel: a box
    // from 10.3 to 20.2 becomes 10 to 21. A bare cast would cut toward zero and turn -0.5 into 0
    // instead of -1.
    const auto floorOf = [](float v) { return static_cast<int32_t>(std::floor(v)); };
    const auto ceilOf = [](float v) { return static_cast<int32_t>(std::ceil(v)); };
    return {floorOf(box.x), floorOf(box.y), ceilOf(box.x + box.width), ceilOf(box.y + box.height)};
}

QWebEngineView* WebBrowser::GetBrowserView(IPlayWindow* window) const
{
    const auto it = _oleSites.find(window);
    return it != _oleSites.end() ? it->second->GetView() : nullptr;
}

bool WebBrowser::AreViewsShown() const
{
    if (!IsEffectivelyVisible())
        return false;
    const Element* e = this;
    // One holder that is not Visible is enough to hide the views, however far up it sits; the walk
    // starts with the element itself.
    while (e != nullptr) {
        if (!e->GetVisible())
            return false;
        e = HolderOf(*e);
    }
    return true;
}

void WebBrowser::UpdateViewsShown()
{
    const bool shown = AreViewsShown();
    for (auto& [window, site] : _oleSites)
        site->SetVisible(shown);
}

void WebBrowser::WatchVisibleAbove()
{
    // The old connections go first, or one change would call the handler once for each time the
    // watches were built.
    _visibleWatches.clear();
    Element* e = this;
    while (e != nullptr) {
        _visibleWatches.push_back(ConnectEventHandler<PropertyChangedEvent>(static_cast<Object*>(e),
                                                                            &WebBrowser::OnVisibleAboveChanged, this));
        e = HolderOf(*e);
    }
}

void WebBrowser::OnVisibleAboveChanged(void* context, Object*, const PropertyChange& change)
{
    // The change only prompts a new look at the whole chain; its value is not used, since a holder
    // turned Visible may still sit inside one that is not.
    if (change.pd == &VisiblePD)
        static_cast<WebBrowser*>(context)->UpdateViewsShown();
}

void WebBrowser::ShowViewsInPageColours()
{
    // The colours are looked up afresh on each call and handed to all sites, so a new window and a
    // change of theme take the same path.
    const ColorTable& table = FindColorTableForInvalidate(*this);
    const int32_t theme = ElementHelpers::SelectedTheme();
    const uint32_t background = table.GetArgb(Color::Background, theme);
    const uint32_t text = table.GetArgb(Color::Foreground, theme);
    for (auto& [window, site] : _oleSites)
        site->ShowInColours(background, text);
}

void WebBrowser::OnSelectedThemeChanged(void* context, int32_t)
{
    // The theme number passed in is left aside, as the call asks for the selected theme itself.
    static_cast<WebBrowser*>(context)->ShowViewsInPageColours();
}

bool WebBrowser::IsPagePlaying() const
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    // An element without a project or frame counts as not playing, so its views start without
    // input.
    return projectOrFrame != nullptr && projectOrFrame->IsPlaying();
}

} // namespace Drawing::Windows
