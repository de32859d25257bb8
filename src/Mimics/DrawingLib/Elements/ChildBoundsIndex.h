#pragma once

#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Drawing {

class Element;

// Where the children of a large container may draw, in its child
// coordinates, so that a small repaint visits the children near it and not
// all of them. A child has a box when the tree painter would test it
// against the update region before drawing it (a leaf naming its test
// rectangle, not locked); the others are always visited. Boxes are kept on
// a grid; a child whose box changes is measured again at the next query
// (Element tells its container), a child list or child transform that
// changed builds the grid again. GUI thread only.
class ChildBoundsIndex {
public:
    // Smaller containers are walked whole: the grid would not pay.
    static constexpr std::size_t kMinChildren = 64;

    // Everything measured again at the next query.
    void Reset() noexcept;
    // The child's box measured again at the next query.
    void MarkChanged(Element* child);

    // The positions in children, ascending, of every child that may draw
    // in area (child coordinates) and of every child without a box. False:
    // the area covers most of the grid, and walking every child is cheaper.
    bool FindNear(const std::vector<ObjectRef<Element>>& children, const Matrix& childTransform, const Rect& area,
                  std::vector<uint32_t>& found);

private:
    struct Box {
        float left;
        float top;
        float right;
        float bottom;
    };
    struct CellRange {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = -1;
        int32_t bottom = -1;
        friend bool operator==(const CellRange&, const CellRange&) = default;
    };

    // Whether the child is tested by a box, and the box.
    static bool Measure(Element* child, Box& box);
    void Build(const std::vector<ObjectRef<Element>>& children);
    // The changed children measured again; false when a rebuild is due.
    bool Update(const std::vector<ObjectRef<Element>>& children);
    CellRange CellsOf(const Box& box) const noexcept;
    bool IsWide(const CellRange& range) const noexcept;

    bool _built = false;
    Matrix _childTransform;
    std::size_t _childCount = 0;
    // Per child: its box (when boxed), cells, and whether it left its cells.
    std::vector<Box> _boxes;
    std::vector<uint8_t> _boxed;
    std::vector<uint8_t> _loose;
    std::vector<CellRange> _ranges;
    // Children visited at every query (no box, or too wide for the grid),
    // and the ones that left their cells since the build.
    std::vector<uint32_t> _always;
    std::vector<uint32_t> _looseList;
    std::vector<Element*> _changed;
    // The grid: cell c holds _cellItems[_cellStart[c] .. _cellStart[c + 1]).
    float _originX = 0.0f;
    float _originY = 0.0f;
    float _cellWidth = 1.0f;
    float _cellHeight = 1.0f;
    int32_t _columns = 0;
    int32_t _rows = 0;
    std::vector<uint32_t> _cellStart;
    std::vector<uint32_t> _cellItems;
    // Marks of the children found by the current query.
    std::vector<uint32_t> _stamps;
    uint32_t _stamp = 0;
};

} // namespace Drawing
