#pragma once

#include "Mimics/DrawingLib/Elements/ListViewColumn.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Elements/ScrollBar.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Graphics/FontPDTraits.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Drawing {

// Base of every list on a page: columns with their headers, a header line
// (with an optional information line above it), a vertical scroll bar that
// counts rows, the selected row, and the row items of the visible rows only.
// Where rows come from is the derived list's business: it tells the total
// (ScrollToRow) and makes the items of the visible range (CreateItems).
// GUI thread only.
class ListView : public MovableSizableRectangularElement {
public:
    using Items = std::vector<std::unique_ptr<ListViewItem>>;
    using Columns = std::vector<std::unique_ptr<ListViewColumn>>;
    // One text as the list lays it out: the text drawn (shortened with
    // "..." where it does not fit), the room its cell gives it and where the
    // laid-out text lies, in the list's coordinates.
    struct ShownText {
        StringBuffer text;
        Rect box;
        Rect drawn;
        // The text before any shortening.
        StringBuffer whole;
        // The column it stands in; -1 for the title line.
        int32_t column = -1;
        bool header = false;
    };

    static constexpr int64_t kWheelRows = 3;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> HeaderVisiblePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> HeaderFillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> HeaderTextColorPD;
    static StaticValuePropertyDescriptor<FontPDTraits> HeaderFontPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> AlternateFillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> HighlightColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> TextColorPD;
    static StaticValuePropertyDescriptor<FontPDTraits> FontPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> VertScrollBarSizePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> BorderWidthPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ColumnSepLinesVisiblePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollBarFillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollButtonFillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollArrowFillColorPD;

    ListView();
    ~ListView() override;
    ListView(const ListView&) = delete;
    ListView& operator=(const ListView&) = delete;

    const TypeDescriptor* GetType() const override;
    // "OutLineWidth" and "OutlineColor" are older names of BorderWidth and BorderColor.
    PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd) override;

    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnMouseMove(IPlayWindow* window, bool playMode, float x, float y) override;
    // A press on a row selects it, on the selected row clears the selection.
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    // A scroll-bar press whose release never comes ends where it is.
    void OnCaptureLost(IPlayWindow* window) override;
    bool OnMouseWheel(IPlayWindow* window, bool playMode, float x, float y, int32_t wheelDelta) override;
    // Translates the column headers again; derived lists call it from their
    // own language handling.
    void OnLanguageChanged() override;
    // Flashing cells alternate at every tick.
    void OnFlashTick(int32_t argument) override;
    void OnGeometryChanged() override;

    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    ValuePropertyDescriptor* GetLineWidthPD() override;
    ValuePropertyDescriptor* GetFontPD() override;

    // Sets the total, keeps the first visible row in range, makes the items
    // of the visible rows anew and redraws.
    void ScrollToRow(uint32_t totalRows, bool toEnd);
    void ClearItems();
    void ScrollToTop();
    uint32_t GetVisibleRowCount() const;
    float GetHeaderSize() const;
    void InsertColumn(uint32_t index, std::unique_ptr<ListViewColumn> column);
    std::unique_ptr<ListViewColumn> RemoveColumn(uint32_t index);
    // Shows an information line above the column headers, for good.
    void SetInfoText(const StringBuffer& text);

    // The information line, the headers and the cells of the visible rows as
    // Draw lays them out, empty texts left out.
    std::vector<ShownText> GetShownTexts() const;

    // (X + B, Y + B + header, right of the rows, Y + H - B) as a rectangle.
    Rect GetRowsArea() const;
    Rect GetScrollBarRect() const;
    const Columns& GetColumns() const noexcept { return _columns; }
    const Items& GetItems() const noexcept { return _items; }
    float GetRowHeight() const noexcept { return _rowHeight; }
    int32_t GetSelectedRow() const noexcept { return _selectedRow; }
    ScrollBar& GetScrollBar() noexcept { return _scrollBar; }
    ITextLayout* GetInfoLayout() const noexcept { return _infoLayout.Get(); }
    // A layout made by the host; null without one.
    static ObjectRef<ITextLayout> CreateLayout(const StringBuffer& text, const Font& font, float maxWidth,
                                               bool multiLine);
    // A one-line layout that fits room: full itself when it does, else the
    // longest beginning of its text that fits followed by "..." (only "..."
    // when nothing does). Null without a host.
    static ObjectRef<ITextLayout> FitLayout(const ObjectRef<ITextLayout>& full, float room);
    // The text of a cell on one line: line breaks become blanks.
    static StringBuffer OneLine(const StringBuffer& text);
    // The widths of columns that share room by their weights, none narrower
    // than its least width while the least widths fit together; when they do
    // not, by weight alone. The widths add up to room.
    static std::vector<float> ShareColumnWidths(float room, const std::vector<float>& weights,
                                                const std::vector<float>& least);
    // The least width a column reads well in: its header, and sample (a cell
    // text of the length the column usually shows, or empty) in the list's
    // font, each on one line with its padding. 0 without a host.
    float LeastColumnWidth(const ListViewColumn& column, const StringBuffer& sample) const;
    // What a column needs to read well: its share, the least widths of its
    // header and of its usual text (LeastColumnWidth), and whether that
    // text must show whole (a date, a time) before the other columns get
    // room for theirs.
    struct ColumnNeeds {
        float weight = 0.0f;
        float header = 0.0f;
        float usual = 0.0f;
        bool whole = false;
    };
    // The widths for the columns: every header and usual text where they
    // fit together; else the whole texts and every header; else the whole
    // texts alone; else by weight alone (ShareColumnWidths).
    static std::vector<float> FitColumnWidths(float room, const std::vector<ColumnNeeds>& columns);
    static constexpr float kTextPaddingX = 4.0f;
    // The colour in the context's table and theme, dimmed as the context says.
    static uint32_t LookUpColor(const DrawContext& context, Color color);
    // What a cell's text that does not read on its fill is mended to: room
    // for the smoothed edges of a small glyph, or as near as the fill allows.
    static constexpr double kMendedTextContrast = 6.0;
    // A row cell's fill, and what a text on it that does not read is mended
    // to.
    struct CellFill {
        uint32_t argb = 0;
        double mendedTextContrast = kMendedTextContrast;
    };
    // The fill as LookUpColor finds it; a list whose rows carry a meaning of
    // their own may draw a colour of the table its own way.
    virtual CellFill LookUpCellFill(const DrawContext& context, Color fill) const;

    bool GetHeaderVisible() const noexcept { return _headerVisible; }
    void SetHeaderVisible(bool visible);
    Color GetHeaderFillColor() const noexcept { return _headerFillColor; }
    void SetHeaderFillColor(Color color);
    Color GetHeaderTextColor() const noexcept { return _headerTextColor; }
    void SetHeaderTextColor(Color color);
    Font GetHeaderFont() const { return _headerFont; }
    void SetHeaderFont(const Font& font);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    Color GetAlternateFillColor() const noexcept { return _alternateFillColor; }
    void SetAlternateFillColor(Color color);
    Color GetHighlightColor() const noexcept { return _highlightColor; }
    void SetHighlightColor(Color color);
    Color GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(Color color);
    Font GetFont() const { return _font; }
    void SetFont(const Font& font);
    float GetVertScrollBarSize() const noexcept { return _vertScrollBarSize; }
    void SetVertScrollBarSize(float size);
    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float width);
    Color GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(Color color);
    bool GetColumnSepLinesVisible() const noexcept { return _columnSepLinesVisible; }
    void SetColumnSepLinesVisible(bool visible);
    Color GetScrollBarFillColor() const noexcept { return _scrollBarFillColor; }
    void SetScrollBarFillColor(Color color);
    Color GetScrollButtonFillColor() const noexcept { return _scrollButtonFillColor; }
    void SetScrollButtonFillColor(Color color);
    Color GetScrollArrowFillColor() const noexcept { return _scrollArrowFillColor; }
    void SetScrollArrowFillColor(Color color);

protected:
    // The items of rows first .. first + count - 1, in order.
    virtual Items CreateItems(uint32_t first, uint32_t count) = 0;

private:
    // Header height without the information line.
    float GetColumnHeaderHeight() const;
    // The header cells and the rows as Draw places them: each cell cut at the
    // right edge of the list's inside (headers) or of the rows (cells).
    Rect GetHeaderCell(std::size_t column, float offset) const;
    float GetHeaderTop() const;
    // The information line as it fits line, kept until its room changes.
    ITextLayout* GetShownInfoLayout(const Rect& line) const;
    bool IsChannelList() const;
    void SetSelectedRow(int32_t row);
    // The scroll range as text at the list's top left, for whoever debugs the list.
    void DrawScrollDiagnostics(IRenderer& renderer, float x, float y) const;

    Color _borderColor;
    float _borderWidth;
    Color _fillColor;
    Color _alternateFillColor;
    Color _headerFillColor;
    Color _textColor;
    Color _headerTextColor;
    Color _highlightColor;
    Font _font;
    Font _headerFont;
    bool _headerVisible;
    bool _columnSepLinesVisible;
    float _vertScrollBarSize;
    Items _items;
    Columns _columns;
    float _rowHeight = 0.0f;
    int32_t _selectedRow = -1;
    ScrollBar _scrollBar;
    bool _infoLineShown = false;
    ObjectRef<ITextLayout> _infoLayout;
    mutable ObjectRef<ITextLayout> _shownInfoLayout;
    mutable float _shownInfoRoom = -1.0f;
    Color _scrollBarFillColor;
    Color _scrollButtonFillColor;
    Color _scrollArrowFillColor;
};

} // namespace Drawing
