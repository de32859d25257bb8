#pragma once

#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Geometry/PixelRect.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QWebEngineView;

namespace Drawing {
class IPlayWindow;
class IZoomable;
} // namespace Drawing

namespace Drawing::Windows {

// A page element that shows the web page at its Address: every play window
// showing the element gets a browser view of its own over the element's
// rectangle, which follows zoom, pan, moves and resizes. The views take
// input only while the page plays, and each play starts on Address again.
// The element draws nothing itself, so the views hide by themselves while
// the element, a container or a frame above it is not Visible or its tab
// page is not selected. The views show their pages in the page's colours
// of the scheme selected, at once and at each change of it. GUI thread only.
class WebBrowser : public MovableSizableRectangularElement {
public:
    class OleSite;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> AddressPD;

    static Object* Create();
    // Where the reason a view cannot show its page goes (the program's
    // diagnostic log); nothing is logged until it is set.
    static void SetDiagnosticLog(std::function<void(const std::string&)> log);

    WebBrowser();
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;
    ~WebBrowser() override;

    const TypeDescriptor* GetType() const override;

    void OnAddedToPlayWindow(IPlayWindow* window) override;
    void OnRemovingFromPlayWindow(IPlayWindow* window) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    void StartPlaying() override;
    void StopPlaying() override;
    // A tab panel hid or showed the page that holds the element.
    void OnShownChanged() override;
    void OnGeometryChanged() override;

    const StringBuffer& GetAddress() const noexcept { return _address; }
    // Every view loads the new address.
    void SetAddress(const StringBuffer& address);

    // The element's rectangle in the zoomable window's pixels: the bounding
    // box of its mapped corners, left and top rounded down, right and bottom
    // up.
    PixelRect GetPixelRect(IZoomable* zoomable);
    // The view shown in window; null when the window shows none.
    QWebEngineView* GetBrowserView(IPlayWindow* window) const;

private:
    bool IsPagePlaying() const;
    // Whether the views are to show: the element and everything it sits in,
    // up through the frames that show inner pages, shown and Visible.
    bool AreViewsShown() const;
    void UpdateViewsShown();
    // Visible of the element or of anything above it may change without a
    // word to the element: its changes are watched while views exist.
    void WatchVisibleAbove();
    static void OnVisibleAboveChanged(void* context, Object* sender, const PropertyChange& change);
    // The page's background and text colours in the selected theme.
    void ShowViewsInPageColours();
    static void OnSelectedThemeChanged(void* context, int32_t theme);

    StringBuffer _address;
    std::unordered_map<IPlayWindow*, std::unique_ptr<OleSite>> _oleSites;
    std::vector<EventConnection> _visibleWatches;
    // Held while views exist.
    EventConnection _themeWatch;
};

} // namespace Drawing::Windows
