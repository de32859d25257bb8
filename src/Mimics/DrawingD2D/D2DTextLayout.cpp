/*
 * Breaks a text into lines with QTextLayout and answers measurements, hit tests and drawing from
 * the result. The constructor only stores its arguments; the first metric, hit test or draw runs
 * EnsureLayout, which fills the line layout, the position map and the total size. Qt sees a text
 * with normalized line ends, so positions it reports go through TextPosition to become positions
 * in the caller's text. Alignment is applied as a shift per line when drawing and hit testing,
 * which lets it change without a new layout.
 */
#include "Mimics/DrawingD2D/D2DTextLayout.h"

#include "Mimics/DrawingD2D/FontResolver.h"
#include "platform/FatalErrorReporter.h"
#include "platform/Win32Constants.h"

#include <QPainter>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace Drawing::Windows {

namespace {

// A null text counts as 0 units whatever length says, which matches the empty string the
// constructor puts in its place.
uint32_t TextLength(const char16_t* text, int32_t length)
{
    if (text == nullptr)
        return 0;
    if (length >= 0)
        return static_cast<uint32_t>(length);
    uint32_t count = 0;
    while (text[count] != u'\0')
        ++count;
    return count;
}

// Qt breaks lines only at its own separator. CR LF, CR and LF each end a
// line; the CR of a pair is left out, and layoutToText maps each position
// of the result (and its end) back to the text.
QString ToLayoutText(const StringBuffer& text, std::vector<uint32_t>& layoutToText)
{
    const char16_t* units = text.c_str();
    const uint32_t length = text.GetStrLen();
    QString result;
    result.reserve(static_cast<qsizetype>(length));
    layoutToText.clear();
    for (uint32_t i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        if (unit == u'\r' && i + 1 < length && units[i + 1] == u'\n')
            continue;
        // The separator of a pair maps to its CR. For "ab", CR LF, "c" the layout text has 4 units
        // and the map is 0, 1, 2, 4, 5, where the final 5 is the end of the text.
        layoutToText.push_back(unit == u'\n' && i > 0 && units[i - 1] == u'\r' ? i - 1 : i);
        result.append(unit == u'\r' || unit == u'\n' ? QChar(QChar::LineSeparator) : QChar(unit));
    }
    layoutToText.push_back(length);
    return result;
}

} // namespace

D2DTextLayout::D2DTextLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth, bool multiLine)
    : _text(text != nullptr ? text : u"", TextLength(text, length))
    , _font(font)
    , _maxWidth(maxWidth)
    , _multiLine(multiLine)
{}

D2DTextLayout::~D2DTextLayout() = default;

void D2DTextLayout::AddRef()
{
    DRAWING_ASSERT(_refCount > 0);
    ++_refCount;
}

void D2DTextLayout::Release()
{
    DRAWING_ASSERT(_refCount > 0);
    if (--_refCount == 0)
        delete this;
}

void D2DTextLayout::EnsureLayout()
{
    if (_layoutCreated)
        return;
    // Set before the work, so that a font size that fails is reported once and not tried again by
    // each metric.
    _layoutCreated = true;

    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    if (!(_font._size > 0.0f)) {
        // No font can be made at this size: the layout stays empty and
        // every metric answers 0.
        ReportFatalError(u"SUCCEEDED(hr)", ZV_WIDEN(__FILE__), __LINE__, kFatalErrorHResult,
                         static_cast<uint32_t>(E_INVALIDARG));
        return;
    }

    const float layoutWidth = _maxWidth != 0.0f ? _maxWidth : kUnboundedExtent;
    _layout
        = std::make_unique<QTextLayout>(ToLayoutText(_text, _layoutToText), MakeQFont(_font), GetTextReferenceDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::AlignLeft);
    _layout->setTextOption(option);
    // Keeps the shaped glyphs after endLayout, since the same layout is drawn and hit-tested
    // repeatedly.
    _layout->setCacheEnabled(true);

    _layout->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = _layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        // Setting the width is what fills the line with text, so its ascent, descent and advance
        // are read only after this.
        line.setLineWidth(layoutWidth);
        line.setPosition(QPointF(0, y));
        // Unrounded, as the page layouts were measured.
        y += line.ascent() + line.descent() + line.leading();
        // The layout is as wide as its widest line, not as wide as the maximum width.
        _width = std::max(_width, static_cast<float>(line.horizontalAdvance()));
    }
    _layout->endLayout();
    _height = static_cast<float>(y);
}

// Limits drawing only. The metrics and HitTestPoint work on every line, also those a single-line
// layout does not show.
int D2DTextLayout::VisibleLineCount() const
{
    if (!_layout)
        return 0;
    const int count = _layout->lineCount();
    return _multiLine ? count : std::min(count, 1);
}

float D2DTextLayout::LineOffset(int lineIndex) const
{
    if (_alignment == HorzAlignment::Left || !_layout)
        return 0.0f;
    // Space left beside this line within the widest one. For a layout 200 wide and a line of 120
    // it is 80: centred text moves by 40, right-aligned text by 80.
    const float free = _width - static_cast<float>(_layout->lineAt(lineIndex).horizontalAdvance());
    return _alignment == HorzAlignment::Center ? free / 2.0f : free;
}

float D2DTextLayout::GetFirstLineHeight()
{
    EnsureLayout();
    if (!_layout || _layout->lineCount() == 0)
        return 0.0f;
    const QTextLine line = _layout->lineAt(0);
    return static_cast<float>(line.ascent() + line.descent() + line.leading());
}

Vector D2DTextLayout::GetSize()
{
    EnsureLayout();
    return {_width, _height};
}

float D2DTextLayout::GetWidth()
{
    EnsureLayout();
    return _width;
}

float D2DTextLayout::GetHeight()
{
    EnsureLayout();
    return _height;
}

float D2DTextLayout::GetFirstLineBaseline()
{
    EnsureLayout();
    if (!_layout || _layout->lineCount() == 0)
        return 0.0f;
    const QTextLine line = _layout->lineAt(0);
    return static_cast<float>(line.y() + line.ascent());
}

uint32_t D2DTextLayout::HitTestPoint(float x, float y, bool& trailingHit, bool* inside)
{
    EnsureLayout();
    trailingHit = false;
    if (inside != nullptr)
        *inside = false;
    if (!_layout || _layout->lineCount() == 0)
        return 0;

    const int count = _layout->lineCount();
    int index = 0;
    // A point above the text stays on the first line and one below it ends on the last, so y alone
    // cannot miss; insideY remembers whether it was within the height.
    while (index + 1 < count && y >= _layout->lineAt(index + 1).y())
        ++index;
    const QTextLine line = _layout->lineAt(index);
    const float lineX = x - LineOffset(index);
    const float lineWidth = static_cast<float>(line.horizontalAdvance());
    const bool insideY = y >= 0.0f && y < _height;
    const int lineStart = line.textStart();
    const int lineEnd = lineStart + line.textLength();

    // Left of the line, or on an empty one, the answer is the leading edge of the line's start,
    // and inside stays false.
    if (line.textLength() == 0 || lineX < 0.0f)
        return TextPosition(lineStart);
    // Right of the line the answer is the trailing edge of its last character, again not inside.
    if (lineX >= lineWidth) {
        trailingHit = true;
        return TextPosition(lineEnd - 1);
    }
    // The clamp keeps the hit on this line, as a cursor position may also lie just past the last
    // character.
    int position = line.xToCursor(lineX, QTextLine::CursorOnCharacter);
    position = std::clamp(position, lineStart, lineEnd - 1);
    const qreal left = line.cursorToX(position);
    const qreal right = line.cursorToX(position + 1);
    // The nearer edge decides: on a character from 10 to 18 the middle is 14, so x = 15 is a
    // trailing hit and x = 13 a leading one.
    trailingHit = lineX >= (left + right) / 2.0;
    if (inside != nullptr)
        *inside = insideY;
    return TextPosition(position);
}

uint32_t D2DTextLayout::TextPosition(int layoutPosition) const
{
    if (_layoutToText.empty())
        return 0;
    // The map has one entry more than the layout text, so the position after the last character is
    // valid too; anything outside is moved to the nearest end.
    const auto index
        = static_cast<size_t>(std::clamp<int>(layoutPosition, 0, static_cast<int>(_layoutToText.size()) - 1));
    return _layoutToText[index];
}

void D2DTextLayout::SetAlignment(HorzAlignment alignment)
{
    switch (alignment) {
    case HorzAlignment::Left:
    case HorzAlignment::Center:
    case HorzAlignment::Right:
        _alignment = alignment;
        break;
    default:
        break;
    }
}

void D2DTextLayout::Draw(QPainter& painter, const QPointF& origin)
{
    EnsureLayout();
    // The count is 0 when no layout could be made, so the loop does not touch the null pointer.
    const int count = VisibleLineCount();
    for (int i = 0; i < count; ++i)
        _layout->lineAt(i).draw(&painter, origin + QPointF(LineOffset(i), 0));
}

D2DTextLayout* CreateTextLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth, bool multiLine)
{
    return new D2DTextLayout(text, length, font, maxWidth, multiLine);
}

} // namespace Drawing::Windows
