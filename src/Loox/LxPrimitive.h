#pragma once

#include "Loox/LxTypes.h"

#include <memory>
#include <string>
#include <vector>

class LxDynamic;
class LxElement;
class LxGraph;

// A drawing of a page: an origin and elements placed relative to it, with at
// most one dynamic. It joins its graph when made and leaves it when deleted;
// the graph deletes those still in it. Graph order is drawing order.
class LxPrimitive {
public:
    explicit LxPrimitive(LxGraph* graph);
    virtual ~LxPrimitive();
    LxPrimitive(const LxPrimitive&) = delete;
    LxPrimitive& operator=(const LxPrimitive&) = delete;

    LxGraph* graph() const { return _graph; }
    LxElement* firstElement() const;
    LxElement* nextElement(const LxElement* element) const;
    LxElement* elementNamed(const char* name) const;
    int elementCount() const { return static_cast<int>(_elements.size()); }
    LxElement* addElement(int graphicClass);
    // Takes the elements of other, keeping where they are on the page.
    void takeElements(LxPrimitive& other);

    // A group's name, else the first element's.
    const char* name() const;
    void groupName(const char* name) { _groupName = name != nullptr ? name : ""; }

    double x() const { return _x; }
    void x(double x) { _x = x; }
    double y() const { return _y; }
    void y(double y) { _y = y; }
    void position(double* x, double* y) const;
    void position(double x, double y, int);
    // The elements' bounds' size; setting scales the elements about the origin.
    double width() const;
    void width(double width);
    double height() const;
    void height(double height);
    void setSize(double width, double height);
    // Page units.
    LxBox bounds() const;
    void raise();
    void stepDown(int = 0);
    void selectable(int, int = 0) {}
    int shown() const;

    LxDynamic* dynamic() const { return _dynamic.get(); }
    void setDynamic(std::unique_ptr<LxDynamic> dynamic);

private:
    friend class LxGraph;
    LxBox relativeBounds() const;

    LxGraph* _graph;
    // Its place in the graph's order, kept by the graph.
    std::size_t _order = 0;
    double _x = 0;
    double _y = 0;
    std::string _groupName;
    std::vector<std::unique_ptr<LxElement>> _elements;
    std::unique_ptr<LxDynamic> _dynamic;
};

// A text primitive at x, y (its top-left).
class LxText : public LxPrimitive {
public:
    static LxText* create(LxGraph* graph, const char* name, double x, double y, const char* text,
                          const char* fontName = nullptr);
    LxElement* element() const { return firstElement(); }

private:
    using LxPrimitive::LxPrimitive;
};

class LxRect : public LxPrimitive {
public:
    static LxRect* create(LxGraph* graph, const char* name, double x, double y, double width, double height);
    LxElement* element() const { return firstElement(); }

private:
    using LxPrimitive::LxPrimitive;
};

// A line from (x1, y1) to (x2, y2), its origin at the first point.
class LxLine : public LxPrimitive {
public:
    static LxLine* create(LxGraph* graph, const char* name, double x1, double y1, double x2, double y2);
    LxElement* element() const { return firstElement(); }

private:
    using LxPrimitive::LxPrimitive;
};

// Takes the members' elements and deletes the members; its origin is their
// bounds' top-left.
class LxGroup : public LxPrimitive {
public:
    static LxGroup* create(LxGraph* graph, const char* name, const std::vector<LxPrimitive*>& members);

private:
    using LxPrimitive::LxPrimitive;
};

// Turns every element of the primitives by degrees (clockwise) about (px, py)
// with usePivot, else about each primitive's own centre: each element's pivot
// and the primitive's origin move round that point and the rotation grows,
// so turns add up.
void LxRotatePrimitives(LxPrimitive* const* primitives, int count, double degrees, double px, double py, int usePivot);
