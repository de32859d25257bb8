#pragma once

#include "connection/ChannelRecords.h"
#include "frame/bars/CChanLines.h"
#include "frame/colors/ColorItemHandle.h"
#include "frame/services/ITextPageView.h"
#include "frame/windows/CZentavialView.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <string>

class QScrollBar;
struct TextPageServices;

// The base of the text pages: a window of 32 lines onto a longer list held
// by the IO server, with the records each shown line was painted from, the
// scroll position, the keys, wheel and scroll bar that move it, the line
// highlight under the pointer and the tooltips per line. GUI thread.
class CPageView : public CZentavialView, public ITextPageView {
public:
    static constexpr int kLinesPerPage = 32;
    static constexpr int kScrollRange = 65535;
    static constexpr int kWheelDelta = 120;
    static constexpr int kWheelStepEntries = 3;
    static constexpr int32_t kFirstTagToolId = 20001;
    static constexpr int32_t kFirstDescriptionToolId = 20033;

    // Virtual-key codes OnKey takes.
    static constexpr int kVkPageUp = 0x21;
    static constexpr int kVkPageDown = 0x22;
    static constexpr int kVkEnd = 0x23;
    static constexpr int kVkHome = 0x24;
    static constexpr int kVkUp = 0x26;
    static constexpr int kVkDown = 0x28;

    enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, ThumbPosition, Top, Bottom };

    // services must outlive the view.
    CPageView(CZentavialDoc& document, const TextPageServices& services, CChanLines::Settings lineSettings,
              QWidget* parent = nullptr);
    ~CPageView() override;

    ViewKind Kind() const override { return ViewKind::TextPage; }

    void SetListGeometry(int count, int linesPerPage, int scrollRange);
    // False when the total did not change.
    bool SetCount(int total);
    bool IsLineUsed(bool flag, int line) const;
    void ClearLine(int line);
    void UpdateLineTooltips(int line, bool changed, int32_t channelNumber);
    void UpdateStateTooltip(int line);
    virtual void OnKey(int virtualKey);
    void OnVScroll(ScrollAction action, int position = 0);
    void OnMouseWheel(int delta);
    // Characters of a printed line for the tag and number mode.
    int PrintCharactersPerLine() const;

    // The main frame's page and line buttons.
    void ShowNextPage() override { OnKey(kVkPageDown); }
    void ShowPreviousPage() override { OnKey(kVkPageUp); }
    // The frame's Down-arrow command passes Up, which moves one entry on.
    void ShowNextLine() override { OnKey(kVkUp); }
    void ShowPreviousLine() override { OnKey(kVkDown); }

    int FirstShownEntry() const { return _first; }
    int TotalCount() const { return _count; }
    int ScrollBarPosition() const;
    bool AreLinesPainted() const { return _linesPainted; }
    const _CHANUPDATERECORD& LineValues(int line) const { return _values.at(static_cast<std::size_t>(line)); }
    const CChanLines& GetPainter() const { return _painter; }
    // The alarm line's mode and texts, after a settings or language change;
    // the page is painted anew.
    void TakeLineSettings(const CChanLines::Settings& lines);
    // The tooltip of a line: kind 0 its tag-and-number area, 1 its
    // description area; empty when there is none.
    std::u16string LineTooltip(int line, int kind) const;
    QRect LineTooltipRect(int line, int kind) const;
    // The line under a point (1-based), 0 for none.
    int LineAt(const QPoint& point) const { return _painter.HitTest(point); }
    // The screen is painted again on the next paint event: the page keeps
    // what it painted until then, in the colours it painted with.
    void InvalidateScreen();

protected:
    // The first shown entry moved: the derived page fetches the new part.
    virtual void OnFirstEntryChanged() {}
    // Paints the whole page into the back buffer.
    virtual void DrawScreen(QPainter& painter) = 0;
    // Starts painting into the back buffer (made for the current size).
    bool BeginPaint(QPainter& painter);
    void EndPaint(QPainter& painter);
    bool SetFirstEntry(int first);
    bool ShowsTooltips() const;
    // The line colours of the current scheme into the painter.
    void ApplyLineColors();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    std::array<_CHANTEXTRECORD, kLinesPerPage> _configs{};
    std::array<_CHANUPDATERECORD, kLinesPerPage> _values{};
    bool _linesPainted = false;
    bool _printAll = false;
    const TextPageServices& _services;
    CChanLines _painter;
    int _count = 0;
    int32_t _listType = 0;
    int _contextMenuLine = 0;
    int _first = 0;
    int _linesPerPage = kLinesPerPage;
    int _scrollRange = kScrollRange;

private:
    struct LineTools {
        QRect tagRect;
        std::u16string tagText;
        QRect descriptionRect;
        std::u16string descriptionText;
    };

    void UpdateScrollBar();
    void OnScrollBarAction(int action);
    int LineAreaWidth() const;

    // Text, limit text, background and highlight of the even and odd lines.
    std::array<ColorItemHandle, 8> _lineColors;
    QScrollBar* _scrollBar;
    QImage _image;
    bool _screenPending = true;
    bool _updatingScrollBar = false;
    // The tooltips exist from their first use until the setting is off.
    bool _toolsMade = false;
    std::array<LineTools, kLinesPerPage> _tools{};
};
