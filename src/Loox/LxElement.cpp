/*
 * Holds one drawn part of a primitive: its geometry, script variables, text and image. Geometry is
 * stored relative to the primitive's origin, and the absolute methods add or subtract that origin
 * on the way through. Points and a set pivot have to follow the box, so position changes go
 * through moveBy. A text's size is measured from its string until a caller sets one, after which
 * the stored box counts. execute is the path from variables to screen: script, then the
 * primitive's dynamic, then a redraw.
 */
#include "Loox/LxElement.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxGraph.h"
#include "Loox/LxImageFrames.h"
#include "Loox/LxPrimitive.h"
#include "Loox/LxScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr double kPi = 3.14159265358979323846;
const char* const kDefaultFont = "-*-Arial-regular-r-normal-*-12-*-*-*-p-*-iso8859-1";

bool Finite(double value) { return std::isfinite(value); }

// Parsed once: a page may make very many elements.
const LxFontSpec& DefaultFont()
{
    static const LxFontSpec font = LxParseFontName(kDefaultFont);
    return font;
}

} // namespace

LxElement::LxElement(int graphicClass, LxPrimitive* primitive)
    : _class(graphicClass)
    , _primitive(primitive)
    , _fontName(kDefaultFont)
    , _font(DefaultFont())
{
    // Without a primitive or graph the defaults of the member declarations stay.
    if (primitive != nullptr && primitive->graph() != nullptr) {
        _foreground = primitive->graph()->defaultForeground();
        _background = primitive->graph()->canvasBackground();
    }
    noteDriven();
}

// Sticky: once an element is marked, nothing here clears it. The setters call this at the time of
// the change because only then does the graph's driving state tell who makes it.
void LxElement::noteDriven()
{
    if (!_driven && _primitive != nullptr && _primitive->graph() != nullptr && _primitive->graph()->driving())
        _driven = true;
}

// Defined here, where LxScriptProgram and LxImageFrames are complete types; the header only
// declares them, and the unique_ptr members need the full types to delete them.
LxElement::~LxElement() = default;

double LxElement::originX() const { return _primitive != nullptr ? _primitive->x() : 0; }
double LxElement::originY() const { return _primitive != nullptr ? _primitive->y() : 0; }

void LxElement::refresh()
{
    if (_primitive != nullptr && _primitive->graph() != nullptr)
        _primitive->graph()->refresh();
}

void LxElement::rx(double x)
{
    // Moving by the difference, not assigning _box.x, carries the points and a set pivot along.
    if (Finite(x))
        moveBy(x - _box.x, 0);
}

void LxElement::ry(double y)
{
    if (Finite(y))
        moveBy(0, y - _box.y);
}

double LxElement::rwidth() const
{
    if (!measured() || _sizeSet || _primitive == nullptr || _primitive->graph() == nullptr)
        return _box.width;
    // A text of several lines is as wide as its widest.
    double width = 0;
    std::string_view rest = _string;
    for (;;) {
        // At the last line end is npos, and substr then takes all that remains.
        const std::size_t end = rest.find('\n');
        width = std::max(width, _primitive->graph()->textMetrics().textWidth(_font, rest.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    // The limit is in pixels.
    if (_maxWidth > 0)
        width = std::min(width, _maxWidth / _primitive->graph()->zoom());
    return width;
}

double LxElement::rheight() const
{
    if (!measured() || _sizeSet || _primitive == nullptr || _primitive->graph() == nullptr)
        return _box.height;
    const auto lines = 1 + std::count(_string.begin(), _string.end(), '\n');
    return static_cast<double>(lines) * _primitive->graph()->textMetrics().lineHeight(_font);
}

void LxElement::rwidth(double width)
{
    noteDriven();
    if (!Finite(width))
        return;
    // Setting one side of a measured text ends the measuring of both, so the other side is stored
    // first. The order matters: once _sizeSet is true, rheight() returns the stored box height
    // instead of the measured one.
    if (measured() && !_sizeSet) {
        _box.height = rheight();
        _sizeSet = true;
    }
    const double old = _box.width;
    // Points stretch about the box's left edge: with x 10 and width 20, a point at 30 goes to 50
    // when the width becomes 40. A box of zero width, such as a vertical line's, has no ratio to
    // scale by, so its points stay.
    if (!_points.empty() && old > 0) {
        for (auto& point : _points)
            point.first = _box.x + (point.first - _box.x) * width / old;
    }
    _box.width = width;
}

void LxElement::rheight(double height)
{
    noteDriven();
    if (!Finite(height))
        return;
    // The mirror of the width setter: the measured width is stored before the flag stops the
    // measuring.
    if (measured() && !_sizeSet) {
        _box.width = rwidth();
        _sizeSet = true;
    }
    const double old = _box.height;
    if (!_points.empty() && old > 0) {
        for (auto& point : _points)
            point.second = _box.y + (point.second - _box.y) * height / old;
    }
    _box.height = height;
}

void LxElement::relativePosition(double* x, double* y, double* width, double* height) const
{
    if (x != nullptr)
        *x = _box.x;
    if (y != nullptr)
        *y = _box.y;
    if (width != nullptr)
        *width = rwidth();
    if (height != nullptr)
        *height = rheight();
}

void LxElement::relativePosition(double x, double y, double width, double height)
{
    rx(x);
    ry(y);
    rwidth(width);
    rheight(height);
}

void LxElement::absolutePosition(double* x, double* y, double* width, double* height) const
{
    relativePosition(x, y, width, height);
    if (x != nullptr)
        *x += originX();
    if (y != nullptr)
        *y += originY();
}

void LxElement::absolutePosition(double x, double y, double width, double height)
{
    relativePosition(x - originX(), y - originY(), width, height);
}

void LxElement::rotation(double degrees)
{
    noteDriven();
    // fmod keeps the sign: 450 becomes 90 and -450 becomes -90.
    if (Finite(degrees))
        _rotation = std::fmod(degrees, 360.0);
}

// Both pointers must be non-null. The default centre is worked out on each call, so it moves when
// the box or a measured text changes size.
void LxElement::pivot(double* x, double* y) const
{
    *x = _hasPivot ? _pivotX : _box.x + rwidth() / 2;
    *y = _hasPivot ? _pivotY : _box.y + rheight() / 2;
}

void LxElement::pivot(double x, double y)
{
    if (!Finite(x) || !Finite(y))
        return;
    _hasPivot = true;
    _pivotX = x;
    _pivotY = y;
}

// Turns the four corners about the pivot and takes their extremes. A box at 0,0 of 40 by 20 turned
// by 90 degrees has its pivot at 20,10; the corner 0,0 goes to 30,-10 and 40,20 goes to 10,30,
// which gives a box at 10,-10 of 20 by 40, up to rounding.
LxBox LxElement::turnedBounds() const
{
    const double width = rwidth();
    const double height = rheight();
    if (_rotation == 0)
        return {_box.x, _box.y, width, height};
    double px = 0;
    double py = 0;
    pivot(&px, &py);
    const double angle = _rotation * kPi / 180;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    bool first = true;
    for (const auto& [cx, cy] : {std::pair{_box.x, _box.y}, std::pair{_box.x + width, _box.y},
                                 std::pair{_box.x, _box.y + height}, std::pair{_box.x + width, _box.y + height}}) {
        // Clockwise on a page whose y grows downwards.
        const double tx = px + (cx - px) * c - (cy - py) * s;
        const double ty = py + (cx - px) * s + (cy - py) * c;
        minX = first ? tx : std::min(minX, tx);
        minY = first ? ty : std::min(minY, ty);
        maxX = first ? tx : std::max(maxX, tx);
        maxY = first ? ty : std::max(maxY, ty);
        first = false;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void LxElement::moveBy(double dx, double dy)
{
    noteDriven();
    if (!Finite(dx) || !Finite(dy))
        return;
    _box.x += dx;
    _box.y += dy;
    for (auto& point : _points) {
        point.first += dx;
        point.second += dy;
    }
    // An unset pivot is derived from the box and needs no shift.
    if (_hasPivot) {
        _pivotX += dx;
        _pivotY += dy;
    }
}

void LxElement::scaleBy(double fx, double fy)
{
    noteDriven();
    if (!Finite(fx) || !Finite(fy))
        return;
    // Read before anything changes, since a measured text has no stored size to multiply. The flag
    // below then keeps the scaled size from being replaced by a fresh measurement.
    const double width = rwidth();
    const double height = rheight();
    _box.x *= fx;
    _box.y *= fy;
    _box.width = width * fx;
    _box.height = height * fy;
    if (measured())
        _sizeSet = true;
    // Unlike the size setters, this scales points about the primitive's origin, as it does the
    // box's own position.
    for (auto& point : _points) {
        point.first *= fx;
        point.second *= fy;
    }
    _pivotX *= fx;
    _pivotY *= fy;
}

void LxElement::set(const char* name, double value)
{
    // NaN is dropped and the old value stays, whereas an infinity is stored as 0.
    if (name == nullptr || std::isnan(value))
        return;
    LxVariable variable;
    variable.number = std::isfinite(value) ? value : 0;
    _variables[name] = variable;
}

void LxElement::set(const char* name, const char* text)
{
    if (name == nullptr)
        return;
    LxVariable variable;
    variable.isText = true;
    variable.text = text != nullptr ? text : "";
    _variables[name] = std::move(variable);
}

// The result tells whether the variable exists, not whether its text is a number: the text "abc"
// gives true and 0. A missing variable leaves *value untouched, and a null value makes this a
// plain existence test.
bool LxElement::getDouble(const char* name, double* value) const
{
    const LxVariable* variable = name != nullptr ? this->variable(name) : nullptr;
    if (variable == nullptr)
        return false;
    if (value == nullptr)
        return true;
    *value = variable->number;
    if (variable->isText) {
        // Whatever the process locale says.
        const std::string& text = variable->text;
        // from_chars does not skip blanks itself. For a text of spaces only, min turns npos into
        // the text's length, so the parse sees an empty range, fails and yields 0. Trailing
        // characters are ignored: "12px" reads as 12.
        const char* begin = text.data() + std::min(text.find_first_not_of(' '), text.size());
        double parsed = 0;
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), parsed);
        (void)end;
        *value = error == std::errc() && std::isfinite(parsed) ? parsed : 0;
    }
    return true;
}

const char* LxElement::getString(const char* name) const
{
    const LxVariable* variable = name != nullptr ? this->variable(name) : nullptr;
    if (variable == nullptr || !variable->isText)
        return nullptr;
    // Points into the stored variable, so setting the same name again can invalidate it.
    return variable->text.c_str();
}

const LxVariable* LxElement::variable(const std::string& name) const
{
    const auto found = _variables.find(name);
    return found != _variables.end() ? &found->second : nullptr;
}

void LxElement::setVariable(const std::string& name, LxVariable value) { _variables[name] = std::move(value); }

void LxElement::runScript()
{
    if (_script.empty())
        return;
    // The script is compiled at its first run and kept; its errors are therefore reported once per
    // compilation, not at each run.
    if (!_program) {
        _program = std::make_unique<LxScriptProgram>(_script);
        if (_primitive != nullptr && _primitive->graph() != nullptr) {
            for (const std::string& error : _program->errors())
                _primitive->graph()->logOnce("script of " + _name + ", " + error + " (statement skipped)");
        }
    }
    _program->run(*this);
}

// The order matters: the old dynoValue is cleared first so that a script which sets none lets the
// dynamic fall back to VAL, and the dynamic updates after the script so that it sees the new
// values.
void LxElement::execute(int)
{
    _dynoValue.reset();
    runScript();
    if (_primitive != nullptr) {
        // The cast gives null for no dynamic and for one that is no LxValueDynamic, such as
        // LxPushButton; both are skipped.
        if (auto* dynamic = dynamic_cast<LxValueDynamic*>(_primitive->dynamic()))
            dynamic->update(0);
    }
    refresh();
}

void LxElement::scriptText(const char* text, int)
{
    _script = text != nullptr ? text : "";
    // Dropping the compiled program makes the next run compile the new text.
    _program.reset();
}

void LxElement::string(const char* text) { _string = text != nullptr ? text : ""; }

void LxElement::fontName(const char* name)
{
    // A null or empty name selects the default font. The parsed _font is renewed with the name
    // because text measuring reads only _font.
    _fontName = name != nullptr && *name != 0 ? name : kDefaultFont;
    _font = LxParseFontName(_fontName);
}

void LxElement::setPoints(std::vector<std::pair<double, double>> points)
{
    noteDriven();
    _points = std::move(points);
    // An empty list clears the points but leaves the box where it was.
    if (_points.empty())
        return;
    double minX = _points[0].first;
    double minY = _points[0].second;
    double maxX = minX;
    double maxY = minY;
    for (const auto& [x, y] : _points) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    _box = {minX, minY, maxX - minX, maxY - minY};
}

void LxElement::setAbsolutePoints(double ax, double ay, double bx, double by, int redraw)
{
    noteDriven();
    if (!Finite(ax) || !Finite(ay) || !Finite(bx) || !Finite(by))
        return;
    setPoints({{ax - originX(), ay - originY()}, {bx - originX(), by - originY()}});
    if (redraw != 0)
        refresh();
}

// Gives the first and last points, so inner points of a longer list are passed over; without
// points all four are 0.
void LxElement::getAbsolutePoints(double* ax, double* ay, double* bx, double* by) const
{
    const bool any = !_points.empty();
    *ax = any ? _points.front().first + originX() : 0;
    *ay = any ? _points.front().second + originY() : 0;
    *bx = any ? _points.back().first + originX() : 0;
    *by = any ? _points.back().second + originY() : 0;
}

void LxElement::imageName(const char* name, int)
{
    _imageName = name != nullptr ? name : "";
    // The name serves as the path until imagePath() sets another, so a resolved path must be set
    // after the name.
    _imagePath = _imageName;
    _frames.reset();
    _framesLoaded = false;
}

void LxElement::imagePath(std::string path)
{
    _imagePath = std::move(path);
    _frames.reset();
    _framesLoaded = false;
}

LxImageFrames* LxElement::imageFrames()
{
    if (!_framesLoaded) {
        // Set before loading so that a failed load is not tried again at each call; only a new
        // name or path resets it. The element owns the frames, and the pointer returned is valid
        // until then.
        _framesLoaded = true;
        _frames = LxImageFrames::load(_imagePath);
    }
    return _frames.get();
}
