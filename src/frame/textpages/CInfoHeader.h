#pragma once

#include "frame/colors/ColorItemHandle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CChanLines;
class QPainter;

// The header of a text page: its title and the column titles over the
// columns of the page's line painter. GUI thread.
class CInfoHeader {
public:
    // The client caption of a text id; empty takes the built-in text.
    using TextLookup = std::function<std::u16string(int32_t textId)>;

    CInfoHeader(int width, int height, TextLookup text = {}, bool preRelease = false);

    // The second text column of the lines is widened for its caption when
    // the description beside it has room (CChanLines::FitSecondTextCaption).
    void Draw(bool dateAndTime, QPainter& painter, const std::u16string& title, CChanLines& lines, bool valueColumns);
    // The texts the last Draw painted, title first.
    const std::vector<std::u16string>& DrawnTexts() const { return _drawn; }

private:
    std::u16string Caption(int32_t textId, std::u16string_view builtIn, std::size_t maxLength = 0) const;
    void DrawColumn(QPainter& painter, const CChanLines& lines, int column, bool dateAndTime, int top, int bottom,
                    const std::u16string& text, int alignment, int right = -1);

    int _width;
    [[maybe_unused]] int _height;
    TextLookup _text;
    bool _preRelease;
    ColorItemHandle _textColor{u"Page.header.textcolor"};
    ColorItemHandle _background{u"Page.header.background"};
    std::vector<std::u16string> _drawn;
};
