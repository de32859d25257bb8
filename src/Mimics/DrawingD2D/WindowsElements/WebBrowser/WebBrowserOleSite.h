#pragma once

#include "Mimics/DrawingD2D/WindowsElements/WebBrowser/WebBrowser.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QWebEngineView;
class QWidget;

namespace Drawing {
class IZoomable;
}

namespace Drawing::Windows {

// The browser view one play window shows for a web browser element: a
// child widget of the play window kept over the element's rectangle, its
// page scaled with the play window's zoom. GUI thread only.
class WebBrowser::OleSite {
public:
    // What the browser view can scale a page to, in percent.
    static constexpr int32_t kMinZoomPercent = 25;
    static constexpr int32_t kMaxZoomPercent = 500;

    // The view is made a child of parent and placed at once; it starts
    // disabled and hidden.
    OleSite(WebBrowser* owner, IZoomable* zoomable, QWidget* parent);
    ~OleSite();
    OleSite(const OleSite&) = delete;
    OleSite& operator=(const OleSite&) = delete;

    // Loads address without leaving an entry to go back to.
    void Navigate(const StringBuffer& address);
    // Over the element's window rectangle, at the page zoom it stands for.
    void UpdatePlacement();
    // Disabled the view shows its page but takes no input.
    void SetEnabled(bool enabled);
    // The page's colours (ARGB): the area shows its background until a page
    // has drawn, and where the background is the darker of the two every
    // page is dimmed into them, its white to the background and its black
    // to the text, so that a light page does not glare on a dark screen.
    void ShowInColours(uint32_t background, uint32_t text);
    void SetVisible(bool visible);

    // Null once the play window's widget took it down, and when the browser
    // engine cannot run here.
    QWebEngineView* GetView() const noexcept { return _view.get(); }

    // Why the browser engine cannot start in this process, empty when it
    // can: as root its sandbox must be switched off, or the engine ends the
    // program as it starts.
    static std::string EngineUnavailableReason();
    // Where the reason a page cannot be shown is logged (the program's
    // diagnostic log); unset, nothing is.
    static void SetDiagnosticLog(std::function<void(const std::string&)> log);

    // An empty address is the blank page; anything else as the user would
    // type it.
    static QUrl ToUrl(const StringBuffer& address);
    // The view's zoom for an element shown pixelWidth wide at elementWidth
    // page units, in whole percent within what the view supports; 100 for an
    // element of no width.
    static int32_t ZoomPercentFor(int32_t pixelWidth, float elementWidth);
    // The style sheet that dims a page into those colours; empty where the
    // background is the lighter.
    static QString DimmingStyle(uint32_t background, uint32_t text);

private:
    static void OnZoomOrOriginChanged(void* context, IZoomable* sender);
    void OnLoadFinished();
    // Until the address set last arrives, no page leaves history.
    void ForgetHistoryOnArrival(const QUrl& url);
    // The engine is not there or its page process ended: a notice over the
    // element's area instead, and a line in the diagnostic log.
    void ShowUnavailable(QWidget* parent, const std::string& reason);
    void ColourNotice();

    WebBrowser* _owner;
    IZoomable* _zoomable;
    std::unique_ptr<QWebEngineView> _view;
    QPointer<QLabel> _notice;
    bool _enabled = false;
    bool _visible = false;
    QMetaObject::Connection _viewDestroyed;
    QMetaObject::Connection _loadFinished;
    QMetaObject::Connection _urlChanged;
    QMetaObject::Connection _renderEnded;
    EventConnection _zoomConnection;
    int32_t _zoomPercent = 100;
    QColor _background = Qt::white;
    QColor _text = Qt::black;
    // Empty: no navigation of ours under way.
    QUrl _noHistoryUrl;
};

} // namespace Drawing::Windows
