#pragma once

#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Elements/ListViewColumn.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Drawing {
class IEditorZentavialApplication;
class PropertyDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// One column of a list's catalogue: its caption type, the side its text
// keeps to and its share of the width.
struct CatalogueColumnSpec {
    uint32_t captionType;
    HorzAlignment alignment;
    uint32_t weight;
};

// A list column that knows its catalogue entry.
class CatalogueListColumn : public ListViewColumn {
public:
    CatalogueListColumn(ListView* list, const StringBuffer& headerText, HorzAlignment alignment, float width,
                        uint32_t columnId);

    uint32_t GetColumnId() const noexcept { return _columnId; }

private:
    uint32_t _columnId;
};

// What the page lists of the client's own tables share: a catalogue of
// columns shown by Bool properties and laid out by weight, rows built only
// for the rows in view, and the 100 ms polling cycle that queries when the
// list scrolled, when it must, or every period. GUI thread only.
class CatalogueListView : public ListView {
public:
    static constexpr uint32_t kPollIntervalMs = 100;
    static constexpr float kDefaultWidth = 768.0f;
    static constexpr float kDefaultHeight = 128.0f;
    static constexpr float kNewColumnWidth = 100.0f;

    explicit CatalogueListView(std::span<const CatalogueColumnSpec> catalogue);
    ~CatalogueListView() override;
    CatalogueListView(const CatalogueListView&) = delete;
    CatalogueListView& operator=(const CatalogueListView&) = delete;

    bool IsColumnShown(uint32_t columnId) const noexcept;

    virtual Items BuildRows(uint32_t first, uint32_t count);
    virtual std::unique_ptr<ListViewItem> BuildRow(uint32_t index) = 0;
    virtual void LayoutColumns();
    // Nothing when the property already reads show.
    virtual void SetColumnShown(uint32_t columnId, bool show, PropertyDescriptor* pd);
    virtual void AddColumn(uint32_t columnId);
    virtual void RemoveColumn(uint32_t columnId);

    void OnPropertyChanged(PropertyDescriptor* pd, InvalidationMode mode) override;
    void OnGeometryChanged() override;
    void OnLanguageChanged() override;
    // A row's date or time is the display zone's: the next cycle queries and
    // builds the rows anew.
    void OnTimeBaseChanged() override;
    void StartPlaying() override;
    void StopPlaying() override;

    // One polling cycle, as the timer runs it.
    void RunPollingCycle();
    uint32_t GetRequestedFirstRow() const noexcept { return _requestedFirstRow; }

    // The client's caption of a caption type; 1 is "#", 0 empty.
    static StringBuffer CaptionText(uint32_t captionType);
    static StringBuffer FormatNumber(const char16_t* format, int32_t value);
    // A zero-terminated UTF-16 field at a byte offset of a record, never read
    // past its units.
    static StringBuffer RecordText(const uint8_t* record, std::size_t offset, std::size_t units);
    template <class T>
    static T RecordValue(const uint8_t* record, std::size_t offset);
    // Comma-separated items of a text, empty ones kept.
    static std::vector<std::u16string_view> SplitItems(std::u16string_view text);
    // A decimal number with blanks around; no number reads as 0, one beyond
    // 32 bits as 0 too.
    static int32_t ParseNumber(std::u16string_view text);
    static IEditorZentavialApplication* Host();

protected:
    Items CreateItems(uint32_t first, uint32_t count) override;
    // The period in cycles: an unchanged list queries on the period's cycle.
    virtual uint32_t GetQueryPeriod() const = 0;
    virtual bool MustQuery() const { return false; }
    virtual void Query(uint32_t first, uint32_t count) = 0;
    // Last in each cycle: a list whose reads run aside takes their answers
    // here. The element may be gone once it returns.
    virtual void TakeReadAnswers() {}
    // Runs once play started, before the first polling cycle.
    virtual void OnPlayStarted() {}
    // A cell text as long as the column's texts usually are: the columns are
    // laid out no narrower than that and their headers, where the list has
    // the room. Empty: the header alone.
    virtual StringBuffer UsualCellText(uint32_t) const { return StringBuffer(); }
    // Whether the usual text shows whole before other columns get room for
    // theirs (dates and times).
    virtual bool IsWholeText(uint32_t) const { return false; }
    // Whether a press or release on the rows area.
    bool IsInRowsArea(float x, float y) const;
    // The visible-row position under the point.
    uint32_t RowPositionAt(float y) const;
    // The left edge of a shown column: the element's left plus the widths of
    // the shown columns with lower ids.
    float ColumnLeft(uint32_t columnId) const;
    float ColumnWidth(uint32_t columnId) const;
    uint32_t GetFirstVisibleRow();
    // Adds a cell with the text, cut to its column.
    ListViewSubItem* AddCell(ListViewItem& item, const StringBuffer& text, bool verticallyCentered = true);

    uint32_t _shownColumns = 0;
    bool _busy = false;
    uint32_t _requestedFirstRow = 0;
    uint32_t _queriedFirstRow = 0;
    uint32_t _tickCount = 10;

private:
    static void OnTimer(void* context, bool final);
    uint32_t FindColumnPosition(uint32_t columnId) const;

    std::span<const CatalogueColumnSpec> _catalogue;
    std::unique_ptr<ITimerHandle> _timer;
};

template <class T>
T CatalogueListView::RecordValue(const uint8_t* record, std::size_t offset)
{
    T value{};
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

// Show-property accessors of a derived list L whose ShowPD (id) names the
// descriptor of each column.
template <class L, uint32_t Id>
bool GetCatalogueColumn(L* list)
{
    return list->IsColumnShown(Id);
}

template <class L, uint32_t Id>
void SetCatalogueColumn(L* list, const bool& show)
{
    list->SetColumnShown(Id, show, L::ShowPD(Id));
}

} // namespace Drawing::Windows
