#include "Mimics/DrawingD2D/WindowsElements/WebBrowser/WebBrowserOleSite.h"

#include "Mimics/DrawingD2D/WindowsElements/WebBrowser/WebBrowser.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Host/IZoomable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"

#include <QLabel>
#include <QObject>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>

#include <unistd.h>

namespace Drawing::Windows {

namespace {

std::function<void(const std::string&)>& DiagnosticLog()
{
    static std::function<void(const std::string&)> log;
    return log;
}

bool SandboxSwitchedOff()
{
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    return flags.contains("--no-sandbox");
}

constexpr char kNoticeText[] = "The web page cannot be shown here.";

// The script that keeps a page in the scheme's colours: run in a world of
// its own as each document is made, before anything of it is drawn, and
// again on the document shown when the scheme changes. Its style sheet is
// adopted by the document, so no element of the page is touched.
constexpr char kSchemeScriptName[] = "zentavial-scheme";
constexpr char kSchemeScript[] = R"((function (css) {
    let sheet = window.zentavialSchemeSheet;
    if (!sheet) {
        sheet = new CSSStyleSheet();
        window.zentavialSchemeSheet = sheet;
        document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
    }
    sheet.replaceSync(css);
})("%1");)";

// The grey level (0 to 1) that has the colour's luminance.
double GreyLevelOf(uint32_t argb)
{
    const double luminance = Drawing::TextContrast::LuminanceOfArgb(argb | 0xFF000000u);
    return luminance <= 0.0031308 ? luminance * 12.92 : 1.055 * std::pow(luminance, 1.0 / 2.4) - 0.055;
}

} // namespace

std::string WebBrowser::OleSite::EngineUnavailableReason()
{
    if (::geteuid() == 0 && !SandboxSwitchedOff())
        return "the browser engine does not start for the root user with its sandbox on "
               "(QTWEBENGINE_DISABLE_SANDBOX is not set)";
    return {};
}

void WebBrowser::OleSite::SetDiagnosticLog(std::function<void(const std::string&)> log)
{
    DiagnosticLog() = std::move(log);
}

WebBrowser::OleSite::OleSite(WebBrowser* owner, IZoomable* zoomable, QWidget* parent)
    : _owner(owner)
    , _zoomable(zoomable)
{
    _zoomConnection = ConnectEventHandler<IZoomable::ZoomOrOriginChangedEvent>(
        _zoomable->GetZoomOrOriginChangedEventSource(), &OleSite::OnZoomOrOriginChanged, this);
    // Made as root with its sandbox on, the engine ends the whole program.
    if (const std::string reason = EngineUnavailableReason(); !reason.empty()) {
        ShowUnavailable(parent, reason);
        return;
    }
    _view = std::make_unique<QWebEngineView>(parent);
    _view->setEnabled(false);
    _view->setVisible(false);
    // The play window's widget deletes its children when it goes first.
    _viewDestroyed = QObject::connect(_view.get(), &QObject::destroyed, [this] { static_cast<void>(_view.release()); });
    _loadFinished = QObject::connect(_view.get(), &QWebEngineView::loadFinished, [this](bool) { OnLoadFinished(); });
    _urlChanged = QObject::connect(_view.get(), &QWebEngineView::urlChanged,
                                   [this](const QUrl& url) { ForgetHistoryOnArrival(url); });
    _renderEnded = QObject::connect(
        _view->page(), &QWebEnginePage::renderProcessTerminated, _view.get(),
        [this, parent](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            if (status == QWebEnginePage::NormalTerminationStatus)
                return;
            ShowUnavailable(parent,
                            "the browser engine's page process ended (status " + std::to_string(status) + ", exit code "
                                + std::to_string(exitCode) + ")");
        });
    UpdatePlacement();
}

WebBrowser::OleSite::~OleSite()
{
    QObject::disconnect(_renderEnded);
    QObject::disconnect(_urlChanged);
    QObject::disconnect(_loadFinished);
    QObject::disconnect(_viewDestroyed);
    // Deleting a child widget sends its parent events at once, and the play
    // window may be on its way out: the view goes from the event loop, or
    // with the play window's widget, whichever comes first.
    if (_view)
        _view.release()->deleteLater();
    if (_notice)
        _notice->deleteLater();
}

void WebBrowser::OleSite::ShowUnavailable(QWidget* parent, const std::string& reason)
{
    if (const auto& log = DiagnosticLog())
        log("A web page cannot be shown: " + reason + ".");
    if (_view) {
        _view->hide();
        _view->setEnabled(false);
    }
    if (_notice == nullptr && parent != nullptr) {
        _notice = new QLabel(QString::fromLatin1(kNoticeText) + QStringLiteral("\n(") + QString::fromStdString(reason)
                                 + QStringLiteral(")"),
                             parent);
        _notice->setObjectName(QStringLiteral("WebBrowserUnavailable"));
        _notice->setAlignment(Qt::AlignCenter);
        _notice->setWordWrap(true);
        _notice->setFrameShape(QFrame::Box);
        _notice->setMargin(8);
        _notice->setAutoFillBackground(true);
        ColourNotice();
        _notice->setVisible(_visible);
    }
    UpdatePlacement();
}

void WebBrowser::OleSite::ColourNotice()
{
    if (!_notice)
        return;
    QPalette palette = _notice->palette();
    palette.setColor(QPalette::Window, _background);
    palette.setColor(QPalette::WindowText, _text);
    _notice->setPalette(palette);
}

void WebBrowser::OleSite::ShowInColours(uint32_t background, uint32_t text)
{
    _background = QColor::fromRgb(background | 0xFF000000u);
    _text = QColor::fromRgb(text | 0xFF000000u);
    ColourNotice();
    if (!_view)
        return;
    QWebEnginePage* page = _view->page();
    page->setBackgroundColor(_background);
    const QString source = QString::fromLatin1(kSchemeScript).arg(DimmingStyle(background, text));
    QWebEngineScriptCollection& scripts = page->scripts();
    for (const QWebEngineScript& old : scripts.find(QString::fromLatin1(kSchemeScriptName)))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(QString::fromLatin1(kSchemeScriptName));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(source);
    scripts.insert(script);
    page->runJavaScript(source, QWebEngineScript::ApplicationWorld);
}

QString WebBrowser::OleSite::DimmingStyle(uint32_t background, uint32_t text)
{
    const double dark = GreyLevelOf(background);
    const double light = GreyLevelOf(text);
    if (!(dark < light))
        return {};
    // Inverted with its hues turned back, a page's white is black and its
    // black white; contrast and brightness then take black to the
    // background's grey and white to the text's. Pictures are turned back
    // and only dimmed.
    const double brightness = dark + light;
    const double contrast = (light - dark) / (light + dark);
    return QStringLiteral(":root { filter: invert(1) hue-rotate(180deg) contrast(%1) brightness(%2) !important; } "
                          "img, video, canvas { filter: invert(1) hue-rotate(180deg) !important; }")
        .arg(contrast, 0, 'f', 3)
        .arg(brightness, 0, 'f', 3);
}

void WebBrowser::OleSite::Navigate(const StringBuffer& address)
{
    if (!_view)
        return;
    _noHistoryUrl = ToUrl(address);
    _view->load(_noHistoryUrl);
}

void WebBrowser::OleSite::UpdatePlacement()
{
    const PixelRect r = _owner->GetPixelRect(_zoomable);
    const QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (_notice)
        _notice->setGeometry(area);
    if (!_view)
        return;
    _view->setGeometry(area);
    _zoomPercent = ZoomPercentFor(r.right - r.left, _owner->GetWidth());
    _view->setZoomFactor(_zoomPercent / 100.0);
}

void WebBrowser::OleSite::SetEnabled(bool enabled)
{
    _enabled = enabled;
    if (_view)
        _view->setEnabled(enabled);
}

void WebBrowser::OleSite::SetVisible(bool visible)
{
    _visible = visible;
    if (_notice)
        _notice->setVisible(visible);
    else if (_view)
        _view->setVisible(visible);
}

QUrl WebBrowser::OleSite::ToUrl(const StringBuffer& address)
{
    const QString text = QString::fromUtf16(address.c_str(), address.GetStrLen()).trimmed();
    if (text.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    return QUrl::fromUserInput(text);
}

int32_t WebBrowser::OleSite::ZoomPercentFor(int32_t pixelWidth, float elementWidth)
{
    if (!(elementWidth > 0.0f) || !std::isfinite(elementWidth))
        return 100;
    const double percent = static_cast<double>(pixelWidth) / elementWidth * 100.0;
    return static_cast<int32_t>(
        std::lround(std::clamp(percent, static_cast<double>(kMinZoomPercent), static_cast<double>(kMaxZoomPercent))));
}

void WebBrowser::OleSite::OnZoomOrOriginChanged(void* context, IZoomable*)
{
    static_cast<OleSite*>(context)->UpdatePlacement();
}

void WebBrowser::OleSite::OnLoadFinished()
{
    if (!_view)
        return;
    // A new document may start at the browser's own zoom.
    _view->setZoomFactor(_zoomPercent / 100.0);
    ForgetHistoryOnArrival(_view->url());
}

void WebBrowser::OleSite::ForgetHistoryOnArrival(const QUrl& url)
{
    if (!_view || _noHistoryUrl.isEmpty())
        return;
    // A load replaced before it finished reports no finish of its own, and
    // the replaced one may finish late: the history goes whenever either
    // signal comes until the set address has arrived.
    _view->history()->clear();
    if (url.matches(_noHistoryUrl, QUrl::StripTrailingSlash | QUrl::NormalizePathSegments))
        _noHistoryUrl.clear();
}

} // namespace Drawing::Windows
