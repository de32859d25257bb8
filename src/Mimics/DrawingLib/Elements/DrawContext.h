#pragma once

namespace Drawing {

class ColorTable;
class IPlayWindow;
class IProjectOrFrame;

// What the caller of Draw tells an element about the picture being drawn.
// Built per element; a frame passes its inner page a copy without the
// editing flags.
struct DrawContext {
    bool designView = false;        // invisible outlines and texts get stand-in colours
    bool dimmed = false;            // colour lookups quarter the alpha
    bool showFrameOutlines = false; // editing guides
    bool noFill = false;
    bool flashPhaseOn = false;
    bool fastFlashPhaseOn = false;
    const ColorTable* colorTable = nullptr;
    IProjectOrFrame* projectOrFrame = nullptr;
    IPlayWindow* window = nullptr;
};

} // namespace Drawing
