/*
 * Keeps a primitive as an origin on the page and a list of owned elements placed relative to that
 * origin. Constructor and destructor attach it to its graph and detach it, and changes of drawing
 * order are passed to the graph. Moving changes the origin alone, while scaling, grouping and
 * turning go through the elements. The create functions build a primitive with one element, except
 * the group, which takes over its members' elements and deletes the members.
 */
#include "Loox/LxPrimitive.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

LxPrimitive::LxPrimitive(LxGraph* graph)
    : _graph(graph)
{
    if (_graph != nullptr)
        _graph->attach(this);
}

LxPrimitive::~LxPrimitive()
{
    if (_graph != nullptr)
        _graph->detach(this);
}

LxElement* LxPrimitive::firstElement() const { return _elements.empty() ? nullptr : _elements.front().get(); }

// Null starts the walk, and null comes back at its end. An element that is not at its _order in
// this list also ends it.
LxElement* LxPrimitive::nextElement(const LxElement* element) const
{
    if (element == nullptr)
        return firstElement();
    const std::size_t at = element->_order;
    if (at + 1 >= _elements.size() || _elements[at].get() != element)
        return nullptr;
    return _elements[at + 1].get();
}

// With duplicate names the first one in the list is returned.
LxElement* LxPrimitive::elementNamed(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& element : _elements) {
        if (std::strcmp(element->name(), name) == 0)
            return element.get();
    }
    return nullptr;
}

// _order must equal the index in _elements, because nextElement uses it in place of a search.
LxElement* LxPrimitive::addElement(int graphicClass)
{
    _elements.push_back(std::make_unique<LxElement>(graphicClass, this));
    _elements.back()->_order = _elements.size() - 1;
    return _elements.back().get();
}

// Elements keep their place on the page: with other at x 30 and this at 10, an element at 5 moves
// by 20 to 25, and 10 + 25 is 30 + 5. other must be a different primitive, as the loop appends
// while it walks.
void LxPrimitive::takeElements(LxPrimitive& other)
{
    const double dx = other._x - _x;
    const double dy = other._y - _y;
    for (auto& element : other._elements) {
        element->setPrimitive(this);
        element->moveBy(dx, dy);
        element->_order = _elements.size();
        _elements.push_back(std::move(element));
    }
    // The loop has left null pointers behind, which other methods would dereference.
    other._elements.clear();
}

const char* LxPrimitive::name() const
{
    if (!_groupName.empty())
        return _groupName.c_str();
    const LxElement* first = firstElement();
    return first != nullptr ? first->name() : "";
}

void LxPrimitive::position(double* x, double* y) const
{
    *x = _x;
    *y = _y;
}

// If either number is not finite, neither is taken.
void LxPrimitive::position(double x, double y, int)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    _x = x;
    _y = y;
}

// The first box seeds the limits, so a lone box from 20 to 30 starts at 20 and not at 0. Without
// elements the result is all zeros.
LxBox LxPrimitive::relativeBounds() const
{
    bool first = true;
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    for (const auto& element : _elements) {
        const LxBox box = element->turnedBounds();
        minX = first ? box.x : std::min(minX, box.x);
        minY = first ? box.y : std::min(minY, box.y);
        maxX = first ? box.x + box.width : std::max(maxX, box.x + box.width);
        maxY = first ? box.y + box.height : std::max(maxY, box.y + box.height);
        first = false;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

double LxPrimitive::width() const { return relativeBounds().width; }
double LxPrimitive::height() const { return relativeBounds().height; }
void LxPrimitive::width(double width) { setSize(width, height()); }
void LxPrimitive::height(double height) { setSize(width(), height); }

// A span of 50 set to 100 gives the factor 2. The single setters pass the present other span,
// whose factor is then 1.
void LxPrimitive::setSize(double width, double height)
{
    const LxBox box = relativeBounds();
    if (!std::isfinite(width) || !std::isfinite(height) || width < 0 || height < 0)
        return;
    // A zero span cannot be scaled; it stays.
    const double fx = box.width > 0 ? width / box.width : 1;
    const double fy = box.height > 0 ? height / box.height : 1;
    for (auto& element : _elements)
        element->scaleBy(fx, fy);
}

LxBox LxPrimitive::bounds() const
{
    LxBox box = relativeBounds();
    box.x += _x;
    box.y += _y;
    return box;
}

void LxPrimitive::raise()
{
    if (_graph != nullptr)
        _graph->moveInOrder(this, 1 << 30);
}

void LxPrimitive::stepDown(int)
{
    if (_graph != nullptr)
        _graph->moveInOrder(this, -1);
}

int LxPrimitive::shown() const
{
    for (const auto& element : _elements) {
        if (element->show() != 0)
            return 1;
    }
    return 0;
}

// Destroys the dynamic held before; null just removes it.
void LxPrimitive::setDynamic(std::unique_ptr<LxDynamic> dynamic) { _dynamic = std::move(dynamic); }

LxText* LxText::create(LxGraph* graph, const char* name, double x, double y, const char* text, const char* fontName)
{
    auto* primitive = new LxText(graph);
    primitive->position(x, y, 0);
    LxElement* element = primitive->addElement(LxElement::kText);
    element->name(name);
    element->string(text);
    if (fontName != nullptr)
        element->fontName(fontName);
    return primitive;
}

LxRect* LxRect::create(LxGraph* graph, const char* name, double x, double y, double width, double height)
{
    auto* primitive = new LxRect(graph);
    primitive->position(x, y, 0);
    LxElement* element = primitive->addElement(LxElement::kRect);
    element->name(name);
    element->rwidth(width);
    element->rheight(height);
    return primitive;
}

// x1 and y1 serve twice: as the primitive's origin and as the line's first point in page
// coordinates.
LxLine* LxLine::create(LxGraph* graph, const char* name, double x1, double y1, double x2, double y2)
{
    auto* primitive = new LxLine(graph);
    primitive->position(x1, y1, 0);
    LxElement* element = primitive->addElement(LxElement::kLine);
    element->name(name);
    element->setAbsolutePoints(x1, y1, x2, y2, 0);
    return primitive;
}

// The members are deleted, so the caller's pointers to them are invalid afterwards. Only their
// elements move over; a member's dynamic goes with it.
LxGroup* LxGroup::create(LxGraph* graph, const char* name, const std::vector<LxPrimitive*>& members)
{
    auto* group = new LxGroup(graph);
    group->groupName(name);
    bool first = true;
    double left = 0;
    double top = 0;
    for (const LxPrimitive* member : members) {
        if (member == nullptr)
            continue;
        const LxBox box = member->bounds();
        left = first ? box.x : std::min(left, box.x);
        top = first ? box.y : std::min(top, box.y);
        first = false;
    }
    // Must come before takeElements, which works out its shifts from the group's origin.
    group->position(left, top, 0);
    std::vector<LxPrimitive*> taken;
    for (LxPrimitive* member : members) {
        // A member named twice is taken once, and only from this graph.
        if (member == nullptr || member == group || std::find(taken.begin(), taken.end(), member) != taken.end()
            || member->graph() != graph)
            continue;
        // taken holds pointers to deleted members, which are only compared. The search above
        // therefore has to come before member->graph().
        taken.push_back(member);
        group->takeElements(*member);
        delete member;
    }
    return group;
}

// With usePivot 0 each primitive turns about the centre of its own bounds, and px and py are
// ignored. One listed twice is turned twice.
void LxRotatePrimitives(LxPrimitive* const* primitives, int count, double degrees, double px, double py, int usePivot)
{
    if (primitives == nullptr || !std::isfinite(degrees))
        return;
    const double angle = degrees * 3.14159265358979323846 / 180;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Clockwise on a page whose y grows downwards.
    auto turn = [&](double& x, double& y, double cx, double cy) {
        // Both differences are taken before x is overwritten. At 90 degrees a point 10 to the
        // right of the centre ends 10 below it.
        const double dx = x - cx;
        const double dy = y - cy;
        x = cx + dx * c - dy * s;
        y = cy + dx * s + dy * c;
    };
    for (int i = 0; i < count; ++i) {
        LxPrimitive* primitive = primitives[i];
        if (primitive == nullptr)
            continue;
        double cx = px;
        double cy = py;
        if (usePivot == 0) {
            const LxBox box = primitive->bounds();
            cx = box.x + box.width / 2;
            cy = box.y + box.height / 2;
        }
        // The origin moves round the centre; each element's pivot, relative
        // to the origin, turns with it, and the element's box follows its
        // pivot.
        double ox = primitive->x();
        double oy = primitive->y();
        turn(ox, oy, cx, cy);
        primitive->position(ox, oy, 0);
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            double ex = 0;
            double ey = 0;
            element->pivot(&ex, &ey);
            // Turned about 0,0 because the pivot is an offset from the origin: at 90 degrees 10,0
            // becomes 0,10, and the box moves by -10,10.
            double tx = ex;
            double ty = ey;
            turn(tx, ty, 0, 0);
            element->moveBy(tx - ex, ty - ey);
            // Set after the move, so that the pivot ends at tx, ty whatever the move did to it.
            element->pivot(tx, ty);
            element->rotation(element->rotation() + degrees);
        }
    }
}
