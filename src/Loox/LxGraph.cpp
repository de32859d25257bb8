/*
 * Keeps a page's primitives in drawing order, draws them, finds them under a point and hands mouse
 * events to the chart parts. A primitive records its index in _order, and attach, detach and
 * moveInOrder keep that equal to its place in the list. Blinking and animation draw nothing
 * themselves: they call refresh(), the repaint handler asks for a paint, and OnRefresh leads to
 * render(). Incoming points are divided by the zoom before they are compared with boxes.
 */
#include "Loox/LxGraph.h"

#include "Loox/LxChart.h"
#include "Loox/LxElement.h"
#include "Loox/LxElementPainter.h"
#include "Loox/LxPageReader.h"
#include "Loox/LxPrimitive.h"
#include "Loox/LxQtTextMetrics.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

struct LxGraph::Timers {
    QTimer blink;
    QTimer animation;
};

LxGraph::LxGraph(QWidget* window, int)
    : _window(window)
    , _timers(std::make_unique<Timers>())
{
    QObject::connect(&_timers->blink, &QTimer::timeout, [this] { setBlinkState(_blinkPhase == 0 ? 1 : 0, 1); });
    QObject::connect(&_timers->animation, &QTimer::timeout, [this] { animationTick(); });
}

LxGraph::~LxGraph()
{
    // The timers go first, which ends their callbacks into this graph. forgetGraph() must not
    // unregister its object here, as that would alter the list being walked.
    _timers.reset();
    for (LxSimpleContainer* container : _containers)
        container->forgetGraph();
    for (LxSimpleInteractor* interactor : _interactors)
        interactor->forgetGraph();
    clear();
}

void LxGraph::clear()
{
    _clearing = true;
    // Newest first: a group deletes nothing of the others.
    while (!_primitives.empty()) {
        LxPrimitive* primitive = _primitives.back();
        _primitives.pop_back();
        // The primitive is off the list and cut from the graph before the delete; _clearing also
        // makes detach() return at once.
        primitive->_graph = nullptr;
        delete primitive;
    }
    _clearing = false;
}

void LxGraph::setRepaintHandler(std::function<void(int, int, int, int)> handler) { _repaint = std::move(handler); }

ILxTextMetrics& LxGraph::textMetrics()
{
    if (_metrics != nullptr)
        return *_metrics;
    // Made at the first need and then kept, so references handed out earlier stay valid even if
    // other metrics are set in between.
    if (!_ownMetrics)
        _ownMetrics = std::make_unique<LxQtTextMetrics>();
    return *_ownMetrics;
}

int LxGraph::read(const char* path, int)
{
    _messages.clear();
    LxPageReader reader(*this);
    const int result = reader.read(path != nullptr ? path : "");
    _messages = reader.messages();
    for (const std::string& message : _messages)
        qWarning("Loox: %s: %s", path != nullptr ? path : "", message.c_str());
    return result;
}

// Null means a bad index or a layer without a name; an empty name is returned as an empty string.
// The pointer leads into the graph's own string, so don't keep it across setLayerName().
const char* LxGraph::getLayerName(int index) const
{
    if (index < 0 || index >= kLayerCount || !_layers[static_cast<std::size_t>(index)])
        return nullptr;
    return _layers[static_cast<std::size_t>(index)]->c_str();
}

void LxGraph::setLayerName(int index, const char* name)
{
    if (index < 0 || index >= kLayerCount)
        return;
    if (name == nullptr)
        _layers[static_cast<std::size_t>(index)].reset();
    else
        _layers[static_cast<std::size_t>(index)] = name;
}

// The union of the boxes in page units; the first flag keeps the origin from counting as a corner.
// Boxes (10,10,5,5) and (20,0,5,5) give (10,0,15,15). With no elements the result is all zero.
LxBox LxGraph::computeBounds(int) const
{
    bool first = true;
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    for (const LxPrimitive* primitive : _primitives) {
        if (primitive->elementCount() == 0)
            continue;
        const LxBox box = primitive->bounds();
        minX = first ? box.x : std::min(minX, box.x);
        minY = first ? box.y : std::min(minY, box.y);
        maxX = first ? box.x + box.width : std::max(maxX, box.x + box.width);
        maxY = first ? box.y + box.height : std::max(maxY, box.y + box.height);
        first = false;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Null starts at the front; the last primitive, or one not at its recorded place, ends the walk.
// It reads _order from previous, so fetch the next one before destroying the current.
LxPrimitive* LxGraph::nextPrimitive(const LxPrimitive* previous) const
{
    if (previous == nullptr)
        return firstPrimitive();
    const std::size_t at = previous->_order;
    if (at + 1 >= _primitives.size() || _primitives[at] != previous)
        return nullptr;
    return _primitives[at + 1];
}

LxPrimitive* LxGraph::findPrimitive(double x, double y) const
{
    if (_zoom <= 0)
        return nullptr;
    const double px = x / _zoom;
    const double py = y / _zoom;
    for (auto at = _primitives.rbegin(); at != _primitives.rend(); ++at) {
        LxPrimitive* primitive = *at;
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            if (element->show() == 0)
                continue;
            LxBox box = element->turnedBounds();
            // Element boxes are relative to their primitive, so its position is added before the
            // test in page units.
            box.x += primitive->x();
            box.y += primitive->y();
            if (box.contains(px, py))
                return primitive;
        }
    }
    return nullptr;
}

LxPrimitive* LxGraph::getPrimitiveFromName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (LxPrimitive* primitive : _primitives) {
        if (std::strcmp(primitive->name(), name) == 0)
            return primitive;
    }
    return nullptr;
}

// The search compares addresses without reading through the pointer, so one that is not in the
// list is ignored.
void LxGraph::destroy(LxPrimitive* primitive)
{
    if (primitive != nullptr && std::find(_primitives.begin(), _primitives.end(), primitive) != _primitives.end())
        delete primitive;
}

void LxGraph::attach(LxPrimitive* primitive)
{
    primitive->_order = _primitives.size();
    _primitives.push_back(primitive);
}

// One comparison instead of a search, but it reads _order, so the primitive must be alive. One
// from another graph fails the comparison even at the same index.
bool LxGraph::holds(const LxPrimitive* primitive) const
{
    return primitive != nullptr && primitive->_order < _primitives.size()
        && _primitives[primitive->_order] == primitive;
}

void LxGraph::renumber(std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to && i < _primitives.size(); ++i)
        _primitives[i]->_order = i;
}

void LxGraph::detach(LxPrimitive* primitive)
{
    if (_clearing || !holds(primitive))
        return;
    const std::size_t at = primitive->_order;
    _primitives.erase(_primitives.begin() + static_cast<long>(at));
    // Those behind the gap moved down by one: with index 2 of five gone, 2 and 3 get new numbers.
    renumber(at, _primitives.size());
}

// A positive step moves towards the top, and steps past an end stop there. From index 1 by 2 among
// five the target is 3, and only 1 to 3 are renumbered.
void LxGraph::moveInOrder(LxPrimitive* primitive, int step)
{
    if (!holds(primitive))
        return;
    const auto index = static_cast<long>(primitive->_order);
    const long last = static_cast<long>(_primitives.size()) - 1;
    const long target = std::clamp(index + static_cast<long>(step), 0L, last);
    _primitives.erase(_primitives.begin() + index);
    _primitives.insert(_primitives.begin() + target, primitive);
    renumber(static_cast<std::size_t>(std::min(index, target)), static_cast<std::size_t>(std::max(index, target)) + 1);
}

void LxGraph::OnRefresh(QWidget* window, int x, int y, int width, int height)
{
    QWidget* target = window != nullptr ? window : _window;
    if (target == nullptr || width <= 0 || height <= 0)
        return;
    const QRect box(x, y, width, height);
    QPainter painter(target);
    // render() goes through the whole page, so this clip confines it to the box.
    painter.setClipRect(box);
    painter.fillRect(box, LxQColor(_background));
    render(painter);
}

// The handler gets a width and height of -1 here; passed on to OnRefresh() unchanged, they would
// draw nothing.
void LxGraph::refresh()
{
    if (_repaint)
        _repaint(0, 0, -1, -1);
}

void LxGraph::OnButtonDown(QWidget*, double x, double y, int, int)
{
    if (_zoom <= 0)
        return;
    const double px = x / _zoom;
    const double py = y / _zoom;
    _grabbed = nullptr;
    for (auto at = _interactors.rbegin(); at != _interactors.rend(); ++at) {
        LxSimpleInteractor* interactor = *at;
        // An interactor is hit by its container's box, or by its own without one. The latest added
        // is asked first, and the one that takes the press keeps it from the containers.
        const LxSimpleContainer* area = interactor->container() != nullptr ? interactor->container() : interactor;
        if (interactor->active() != 0 && area->box().contains(px, py)) {
            // Set before the event, so that a handler which removes the interactor also clears the
            // grab.
            _grabbed = interactor;
            interactor->event(0, 0, x, y, 0);
            return;
        }
    }
    for (LxSimpleContainer* container : _containers) {
        if (container->box().contains(px, py))
            container->buttonEvent(0, x, y);
    }
}

void LxGraph::OnButtonUp(QWidget*, double x, double y, int, int)
{
    if (_grabbed != nullptr) {
        LxSimpleInteractor* interactor = _grabbed;
        _grabbed = nullptr;
        interactor->event(1, 0, x, y, 0);
        return;
    }
    // No box test here: a release outside still reaches the container that got the press.
    for (LxSimpleContainer* container : _containers)
        container->buttonEvent(1, x, y);
}

void LxGraph::OnMotion(QWidget*, double x, double y, int, int)
{
    if (_grabbed != nullptr)
        _grabbed->event(3, 0, x, y, 0);
}

void LxGraph::render(QPainter& painter)
{
    // The chart parts note their items again as they draw, so old entries must go first.
    _drawnTexts.clear();
    _drawnGraphics.clear();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (std::size_t i = 0; i < _primitives.size(); ++i) {
        LxPrimitive* primitive = _primitives[i];
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element))
            LxPaintElement(painter, *element, _zoom, _blinkPhase, _smoothing);
    }
    if (!_containers.empty() && _zoom > 0) {
        painter.save();
        painter.scale(_zoom, _zoom);
        // A container's draw may make or drop others.
        const std::vector<LxSimpleContainer*> containers = _containers;
        for (LxSimpleContainer* container : containers) {
            // Dropped containers are only compared by address and skipped; one added meanwhile
            // waits for the next render.
            if (std::find(_containers.begin(), _containers.end(), container) != _containers.end())
                container->draw(painter);
        }
        painter.restore();
    }
    painter.restore();
}

QImage LxGraph::renderImage(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(LxQColor(_background));
    QPainter painter(&image);
    render(painter);
    painter.end();
    return image;
}

// Zero, negative and non-finite values leave the zoom as it was, which keeps divisions by it
// valid. No repaint is asked for.
void LxGraph::zoom(double zoom)
{
    if (std::isfinite(zoom) && zoom > 0)
        _zoom = zoom;
}

void LxGraph::activateBlinking(int intervalMs) { _timers->blink.start(std::max(intervalMs, 50)); }

void LxGraph::stopBlinking()
{
    _timers->blink.stop();
    // Back to phase 0, or blinking elements could stay hidden.
    setBlinkState(0, 1);
}

void LxGraph::setBlinkState(int phase, int)
{
    const int next = phase != 0 ? 1 : 0;
    if (next == _blinkPhase)
        return;
    _blinkPhase = next;
    refresh();
}

void LxGraph::activateAnimation(int intervalMs) { _timers->animation.start(std::max(intervalMs, 20)); }

void LxGraph::stopAnimation() { _timers->animation.stop(); }

void LxGraph::animationTick()
{
    bool ran = false;
    // Indexing copes with a script that adds primitives, where an iterator could be left dangling.
    for (std::size_t i = 0; i < _primitives.size(); ++i) {
        LxPrimitive* primitive = _primitives[i];
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            if (element->graphicClass() == LxElement::kPixmap && element->scriptText()[0] != 0) {
                element->runScript();
                ran = true;
            }
        }
    }
    if (ran)
        refresh();
}

void LxGraph::addContainer(LxSimpleContainer* container) { _containers.push_back(container); }

void LxGraph::removeContainer(LxSimpleContainer* container)
{
    _containers.erase(std::remove(_containers.begin(), _containers.end(), container), _containers.end());
}

void LxGraph::addInteractor(LxSimpleInteractor* interactor) { _interactors.push_back(interactor); }

void LxGraph::removeInteractor(LxSimpleInteractor* interactor)
{
    _interactors.erase(std::remove(_interactors.begin(), _interactors.end(), interactor), _interactors.end());
    // Otherwise motion and release would still go to the removed interactor.
    if (_grabbed == interactor)
        _grabbed = nullptr;
}

void LxGraph::logOnce(const std::string& message)
{
    // The exact text is compared, so messages that differ in one number count separately towards
    // the limit below. Past it, new ones are missing from loggedMessages() too.
    if (std::find(_logged.begin(), _logged.end(), message) != _logged.end())
        return;
    // A page's scripts say only so much; the rest repeats.
    if (_logged.size() >= 1000)
        return;
    _logged.push_back(message);
    qWarning("Loox: %s", message.c_str());
}
