#pragma once

#include "Loox/LxElementPainter.h"
#include "Loox/LxTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LxPrimitive;
class LxSimpleContainer;
class LxSimpleInteractor;
class QImage;
class QPainter;
class QSize;
class QWidget;

// One page's drawing: its primitives (graph order is drawing order), 32
// layer names, the blink and animation timers, the chart containers and the
// interactors. GUI thread only. Points handed in are client pixels; page
// units are those divided by the zoom.
class LxGraph {
public:
    static constexpr int kLayerCount = 32;
    static constexpr uint64_t kMaxFileBytes = 16u * 1024 * 1024;
    static constexpr std::size_t kMaxPrimitives = 100000;
    static constexpr std::size_t kMaxPoints = 10000;
    static constexpr std::size_t kMaxScriptBytes = 16 * 1024;
    static constexpr std::size_t kMaxElementsPerPrimitive = 100000;
    static constexpr std::size_t kMaxElements = 500000;
    static constexpr std::size_t kMaxStates = 10000;

    LxGraph(QWidget* window, int);
    ~LxGraph();
    LxGraph(const LxGraph&) = delete;
    LxGraph& operator=(const LxGraph&) = delete;

    QWidget* window() const { return _window; }
    // Called with the client pixel box to redraw; the view's paint event
    // then draws through OnRefresh().
    void setRepaintHandler(std::function<void(int x, int y, int width, int height)> handler);
    // The program's font metrics unless set; not owned.
    void setTextMetrics(ILxTextMetrics* metrics) { _metrics = metrics; }
    ILxTextMetrics& textMetrics();

    // Accepted for the callers; this library has no such machinery.
    void setUndoState(int) {}
    void prepareUndo(int) {}
    void autoZoom(int) {}
    void drawTextLimit(double) {}
    void zoomLines(int) {}
    void zoomArrows(int) {}
    void setDoubleBuffer(int) {}

    // 0 read clean, -1 read with unknown items skipped, 1 failed; what was
    // read before a failure stays.
    int read(const char* path, int = 0);
    // What the last read reported, one line each.
    const std::vector<std::string>& readMessages() const { return _messages; }
    const char* getLayerName(int index) const;
    void setLayerName(int index, const char* name);
    LxBox computeBounds(int = 0) const;

    int primitiveCount() const { return static_cast<int>(_primitives.size()); }
    LxPrimitive* firstPrimitive() const { return _primitives.empty() ? nullptr : _primitives.front(); }
    LxPrimitive* nextPrimitive(const LxPrimitive* previous) const;
    // The topmost primitive with a shown element whose box holds the point
    // (client pixels), edges included.
    LxPrimitive* findPrimitive(double x, double y) const;
    LxPrimitive* getPrimitiveFromName(const char* name) const;
    void destroy(LxPrimitive* primitive);

    // Draws the box (client pixels) into the window, the graph's own when
    // null; only from that window's paint event.
    void OnRefresh(QWidget* window, int x, int y, int width, int height);
    void refresh();
    void OnButtonDown(QWidget* window, double x, double y, int, int keys);
    void OnButtonUp(QWidget* window, double x, double y, int, int keys);
    void OnMotion(QWidget* window, double x, double y, int, int keys);
    // The interactor that took the press until its release; null for none.
    LxSimpleInteractor* grabbed() const { return _grabbed; }
    // The press's interactor forgotten: its page was left before the release.
    void dropGrab() { _grabbed = nullptr; }

    // Draws the page at the zoom, the painter in client pixels.
    void render(QPainter& painter);
    // How render draws curves and lines; plain unless set.
    void smoothing(const LxSmoothing& smoothing) { _smoothing = smoothing; }
    const LxSmoothing& smoothing() const { return _smoothing; }
    QImage renderImage(const QSize& size);

    double zoom() const { return _zoom; }
    void zoom(double zoom);
    uint32_t canvasBackground() const { return _background; }
    void canvasBackground(uint32_t color) { _background = color & 0xFFFFFFu; }
    uint32_t defaultForeground() const { return _foreground; }
    void defaultForeground(uint32_t color) { _foreground = color & 0xFFFFFFu; }

    void activateBlinking(int intervalMs);
    void stopBlinking();
    void setBlinkState(int phase, int = 1);
    void activateAnimation(int intervalMs);
    void stopAnimation();
    // One animation step: the pixmaps' scripts run.
    void animationTick();

    // The chart kit's parts register themselves.
    void addContainer(LxSimpleContainer* container);
    void removeContainer(LxSimpleContainer* container);
    void addInteractor(LxSimpleInteractor* interactor);
    void removeInteractor(LxSimpleInteractor* interactor);

    // A text the chart kit painted itself (an axis label), as the last
    // render laid it out: page units, colours as drawn (0xBBGGRR).
    struct DrawnText {
        std::string text;
        LxBox box;
        uint32_t foreground = 0;
        uint32_t background = 0;
    };
    void noteDrawnText(DrawnText text) { _drawnTexts.push_back(std::move(text)); }
    const std::vector<DrawnText>& drawnTexts() const { return _drawnTexts; }
    // A graphic the chart kit drew that an operator reads (a curve, a legend
    // swatch), as the last render drew it: page units, colours 0xBBGGRR.
    struct DrawnGraphic {
        std::string name;
        LxBox box;
        uint32_t foreground = 0;
        uint32_t background = 0;
        bool dashed = false; // a line stroked in dashes or dots
    };
    void noteDrawnGraphic(DrawnGraphic graphic) { _drawnGraphics.push_back(std::move(graphic)); }
    const std::vector<DrawnGraphic>& drawnGraphics() const { return _drawnGraphics; }

    // While one lives, the page's objects are showing their readings: what
    // they change or make is marked driven (LxElement::driven).
    class DrivingScope {
    public:
        explicit DrivingScope(LxGraph* graph)
            : _graph(graph)
        {
            if (_graph != nullptr)
                ++_graph->_driving;
        }
        ~DrivingScope()
        {
            if (_graph != nullptr)
                --_graph->_driving;
        }
        DrivingScope(const DrivingScope&) = delete;
        DrivingScope& operator=(const DrivingScope&) = delete;

    private:
        LxGraph* _graph;
    };
    bool driving() const { return _driving > 0; }

    // Logs once per graph and text.
    void logOnce(const std::string& message);
    const std::vector<std::string>& loggedMessages() const { return _logged; }

private:
    friend class LxPrimitive;
    void attach(LxPrimitive* primitive);
    void detach(LxPrimitive* primitive);
    void moveInOrder(LxPrimitive* primitive, int step);
    bool holds(const LxPrimitive* primitive) const;
    void renumber(std::size_t from, std::size_t to);
    void clear();

    struct Timers;

    QWidget* _window;
    std::function<void(int, int, int, int)> _repaint;
    ILxTextMetrics* _metrics = nullptr;
    std::unique_ptr<ILxTextMetrics> _ownMetrics;
    std::vector<LxPrimitive*> _primitives;
    std::array<std::optional<std::string>, kLayerCount> _layers;
    std::vector<std::string> _messages;
    std::vector<std::string> _logged;
    std::vector<DrawnText> _drawnTexts;
    std::vector<DrawnGraphic> _drawnGraphics;
    std::vector<LxSimpleContainer*> _containers;
    std::vector<LxSimpleInteractor*> _interactors;
    LxSimpleInteractor* _grabbed = nullptr;
    LxSmoothing _smoothing;
    double _zoom = 1;
    uint32_t _background = 0xFFFFFF;
    uint32_t _foreground = 0;
    int _blinkPhase = 0;
    int _driving = 0;
    std::unique_ptr<Timers> _timers;
    bool _clearing = false;
};

// The older view's own zoom is the graph's here.
inline void* LxGetViewFromWidget(QWidget*) { return nullptr; }
inline void LxSetDoubleBufferSize(QWidget*, int, int) {}
