#pragma once

#include <cstdint>

class LxElement;
class LxGraph;

// Keeps an older page's texts legible on what is drawn behind them once a
// dimmed scheme has darkened text and background alike: a text that would
// read below 4.5:1 is made lighter or darker, its hue and saturation kept.
// Colours are COLORREF values (0x00BBGGRR).
class MimicTextLegibility {
public:
    static constexpr double kMinTextRatio = 4.5;
    // What a mended text is given: the blended edges of small glyphs read a
    // little below their colour.
    static constexpr double kMendedTextRatio = 7.0;

    // 1 .. 21, the same either way round.
    static double Ratio(uint32_t first, uint32_t second);
    // text itself when it reaches the mended ratio on background; otherwise
    // text made lighter or darker (hue and saturation kept) just enough.
    static uint32_t LegibleOn(uint32_t text, uint32_t background);
    // graphic itself when it stands out 3:1 from behind; otherwise made
    // lighter or darker (hue and saturation kept) just enough.
    static uint32_t VisibleOn(uint32_t graphic, uint32_t behind);
    // The colour the page paints behind a text element: the last filled
    // element drawn before it that holds the text's middle, the text's own
    // fill, or the canvas.
    static uint32_t BehindColor(const LxGraph& graph, const LxElement& text);
    // Every shown text and paragraph made legible; answers how many changed.
    static int KeepTextsLegible(LxGraph& graph);
    // The colour the page paints behind a graphic: the last filled element
    // drawn before it that holds its middle, or the canvas.
    static uint32_t BehindGraphicColor(const LxGraph& graph, const LxElement& graphic);
    // Every shown graphic that carries a value made to stand out 3:1 from
    // what lies behind it, its hue and saturation kept: a gauge (its needle
    // and hub), a dial's or knob's needle, a bar's fill zones, a slider's bar
    // and marks, a moving marker, a dynamic line, an arc's sweep; answers how
    // many colours changed.
    static int KeepValuesVisible(LxGraph& graph);
    // The frames that carry a state made to stand out 3:1 from what lies
    // behind them, hue and saturation kept: a system border's (the active
    // server) and the rim of a gauge's dial (an arc round the point a gauge's
    // needle turns about); answers how many colours changed.
    static int KeepStateFramesVisible(LxGraph& graph);
};
