/*
 * Finds the children near an area without visiting all of them, using a uniform grid over their
 * bounding boxes. FindNear builds the grid on demand and otherwise brings it up to date from the
 * children that MarkChanged has noted. Children that cannot be boxed or cover many cells are kept
 * in a list visited at every query, and children that have left their cells go to a loose list
 * until the next build. The results are indexes into the caller's child list, so that list must
 * keep its order between builds or the index is built anew.
 */
#include "Mimics/DrawingLib/Elements/ChildBoundsIndex.h"

#include "Mimics/DrawingLib/Elements/Element.h"

#include <algorithm>
#include <cmath>

namespace Drawing {

namespace {

// A child over more cells than this is visited at every query instead.
constexpr int32_t kMaxCellsPerChild = 16;
// The grid's side in cells at most, whatever the number of children.
constexpr int32_t kMaxGridSide = 1024;

bool IsFinite(float value) { return std::isfinite(value); }

} // namespace

// Only drops the built state and the marks; the arrays stay until the next FindNear rebuilds them.
void ChildBoundsIndex::Reset() noexcept
{
    _built = false;
    _changed.clear();
}

// Before a build there is nothing to mark, as Build measures every child. The mark is a plain
// pointer that Update reads through, so a marked child has to live until the next FindNear, or
// Reset must come first.
void ChildBoundsIndex::MarkChanged(Element* child)
{
    // A setter raises its events in pairs: one mark is enough.
    if (!_built || (!_changed.empty() && _changed.back() == child))
        return;
    // Changes with no paint between them (a hidden window) would pile up.
    if (_changed.size() >= _childCount) {
        // With as many marks as children, a rebuild measures no more children than Update would.
        Reset();
        return;
    }
    _changed.push_back(child);
}

// False means that the child has no usable box and must be visited at every query; it does not
// mean that the child is out of sight. The box may be partly non-finite then and must not be used.
bool ChildBoundsIndex::Measure(Element* child, Box& box)
{
    // The same test the tree painter makes before drawing a child.
    Rect testRect;
    if (child->AsContainer() != nullptr || child->GetUserActionsLocked() || !child->GetDrawTestRect(testRect))
        return false;
    const Rect bounds = child->GetTransform().TransformBounds(testRect);
    box = {bounds.x, bounds.y, bounds.x + bounds.width, bounds.y + bounds.height};
    // Not placed on the grid: visited always, the painter's own test decides.
    return IsFinite(box.left) && IsFinite(box.top) && IsFinite(box.right) && IsFinite(box.bottom);
}

// Gives inclusive cell ranges and needs finite input. With an origin of 10, cells 20 wide and 5
// columns, x = 75 gives 3.25 and so column 3, while x = 500 is clamped to column 4.
ChildBoundsIndex::CellRange ChildBoundsIndex::CellsOf(const Box& box) const noexcept
{
    const auto column = [&](float x) {
        return static_cast<int32_t>(
            std::clamp(std::floor((x - _originX) / _cellWidth), 0.0f, static_cast<float>(_columns - 1)));
    };
    const auto row = [&](float y) {
        return static_cast<int32_t>(
            std::clamp(std::floor((y - _originY) / _cellHeight), 0.0f, static_cast<float>(_rows - 1)));
    };
    return {column(box.left), row(box.top), column(box.right), row(box.bottom)};
}

// Both ends count, hence the + 1: a child over 4 by 4 cells is still gridded, one over 17 by 1 is
// not.
bool ChildBoundsIndex::IsWide(const CellRange& range) const noexcept
{
    return (range.right - range.left + 1) * (range.bottom - range.top + 1) > kMaxCellsPerChild;
}

void ChildBoundsIndex::Build(const std::vector<ObjectRef<Element>>& children)
{
    const std::size_t count = children.size();
    _childCount = count;
    _boxes.assign(count, Box{});
    _boxed.assign(count, 0);
    _loose.assign(count, 0);
    _ranges.assign(count, CellRange{});
    _always.clear();
    _looseList.clear();
    _changed.clear();
    _stamps.assign(count, 0);
    _stamp = 0;

    Box all{0.0f, 0.0f, 0.0f, 0.0f};
    std::size_t boxedCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Element* child = children[i].Get();
        // Lets Update go from a marked child to its entry without a search.
        child->_boundsSlot = static_cast<uint32_t>(i);
        Box box{};
        if (!Measure(child, box))
            continue;
        _boxes[i] = box;
        _boxed[i] = 1;
        // The first box replaces the zero box, which would otherwise stretch the grid to the point
        // (0, 0).
        all = boxedCount++ == 0 ? box
                                : Box{std::min(all.left, box.left), std::min(all.top, box.top),
                                      std::max(all.right, box.right), std::max(all.bottom, box.bottom)};
    }

    // About one cell per child, the cells as square as the area allows.
    const float width = std::max(all.right - all.left, 1.0f);
    const float height = std::max(all.bottom - all.top, 1.0f);
    const float cells = static_cast<float>(std::max<std::size_t>(boxedCount, 1));
    // For 100 boxed children over 400 by 100: sqrt(100 * 400 / 100) = 20 columns and 100 / 20 = 5
    // rows, so cells of 20 by 20. The lower bounds of 1 above keep a flat or empty area from
    // dividing by zero.
    _columns = std::clamp(static_cast<int32_t>(std::ceil(std::sqrt(cells * width / height))), 1, kMaxGridSide);
    _rows = std::clamp(static_cast<int32_t>(std::ceil(cells / static_cast<float>(_columns))), 1, kMaxGridSide);
    _originX = all.left;
    _originY = all.top;
    _cellWidth = width / static_cast<float>(_columns);
    _cellHeight = height / static_cast<float>(_rows);

    const std::size_t cellCount = static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows);
    // Counts are stored one place further on, so that summing them turns them into start offsets:
    // cells with 2, 0 and 3 children give 0, 2, 2, 5, and cell c owns the items from _cellStart[c]
    // up to _cellStart[c + 1].
    _cellStart.assign(cellCount + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (!_boxed[i]) {
            _always.push_back(static_cast<uint32_t>(i));
            continue;
        }
        const CellRange range = CellsOf(_boxes[i]);
        _ranges[i] = range;
        if (IsWide(range)) {
            _always.push_back(static_cast<uint32_t>(i));
            continue;
        }
        for (int32_t r = range.top; r <= range.bottom; ++r)
            for (int32_t c = range.left; c <= range.right; ++c)
                ++_cellStart[static_cast<std::size_t>(r) * static_cast<std::size_t>(_columns) + c + 1];
    }
    for (std::size_t c = 0; c < cellCount; ++c)
        _cellStart[c + 1] += _cellStart[c];
    _cellItems.assign(_cellStart[cellCount], 0);
    // A running write position for each cell; _cellStart itself must stay intact for the queries.
    std::vector<uint32_t> next(_cellStart.begin(), _cellStart.end() - 1);
    // In child order, so that each cell lists its children in drawing order.
    for (std::size_t i = 0; i < count; ++i) {
        if (!_boxed[i] || IsWide(_ranges[i]))
            continue;
        const CellRange& range = _ranges[i];
        for (int32_t r = range.top; r <= range.bottom; ++r)
            for (int32_t c = range.left; c <= range.right; ++c)
                _cellItems[next[static_cast<std::size_t>(r) * static_cast<std::size_t>(_columns) + c]++]
                    = static_cast<uint32_t>(i);
    }
    _built = true;
}

// Returns false when the index has to be rebuilt, either because a child is no longer at its slot
// or because too many are loose. The marks left over by an early return are cleared by Build.
bool ChildBoundsIndex::Update(const std::vector<ObjectRef<Element>>& children)
{
    for (Element* child : _changed) {
        const uint32_t slot = child->_boundsSlot;
        if (slot >= children.size() || children[slot].Get() != child)
            return false;
        if (_loose[slot])
            continue;
        Box box{};
        const bool boxed = Measure(child, box);
        const bool wasGridded = _boxed[slot] && !IsWide(_ranges[slot]);
        // Moved within the same cells: the grid still holds, and only the box needs replacing.
        if (boxed && wasGridded && CellsOf(box) == _ranges[slot]) {
            _boxes[slot] = box;
            continue;
        }
        // Already visited at every query and still without a box, so nothing changes.
        if (!wasGridded && !boxed)
            continue;
        // Out of its cells: visited among the loose ones until the next build.
        _loose[slot] = 1;
        _looseList.push_back(slot);
    }
    _changed.clear();
    // With 100 children up to 16 + 12 = 28 may be loose; one more brings a rebuild.
    return _looseList.size() <= 16 + _childCount / 8;
}

// Returns false with found empty when the grid is of no help; the caller must then consider every
// child, not none. On true, found holds ascending indexes of candidates, which may include
// children outside the area.
bool ChildBoundsIndex::FindNear(const std::vector<ObjectRef<Element>>& children, const Matrix& childTransform,
                                const Rect& area, std::vector<uint32_t>& found)
{
    found.clear();
    // Update comes last because it relies on arrays sized for the same number of children. A
    // different transform forces a build, so boxes measured under one are not used under another.
    if (!_built || children.size() != _childCount || !(childTransform == _childTransform) || !Update(children)) {
        _childTransform = childTransform;
        Build(children);
    }
    const Box query{area.x, area.y, area.x + area.width, area.y + area.height};
    if (!(IsFinite(query.left) && IsFinite(query.top) && IsFinite(query.right) && IsFinite(query.bottom)))
        return false;
    const CellRange cells = CellsOf(query);
    const int32_t queried = (cells.right - cells.left + 1) * (cells.bottom - cells.top + 1);
    // Gives up when the query covers more than half the grid: of 100 cells, 50 are still searched
    // and 51 are not.
    if (2 * static_cast<int64_t>(queried) > static_cast<int64_t>(_columns) * _rows)
        return false;

    // A child over several cells turns up in each of them; its stamp shows that this query has
    // already added it, without clearing the array each time. When the counter wraps to 0 the
    // stamps are wiped, as old ones could match again.
    if (++_stamp == 0) {
        std::fill(_stamps.begin(), _stamps.end(), 0);
        _stamp = 1;
    }
    // Shared edges count as touching, so a box of zero width or height can still be found.
    const auto touches = [&](const Box& b) {
        return b.left <= query.right && query.left <= b.right && b.top <= query.bottom && query.top <= b.bottom;
    };
    const auto add = [&](uint32_t i) {
        if (_stamps[i] == _stamp)
            return;
        _stamps[i] = _stamp;
        found.push_back(i);
    };
    // A query beside the grid finds nothing in it, but clamping puts it on
    // the edge cells: the box test sorts those out.
    for (int32_t r = cells.top; r <= cells.bottom; ++r) {
        for (int32_t c = cells.left; c <= cells.right; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(_columns) + c;
            for (uint32_t k = _cellStart[cell]; k < _cellStart[cell + 1]; ++k) {
                const uint32_t i = _cellItems[k];
                if (!_loose[i] && touches(_boxes[i]))
                    add(i);
            }
        }
    }
    for (const uint32_t i : _always)
        if (!_loose[i])
            add(i);
    // Loose children are measured again: they are few.
    for (const uint32_t i : _looseList) {
        Box box{};
        if (!Measure(children[i].Get(), box) || touches(box))
            add(i);
    }
    // Cells, always-visited and loose children were added in turn; sorting by index brings back
    // the child order, which is the drawing order.
    std::sort(found.begin(), found.end());
    return true;
}

} // namespace Drawing
