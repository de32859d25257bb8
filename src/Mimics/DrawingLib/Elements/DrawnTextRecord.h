#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <vector>

namespace Drawing {

// What an element painted itself beyond the texts of its properties, as its
// last paint laid it out, in the element's coordinates: each text with the
// room it had and the colours it was drawn in, each graphic an operator reads
// (a trace, a legend swatch) with its colour and the colour behind it, and
// each box laid over the area the element shows its content in (a legend
// over a plot). Kept so that whoever checks a screen reads what was drawn,
// not what was meant.
class DrawnTextRecord {
public:
    struct Text {
        StringBuffer text;
        Rect box;   // the room the text had
        Rect drawn; // where the laid-out text lies
        uint32_t textArgb = 0;
        uint32_t backgroundArgb = 0;
    };
    struct Graphic {
        StringBuffer name;
        Rect box; // where it lies
        uint32_t argb = 0;
        uint32_t backgroundArgb = 0;
        bool dashed = false; // a line stroked in dashes
    };
    struct Cover {
        StringBuffer name;
        Rect box;     // the box laid over the content
        Rect content; // the content area it lies over
    };

    void Clear()
    {
        _texts.clear();
        _graphics.clear();
        _covers.clear();
    }
    void AddText(const StringBuffer& text, const Rect& box, const Rect& drawn, uint32_t textArgb,
                 uint32_t backgroundArgb)
    {
        _texts.push_back({text, box, drawn, textArgb, backgroundArgb});
    }
    void AddGraphic(const StringBuffer& name, const Rect& box, uint32_t argb, uint32_t backgroundArgb,
                    bool dashed = false)
    {
        _graphics.push_back({name, box, argb, backgroundArgb, dashed});
    }
    void AddCover(const StringBuffer& name, const Rect& box, const Rect& content)
    {
        _covers.push_back({name, box, content});
    }

    const std::vector<Text>& GetTexts() const noexcept { return _texts; }
    const std::vector<Graphic>& GetGraphics() const noexcept { return _graphics; }
    const std::vector<Cover>& GetCovers() const noexcept { return _covers; }

private:
    std::vector<Text> _texts;
    std::vector<Graphic> _graphics;
    std::vector<Cover> _covers;
};

} // namespace Drawing
