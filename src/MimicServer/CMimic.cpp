/*
 * Runs a mimic page: a Loox graph read from a file plus a list of objects to which refresh, blink,
 * colour and mouse calls are fanned out. The same class also serves as the prototype registry, a
 * single instance whose list holds one prototype per registration in code-table order.
 * CreateObjectFor joins the two roles by offering a page's primitive to the prototypes until one
 * accepts it. A graph must exist before sizes, zoom or primitive lookups give results, and the
 * zoom kept by FitZoom is what later point lookups use. A page deletes its objects when it goes,
 * while the registry leaves its prototypes alone.
 */
#include "MimicServer/CMimic.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMimicObject.h"
#include "MimicServer/MimicDataSource.h"
#include "MimicServer/MimicPrototypes.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

// Plain null before any dynamic initialiser runs, so prototypes can register from static
// initialisers in other units through GetInstance.
CMimic* s_registry = nullptr;

const char* FirstNarrowName(const LxPrimitive* primitive)
{
    const LxElement* first = primitive != nullptr ? primitive->firstElement() : nullptr;
    return first != nullptr ? first->name() : nullptr;
}

// Where a prototype's code stands in the table; later codes after.
std::size_t CodeOrder(const CMimicObject* object)
{
    const std::u16string code = object->GetCode();
    const auto& codes = MimicPrototypes::kCodes;
    // A code missing from the table yields the table's size, so its prototype sorts behind all
    // listed ones.
    return static_cast<std::size_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

// "<width>x<height>" at the start of a layer name, numbers read without the
// process locale; GetSizeClass takes their whole parts.
bool ScanSize(const char* text, double& width, double& height)
{
    const char* end = text + std::strlen(text);
    auto number = [end](const char*& at, double& value) {
        while (at < end && (*at == ' ' || *at == '\t'))
            ++at;
        // std::from_chars rejects a leading plus sign and leading blanks, so both are stepped over
        // by hand.
        if (at < end && *at == '+')
            ++at;
        const auto [next, error] = std::from_chars(at, end, value);
        // std::from_chars also accepts "inf" and "nan", which must not get through as a size.
        if (error != std::errc() || !std::isfinite(value))
            return false;
        at = next;
        return true;
    };
    const char* at = text;
    double w = 0;
    double h = 0;
    // The x has to follow the first number directly. Text after the second number is ignored, so
    // "1280x1024-F" gives 1280 and 1024.
    if (!number(at, w) || at >= end || *at != 'x')
        return false;
    ++at;
    if (!number(at, h))
        return false;
    // The outputs are written only once both numbers have been read, so a failed scan leaves the
    // caller's values as they were.
    width = w;
    height = h;
    return true;
}

} // namespace

// With the cursor at the end, GetNextObject returns null until GetFirstObject has started a walk.
CMimic::CMimic() { _cursor = _objects.end(); }

CMimic::CMimic(RegistryFlavour)
    : _ownsGraph(false)
    , _isRegistry(true)
{
    _cursor = _objects.end();
}

CMimic::~CMimic()
{
    if (!_isRegistry) {
        // All objects are told of the closing before the first one is deleted.
        for (CMimicObject* object : _objects)
            object->SetClosing(1);
        while (!_objects.empty()) {
            CMimicObject* head = _objects.front();
            // The object leaves the list before its destructor runs, so a lookup or Remove made
            // from there no longer finds it.
            _objects.pop_front();
            delete head;
        }
    }
    // The graph goes last, after the objects that were created for its primitives.
    if (_ownsGraph)
        delete _graph;
}

CMimic* CMimic::GetInstance()
{
    if (s_registry == nullptr)
        s_registry = new CMimic(RegistryFlavour{});
    return s_registry;
}

void CMimic::ReleaseInstance()
{
    delete s_registry;
    s_registry = nullptr;
}

bool CMimic::Add(CMimicObject* object)
{
    if (_isRegistry) {
        // Static initialisers of several units run in no fixed order; the
        // prototypes are asked in the code table's.
        const std::size_t order = CodeOrder(object);
        // Inserts before the first prototype of a higher order, so equal codes keep their order of
        // registration. With orders 2, 5, 5 in the list, a new 3 goes before the first 5 and a new
        // 5 goes to the end.
        auto at = std::find_if(_objects.begin(), _objects.end(),
                               [order](const CMimicObject* other) { return CodeOrder(other) > order; });
        _objects.insert(at, object);
        return true;
    }
    _objects.push_back(object);
    return true;
}

bool CMimic::CreateObjectFor(LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view)
{
    // The first prototype to return an object wins, so table order decides between two that would
    // both accept. The result is only tested here and is not added to the page's list.
    for (CMimicObject* prototype : GetInstance()->_objects) {
        if (prototype->Create(this, primitive, context, view) != nullptr)
            return true;
    }
    return false;
}

void CMimic::ResolveAllReferences()
{
    // Objects added after this pass are not resolved by it, so it belongs after the page's objects
    // have been created.
    for (CMimicObject* object : _objects)
        object->ResolveReferences();
}

bool CMimic::CreateGraph(QWidget* window)
{
    _status = kLoaded;
    _path.clear();
    // Without a window the graph from an earlier call is kept; if there is none either, the status
    // becomes kNoGraph.
    if (window != nullptr) {
        if (_ownsGraph)
            delete _graph;
        _graph = new LxGraph(window, 1);
    }
    if (_graph == nullptr) {
        _status = kNoGraph;
        return false;
    }
    _graph->setUndoState(1);
    _graph->drawTextLimit(0.5);
    _graph->setDoubleBuffer(1);
    _graph->zoomLines(0);
    _graph->zoomArrows(0);
    _graph->prepareUndo(0);
    return true;
}

bool CMimic::Load(const std::filesystem::path& path, QWidget* window, int32_t schemeIndex)
{
    if (!CreateGraph(window))
        return false;
    // A result of 1 or more counts as failure. The path stays empty then, as CreateGraph cleared
    // it, and FileChanged goes by the kCorrupted status instead.
    if (_graph->read(path.string().c_str(), 0) >= 1) {
        _status = kCorrupted;
        return false;
    }
    _schemeIndex = schemeIndex;
    _path = path;
    _fileTime = GetFileTime(path);
    return _status == kLoaded;
}

int64_t CMimic::GetFileTime(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return 0;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    // The epoch of file_clock depends on the library, so the time is converted to the system clock
    // before being counted in seconds.
    const auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

bool CMimic::FileChanged() const
{
    // A page that failed to read is read again when it is asked for: the
    // operator sees why, or the page once its file is mended.
    if (_status == kCorrupted)
        return true;
    // A file that has since vanished reads as time 0, which differs from the time stored at
    // loading and so counts as changed.
    return !_path.empty() && GetFileTime(_path) != _fileTime;
}

int32_t CMimic::GetPrimitiveArray(LxPrimitive**& primitives, int32_t& count) const
{
    primitives = nullptr;
    count = 0;
    const int32_t n = _graph != nullptr ? _graph->primitiveCount() : 0;
    if (n <= 0)
        return 0;
    // The caller owns this array and returns it through FreePrimitiveArray. An empty or missing
    // graph gives a null pointer, a count of 0 and the result 0.
    primitives = new LxPrimitive*[static_cast<std::size_t>(n)];
    LxPrimitive* primitive = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        primitive = _graph->nextPrimitive(primitive);
        primitives[i] = primitive;
    }
    count = n;
    return 1;
}

void CMimic::FreePrimitiveArray(LxPrimitive**& primitives)
{
    delete[] primitives;
    primitives = nullptr;
}

LxPrimitive* CMimic::FindPrimitive(const std::string& prefix, bool atPoint, double x, double y) const
{
    if (_graph == nullptr)
        return nullptr;
    for (LxPrimitive* primitive = _graph->nextPrimitive(nullptr); primitive != nullptr;
         primitive = _graph->nextPrimitive(primitive)) {
        const char* name = FirstNarrowName(primitive);
        // Only the start of the first element's name is compared; primitives without a name never
        // match, even for an empty prefix.
        if (name == nullptr || *name == '\0' || std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
            continue;
        if (!atPoint)
            return primitive;
        const LxBox box = primitive->bounds();
        // The edges do not count as inside: a box at 10 with width 20 is hit by 11 and 29 but not
        // by 10 or 30. Where boxes overlap, the first in the graph's own order is returned.
        if (box.x < x && x < box.x + box.width && box.y < y && y < box.y + box.height)
            return primitive;
    }
    return nullptr;
}

LxPrimitive* CMimic::FindPrimitiveAt(std::u16string_view prefix, double x, double y) const
{
    // Turns zoomed coordinates back into the drawing's own: at zoom 0.5 a point at 100 is looked
    // up at 200. A zoom near zero is not divided by.
    if (_zoom > 0.001) {
        x /= _zoom;
        y /= _zoom;
    }
    return FindPrimitive(ToLooxText(prefix), true, x, y);
}

LxPrimitive* CMimic::FindFocusPrimitiveAt(double x, double y) const { return FindPrimitiveAt(u"FOCUS", x, y); }

LxPrimitive* CMimic::FindPrimitiveByPrefix(std::u16string_view prefix) const
{
    return FindPrimitive(ToLooxText(prefix), false, 0, 0);
}

bool CMimic::SetupBlinking()
{
    if (_graph == nullptr)
        return true;
    const char* layer = _graph->getLayerName(3);
    // The leading number of layer 3's name picks the blink mode: 1 leaves the graph's own blinking
    // running here, while UsesBlinkState looks for 2.
    if (layer != nullptr && std::atoi(layer) == 1) {
        _graph->activateBlinking(500);
    } else {
        _graph->activateBlinking(1000);
        _graph->stopBlinking();
    }
    return true;
}

bool CMimic::UsesBlinkState() const
{
    const char* layer = _graph != nullptr ? _graph->getLayerName(3) : nullptr;
    return layer != nullptr && std::atoi(layer) == 2;
}

bool CMimic::HasLayerFlagF() const
{
    // Layer 0's name carries both the page size and this flag, as in "1280x1024-F".
    const char* layer = _graph != nullptr ? _graph->getLayerName(0) : nullptr;
    return layer != nullptr && std::strstr(layer, "-F") != nullptr;
}

int32_t CMimic::GetMimicSize(double& width, double& height) const
{
    if (_graph == nullptr)
        return 0;
    const char* layer = _graph->getLayerName(0);
    // Any x in the name rules out the computed bounds, even if no size can be read from it. The
    // result is still 1 then, so callers should set width and height beforehand.
    if (layer != nullptr && std::strchr(layer, 'x') != nullptr) {
        double w = 0;
        double h = 0;
        // A name not in that form leaves the caller's values.
        if (ScanSize(layer, w, h)) {
            width = w;
            height = h;
        }
        return 1;
    }
    const LxBox bounds = _graph->computeBounds(0);
    width = bounds.width;
    height = bounds.height;
    return 1;
}

int32_t CMimic::GetSizeClass(double& width, double& height) const
{
    if (_graph == nullptr)
        return kNoGraph;
    int w = 0;
    int h = 0;
    const char* layer = _graph->getLayerName(0);
    if (layer != nullptr && std::strchr(layer, 'x') != nullptr) {
        // A name not in that form counts as no size.
        double dw = 0;
        double dh = 0;
        if (ScanSize(layer, dw, dh)) {
            // Clamping keeps the conversion to int defined for huge numbers. Negative widths end
            // up at 0 or below and are reported as kSizeNotSet.
            w = static_cast<int>(std::clamp(dw, -1.0, 1e9));
            h = static_cast<int>(std::clamp(dh, -1.0, 1e9));
        }
    } else {
        const LxBox bounds = _graph->computeBounds(0);
        w = static_cast<int>(bounds.width);
        h = static_cast<int>(bounds.height);
    }
    width = w;
    height = h;
    if (w <= 0)
        return kSizeNotSet;
    static constexpr std::pair<int, int> kClasses[]
        = {{800, 0}, {1024, 1}, {1152, 2}, {1280, 3}, {1400, 4}, {1440, 5}, {1600, 6}, {1680, 7}, {1800, 8}};
    // The limits must stay in ascending order, since the first one not below the width decides:
    // 1366 passes 1280 and stops at 1400, giving class 4.
    for (const auto& [limit, sizeClass] : kClasses)
        if (w <= limit)
            return sizeClass;
    // Only widths from 1801 to 1920 are split by height: 1920x1080 is class 9 and 1920x1200 is
    // class 10. Anything wider is class 11.
    if (w <= 1920)
        return h <= 1080 ? 9 : 10;
    return 11;
}

int32_t CMimic::FitZoom(double availableWidth, double availableHeight, const double* reservedHeight)
{
    if (_graph == nullptr)
        return kNoGraph;
    double w = 0;
    double h = 0;
    const int32_t sizeClass = GetSizeClass(w, h);
    // Past this check the width is at least 1, so the divisions by it below are defined.
    if (sizeClass == kSizeNotSet)
        return sizeClass;
    const double reserved = reservedHeight != nullptr ? *reservedHeight : 0;
    // A reserved height that would use up the whole page is ignored.
    const double usable = h > reserved ? h - reserved : h;
    // A page without height fits by its width alone.
    const double zoom = usable > 0 ? std::min(availableHeight / usable, availableWidth / w) : availableWidth / w;
    _zoom = zoom;
    // A factor this close to 1 is treated as exactly 1: the graph gets no zoom call, and
    // FindPrimitiveAt then uses coordinates unchanged.
    if (zoom > 0.97 && zoom < 1.03) {
        _zoom = 1.0;
    } else {
        _graph->zoom(zoom);
        _graph->autoZoom(4);
    }
    return kLoaded;
}

void CMimic::BlinkAll(int32_t phase)
{
    const LxGraph::DrivingScope driving(_graph);
    for (CMimicObject* object : _objects)
        if (object->IsVisible() != 0)
            object->Blink(phase);
}

void CMimic::SetFlashStateAll(int32_t state)
{
    const LxGraph::DrivingScope driving(_graph);
    for (CMimicObject* object : _objects)
        if (object->IsVisible() != 0)
            object->SetFlashState(state);
}

void CMimic::UpdateVisibilityAll(const MimicRect& area)
{
    for (CMimicObject* object : _objects)
        object->UpdateVisibility(area);
}

bool CMimic::RefreshAll(MimicRefreshContext* context, bool force)
{
    const LxGraph::DrivingScope driving(_graph);
    if (_objects.empty())
        return false;
    // Forcing reaches hidden objects too. The function's result only tells whether the page has
    // objects, not whether a refresh changed anything.
    for (CMimicObject* object : _objects)
        if (force || object->IsVisible() != 0)
            object->Refresh(context, force);
    return true;
}

bool CMimic::ApplyColorSchemeAll()
{
    if (_objects.empty())
        return false;
    for (CMimicObject* object : _objects)
        object->ApplyColorScheme();
    return true;
}

void CMimic::CarryOverFrom(const CMimic& before)
{
    if (&before == this)
        return;
    for (CMimicObject* object : _objects) {
        // Objects are paired by name, and the first match on the earlier page is used. One without
        // a counterpart keeps its own fresh state.
        if (const CMimicObject* earlier = before.FindObjectByName(object->GetName()))
            object->CarryOver(*earlier);
    }
}

bool CMimic::IdleRefreshAll(MimicRefreshContext* context, bool force)
{
    const LxGraph::DrivingScope driving(_graph);
    bool any = false;
    for (CMimicObject* object : _objects)
        if (force || object->IsVisible() != 0)
            any = object->IdleRefresh(context, force) || any;
    return any;
}

bool CMimic::DispatchMouse(bool down, int32_t, bool pick, int32_t x, int32_t y, std::u16string_view elementName)
{
    bool handled = false;
    for (CMimicObject* object : _objects) {
        // Matching goes by code, not by object name, so all objects sharing the code get the event
        // with its coordinates.
        const std::u16string prefix = u"MO:" + object->GetCode();
        if (elementName.substr(0, prefix.size()) != prefix)
            continue;
        // A pick takes precedence over the button direction, so down is ignored when pick is set.
        if (pick)
            handled = object->OnPick(x, y) || handled;
        else if (down)
            handled = object->OnButtonDown(x, y) || handled;
        else
            handled = object->OnButtonUp(x, y) || handled;
    }
    return handled;
}

bool CMimic::GetToolTipOf(std::u16string_view name, MimicRect& rect, std::u16string& text)
{
    CMimicObject* object = FindObjectByName(name);
    return object != nullptr && object->GetToolTip(rect, text);
}

CMimicObject* CMimic::GetFirstObject()
{
    // The page has one shared cursor, so starting a second walk restarts any that is under way.
    _cursor = _objects.begin();
    return GetNextObject();
}

CMimicObject* CMimic::GetNextObject()
{
    if (_cursor == _objects.end())
        return nullptr;
    return *_cursor++;
}

CMimicObject* CMimic::FindObjectByName(std::u16string_view name) const
{
    for (CMimicObject* object : _objects)
        if (object->GetName() == name)
            return object;
    return nullptr;
}

bool CMimic::Remove(CMimicObject* object)
{
    const auto found = std::find(_objects.begin(), _objects.end(), object);
    if (found == _objects.end())
        return false;
    // Moving the cursor off the element first lets a GetFirstObject and GetNextObject walk carry
    // on when the object next in line is removed.
    if (_cursor == found)
        ++_cursor;
    // Only the list entry goes; the object is not deleted, and the page's destructor will no
    // longer do so.
    _objects.erase(found);
    return true;
}
