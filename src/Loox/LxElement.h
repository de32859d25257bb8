#pragma once

#include "Loox/LxTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LxPrimitive;
class LxScriptProgram;
struct LxImageFrames;

// A value of a script variable: a number or a text.
struct LxVariable {
    bool isText = false;
    double number = 0;
    std::string text;
};

// One drawn part of a primitive. Its box (rx, ry, rwidth, rheight) is
// relative to the primitive's origin; it turns by rotation() degrees
// clockwise about its pivot (default: the box centre). One class serves every
// kind; graphicClass() tells which attributes mean anything.
class LxElement {
public:
    enum GraphicClass {
        kPolygon = 0,
        kText = 1,
        kRect = 4,
        kArc = 5,
        kLine = 6,
        kPixmap = 11,
        kParagraph = 13,
    };

    LxElement(int graphicClass, LxPrimitive* primitive);
    ~LxElement();
    LxElement(const LxElement&) = delete;
    LxElement& operator=(const LxElement&) = delete;

    int graphicClass() const { return _class; }
    // Whether a page object changed its colour, size, place or visibility,
    // or made it, while it showed a reading (LxGraph::DrivingScope): a
    // graphic an operator reads a value from.
    bool driven() const { return _driven; }
    const char* name() const { return _name.c_str(); }
    void name(const char* name) { _name = name != nullptr ? name : ""; }
    LxPrimitive* primitive() const { return _primitive; }
    void setPrimitive(LxPrimitive* primitive) { _primitive = primitive; }

    int show() const { return _show ? 1 : 0; }
    void show(int shown)
    {
        noteDriven();
        _show = shown != 0;
    }
    int blink() const { return _blink ? 1 : 0; }
    void blink(int blinking) { _blink = blinking != 0; }
    uint32_t foreground() const { return _foreground; }
    void foreground(uint32_t color)
    {
        noteDriven();
        _foreground = color & 0xFFFFFFu;
    }
    uint32_t background() const { return _background; }
    void background(uint32_t color)
    {
        noteDriven();
        _background = color & 0xFFFFFFu;
    }
    int fillStyle() const { return _fillStyle; }
    void fillStyle(int style) { _fillStyle = style; }
    int lineStyle() const { return _lineStyle; }
    void lineStyle(int style) { _lineStyle = style; }
    int lineWidth() const { return _lineWidth; }
    void lineWidth(int width) { _lineWidth = width < 0 ? 0 : width; }
    int shadowThickness() const { return _shadowThickness; }
    void shadowThickness(int thickness) { _shadowThickness = thickness < 0 ? 0 : thickness; }
    int shadowInverted() const { return _shadowInverted ? 1 : 0; }
    void shadowInverted(int inverted, int = 0) { _shadowInverted = inverted != 0; }
    // Kept for the callers; nothing here reads them.
    int allowResize() const { return _allowResize; }
    void allowResize(int allow) { _allowResize = allow; }
    intptr_t userData() const { return _userData; }
    void userData(intptr_t value, int = 0) { _userData = value; }
    int editMultiLine() const { return _editMultiLine; }
    void editMultiLine(int multiLine) { _editMultiLine = multiLine; }

    // Relative to the primitive's origin.
    double rx() const { return _box.x; }
    void rx(double x);
    double ry() const { return _box.y; }
    void ry(double y);
    double rwidth() const;
    void rwidth(double width);
    double rheight() const;
    void rheight(double height);
    void relativePosition(double* x, double* y, double* width, double* height) const;
    void relativePosition(double x, double y, double width, double height);
    // Page units: the origin added.
    void absolutePosition(double* x, double* y, double* width, double* height) const;
    void absolutePosition(double x, double y, double width, double height);

    double rotation() const { return _rotation; }
    void rotation(double degrees);
    // Relative to the origin; the box centre unless set.
    void pivot(double* x, double* y) const;
    void pivot(double x, double y);
    // The turned box's bounds, relative to the origin.
    LxBox turnedBounds() const;
    // Moves the unturned box (and points and pivot) by dx, dy.
    void moveBy(double dx, double dy);
    // Scales about the origin.
    void scaleBy(double fx, double fy);

    // Script variables.
    void set(const char* name, double value);
    void set(const char* name, const char* text);
    bool getDouble(const char* name, double* value = nullptr) const;
    const char* getString(const char* name) const;
    const LxVariable* variable(const std::string& name) const;
    void setVariable(const std::string& name, LxVariable value);
    // Runs the script, applies the primitive's colour state and redraws.
    void execute(int = 0);
    // Runs the script only.
    void runScript();
    const char* scriptText() const { return _script.c_str(); }
    void scriptText(const char* text, int = 1);
    std::optional<double> dynoValue() const { return _dynoValue; }
    void dynoValue(std::optional<double> value) { _dynoValue = value; }

    // Text and paragraph.
    const char* string() const { return _string.c_str(); }
    void string(const char* text);
    const char* fontName() const { return _fontName.c_str(); }
    void fontName(const char* name);
    const LxFontSpec& font() const { return _font; }
    int refSize() const { return static_cast<int>(_font.pixelSize); }
    double maxWidth() const { return _maxWidth; }
    void maxWidth(double pixels) { _maxWidth = pixels; }
    int wrapWords() const { return _wrapWords ? 1 : 0; }
    void wrapWords(int wrap) { _wrapWords = wrap != 0; }

    // Arc, 1/64 degree counter-clockwise from 3 o'clock.
    int angle1() const { return _angle1; }
    void angle1(int angle)
    {
        noteDriven();
        _angle1 = angle;
    }
    int angle2() const { return _angle2; }
    void angle2(int angle)
    {
        noteDriven();
        _angle2 = angle;
    }

    // Line and polygon, points relative to the origin.
    const std::vector<std::pair<double, double>>& points() const { return _points; }
    void setPoints(std::vector<std::pair<double, double>> points);
    void setAbsolutePoints(double ax, double ay, double bx, double by, int redraw = 1);
    void getAbsolutePoints(double* ax, double* ay, double* bx, double* by) const;
    int lineArrow() const { return _lineArrow; }
    void lineArrow(int arrow) { _lineArrow = arrow; }

    // Pixmap; the name as written, the file resolved by the reader.
    const char* imageName() const { return _imageName.c_str(); }
    void imageName(const char* name, int = 0);
    const std::string& imagePath() const { return _imagePath; }
    void imagePath(std::string path);
    LxImageFrames* imageFrames();

private:
    friend class LxPrimitive;
    bool measured() const { return _class == kText; }
    void noteDriven();
    double originX() const;
    double originY() const;
    void refresh();

    int _class;
    LxPrimitive* _primitive;
    // Its place in its primitive's list, so a walk steps in constant time.
    std::size_t _order = 0;
    std::string _name;
    bool _driven = false;
    bool _show = true;
    bool _blink = false;
    uint32_t _foreground = 0xFFFFFF;
    uint32_t _background = 0;
    int _fillStyle = 0;
    int _lineStyle = 0;
    int _lineWidth = 0;
    int _shadowThickness = 0;
    bool _shadowInverted = false;
    int _allowResize = 1;
    intptr_t _userData = 0;
    int _editMultiLine = 0;
    LxBox _box;
    bool _sizeSet = false;
    double _rotation = 0;
    bool _hasPivot = false;
    double _pivotX = 0;
    double _pivotY = 0;
    std::map<std::string, LxVariable> _variables;
    std::string _script;
    std::unique_ptr<LxScriptProgram> _program;
    std::optional<double> _dynoValue;
    std::string _string;
    std::string _fontName;
    LxFontSpec _font;
    double _maxWidth = 0;
    bool _wrapWords = false;
    int _angle1 = 0;
    int _angle2 = 64 * 360;
    std::vector<std::pair<double, double>> _points;
    int _lineArrow = 0;
    std::string _imageName;
    std::string _imagePath;
    std::unique_ptr<LxImageFrames> _frames;
    bool _framesLoaded = false;
};

// The kinds' names the callers cast to; one class serves them all.
using LxTextElement = LxElement;
using LxRectElement = LxElement;
using LxLineElement = LxElement;
using LxArcElement = LxElement;
using LxPolygonElement = LxElement;
using LxPixmapElement = LxElement;
using LxParagraphElement = LxElement;
