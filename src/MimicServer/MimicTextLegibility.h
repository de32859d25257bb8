#pragma once

#include <cstdint>
#include <vector>

class LxElement;
class LxGraph;

// Keeps an older page's texts legible on what is drawn behind them once a
// dimmed scheme has darkened text and background alike: a text that would
// read below 4.5:1 is made lighter or darker, its hue and saturation kept.
// Colours are COLORREF values (0x00BBGGRR).
class MimicTextLegibility {
public:
    static constexpr double kMinTextRatio = 4.5;
    static constexpr double kMinGraphicRatio = 3.0;
    // What a mended text is given: the blended edges of small glyphs read a
    // little below their colour.
    static constexpr double kMendedTextRatio = 7.0;

    // 1 .. 21, the same either way round.
    static double Ratio(uint32_t first, uint32_t second);
    // text itself when it reaches the mended ratio on background; otherwise
    // text made lighter or darker (hue and saturation kept) just enough.
    static uint32_t LegibleOn(uint32_t text, uint32_t background);
    // What a mended line of a value graphic is given (a needle, a dynamic
    // line): the blended edges of a thin line read a little below its colour.
    static constexpr double kMendedLineRatio = 3.5;

    // graphic itself when it stands out by ratio (3:1 unless told) from
    // behind; otherwise made lighter or darker (hue and saturation kept)
    // just enough.
    static uint32_t VisibleOn(uint32_t graphic, uint32_t behind, double ratio = kMinGraphicRatio);
    // The colour the page paints behind a text element: the last filled
    // element drawn before it that holds the text's middle, the text's own
    // fill, or the canvas.
    static uint32_t BehindColor(const LxGraph& graph, const LxElement& text);
    // Every shown text and paragraph made legible; answers how many changed.
    static int KeepTextsLegible(LxGraph& graph);
    // The colour the page paints behind a graphic: the last filled element
    // drawn before it that holds its middle, or the canvas.
    static uint32_t BehindGraphicColor(const LxGraph& graph, const LxElement& graphic);
    // A graphic an operator reads a value from: one the page's objects
    // change (colour, size, place, visibility) or make while showing their
    // readings (LxElement::driven), other than a text, an alarm area's
    // rows and blocks, which keep rules of their own, and a bar graph's
    // empty part, the background its fill is read against.
    static bool IsValueGraphic(const LxElement& element);
    // A value graphic whose fill is the reading: filled, and no text of its
    // object drawn on it.
    static bool IsValueFill(const LxElement& element);
    // The colour the page paints behind a graphic, of what does not move
    // with a value: the last filled element drawn before it that holds its
    // middle and is no value graphic, or the canvas.
    static uint32_t StaticBehindColor(const LxGraph& graph, const LxElement& graphic);
    // What a value graphic is read against: a bar graph's fill against the
    // bar's empty part while that shows (the level is where the two meet),
    // any other against StaticBehindColor.
    static uint32_t ValueBehindColor(const LxGraph& graph, const LxElement& graphic);
    // The frames that show the span a value moves in: rectangles, not
    // filled and not driven themselves, that hold a value graphic whole.
    static std::vector<LxElement*> ValueFrames(const LxGraph& graph);
    // Every value graphic (its fill, or its line) and every frame round one
    // made to stand out 3:1 from what lies behind it, hue and saturation
    // kept; answers how many colours changed.
    static int KeepValuesVisible(LxGraph& graph);
    // The frames that carry a state made to stand out 3:1 from what lies
    // behind them, hue and saturation kept: a system border's (the active
    // server) and the rim of a gauge's dial (an arc round the point a gauge's
    // needle turns about); answers how many colours changed.
    static int KeepStateFramesVisible(LxGraph& graph);
};
