#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/FixedTextLayout.h"
#include "platform/ProgramInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Drawing;

namespace {

int& RowDraws()
{
    static int draws = 0;
    return draws;
}

// A row that counts how often it is drawn.
class CountedItem : public ListViewItem {
public:
    using ListViewItem::ListViewItem;
    void Draw(IRenderer& renderer, const DrawContext& context, Color textColor,
              const std::vector<std::unique_ptr<ListViewColumn>>& columns, const Rect& row) override
    {
        ++RowDraws();
        ListViewItem::Draw(renderer, context, textColor, columns, row);
    }
};

// A list of numbered rows with a left-aligned "Name" column 100 wide and a
// right-aligned "Value" column 60 wide; rows say "Row n" and "n".
class TestList : public ListView {
public:
    int createCalls = 0;
    uint32_t createdFirst = 0;
    uint32_t createdCount = 0;
    uint32_t total = 0;

    // What a derived list does when its rows change.
    void Show(uint32_t rows, bool toEnd = false)
    {
        total = rows;
        ScrollToRow(rows, toEnd);
    }

    TestList()
    {
        InsertColumn(0, std::make_unique<ListViewColumn>(this, StringBuffer(u"Name"), HorzAlignment::Left, 100.0f));
        InsertColumn(1, std::make_unique<ListViewColumn>(this, StringBuffer(u"Value"), HorzAlignment::Right, 60.0f));
    }

protected:
    Items CreateItems(uint32_t first, uint32_t count) override
    {
        ++createCalls;
        createdFirst = first;
        createdCount = count;
        Items items;
        for (uint32_t row = first; row < first + count && row < total; ++row) {
            auto item = std::make_unique<CountedItem>(this);
            const std::string digits = std::to_string(row);
            const std::u16string number(digits.begin(), digits.end());
            const std::u16string texts[] = {u"Row " + number, number};
            for (uint32_t column = 0; column < 2; ++column) {
                auto cell = std::make_unique<ListViewSubItem>(item.get());
                cell->SetText(StringBuffer(texts[column]), true, 0.0f);
                item->InsertSubItem(column, std::move(cell));
            }
            items.push_back(std::move(item));
        }
        return items;
    }
};

// A list at (10, 20), 300 x 200, border 1, scroll bar 24: with the fixed
// layouts (16 high) the header is 16 high and 11 rows fit below it.
class ListViewTest : public ShapeTests::ShownShapeTest<TestList> {
protected:
    ListViewTest()
    {
        shape->SetBounds({10.0f, 20.0f, 300.0f, 200.0f}, true);
        RowDraws() = 0;
    }
    TestList& List() { return *shape; }
    std::vector<TestSupport::RendererCall> Draw()
    {
        TestSupport::RecordingRenderer renderer;
        RowDraws() = 0;
        List().Draw(renderer, context);
        return renderer.calls;
    }
    static std::vector<TestSupport::RendererCall> Named(const std::vector<TestSupport::RendererCall>& calls,
                                                        const std::string& name)
    {
        std::vector<TestSupport::RendererCall> result;
        for (const TestSupport::RendererCall& call : calls) {
            if (call.name == name)
                result.push_back(call);
        }
        return result;
    }
    void Press(float x, float y, bool playMode = true)
    {
        capturing = nullptr;
        List().OnMouseDown(&window, playMode, x, y, capturing);
    }
    Element* capturing = nullptr;
};

TEST_F(ListViewTest, RegisteredAbstractWithSixteenPropertiesAndOlderNames)
{
    const char16_t name[] = u"ListView";
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 8);
    ASSERT_EQ(type, &ListView::StaticType);
    EXPECT_EQ(type->GetBase(), &MovableSizableRectangularElement::StaticType);
    EXPECT_EQ(type->CreateInstance(), nullptr);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* pd : type->GetDescriptors())
        names.emplace_back(pd->GetName());
    EXPECT_EQ(
        names,
        (std::vector<std::u16string>{u"HeaderVisible", u"HeaderFillColor", u"HeaderTextColor", u"HeaderFont",
                                     u"FillColor", u"AlternateFillColor", u"HighlightColor", u"TextColor", u"Font",
                                     u"VertScrollBarSize", u"BorderWidth", u"BorderColor", u"ColumnSepLinesVisible",
                                     u"ScrollBarFillColor", u"ScrollButtonFillColor", u"ScrollArrowFillColor"}));
    const std::u16string older[] = {u"OutLineWidth", u"OutlineColor", u"outlinewidth"};
    EXPECT_EQ(List().FindPropertyDescriptor(older[0].data(), older[0].data() + older[0].size()),
              &ListView::BorderWidthPD);
    EXPECT_EQ(List().FindPropertyDescriptor(older[1].data(), older[1].data() + older[1].size()),
              &ListView::BorderColorPD);
    EXPECT_EQ(List().FindPropertyDescriptor(older[2].data(), older[2].data() + older[2].size()), nullptr);
}

TEST_F(ListViewTest, GeometryOfHeaderRowsAndScrollBar)
{
    EXPECT_EQ(List().GetHeaderSize(), 16.0f);
    EXPECT_EQ(List().GetRowsArea(), (Rect{11, 37, 274, 182}));
    EXPECT_EQ(List().GetScrollBar().GetBounds(), (Rect{285, 37, 24, 182}));
    EXPECT_EQ(List().GetVisibleRowCount(), 11u);

    List().SetHeaderVisible(false);
    EXPECT_EQ(List().GetHeaderSize(), 0.0f);
    EXPECT_EQ(List().GetRowsArea().y, 21.0f);
    EXPECT_EQ(List().GetScrollBar().GetBounds(), (Rect{285, 21, 24, 198}));
    List().SetHeaderVisible(true);

    List().SetInfoText(StringBuffer(u"Info"));
    EXPECT_EQ(List().GetHeaderSize(), 32.0f);
    EXPECT_EQ(List().GetScrollBar().GetBounds().y, 53.0f);
    const std::vector<TestSupport::RendererCall> calls = Draw();
    const std::vector<TestSupport::RendererCall> texts = Named(calls, "DrawTextLayout");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].layout->GetText(), StringBuffer(u"Info"));
    EXPECT_EQ(texts[0].points.at(0), (Vector{14, 20.5f}));
    EXPECT_EQ(texts[1].points.at(0), (Vector{15, 36}));
    EXPECT_EQ(Named(calls, "FillRectangle").at(1).rect, (Rect{10, 20, 300, 33}));
    // The title runs across the columns: no separator crosses its line.
    const std::vector<TestSupport::RendererCall> lines = Named(calls, "DrawPlainLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<Vector>{{111, 37}, {111, 220}}));

    List().SetBounds({10.0f, 20.0f, 300.0f, 40.0f}, true);
    EXPECT_EQ(List().GetVisibleRowCount(), 0u);
    List().Show(50, false);
    Draw();
    EXPECT_EQ(RowDraws(), 0);
}

TEST_F(ListViewTest, HeaderCellsAndSeparatorsFollowTheColumnWidths)
{
    std::vector<TestSupport::RendererCall> calls = Draw();
    const std::vector<TestSupport::RendererCall> texts = Named(calls, "DrawTextLayout");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].layout->GetText(), StringBuffer(u"Name"));
    EXPECT_EQ(texts[0].points.at(0), (Vector{15, 20}));
    EXPECT_EQ(texts[1].layout->GetText(), StringBuffer(u"Value"));
    EXPECT_EQ(texts[1].points.at(0), (Vector{132, 20}));
    const std::vector<TestSupport::RendererCall> fills = Named(calls, "FillRectangle");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].rect, (Rect{10, 20, 300, 17}));
    EXPECT_EQ(fills[1].argb, Argb(Color::ButtonFill));
    std::vector<TestSupport::RendererCall> lines = Named(calls, "DrawPlainLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<Vector>{{111, 20}, {111, 220}}));
    EXPECT_EQ(lines[0].argb, Argb(Color::Foreground));

    List().GetColumns()[0]->SetWidth(120.0f);
    calls = Draw();
    EXPECT_EQ(Named(calls, "DrawTextLayout")[1].points.at(0), (Vector{152, 20}));
    lines = Named(calls, "DrawPlainLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points.at(0).x, 131.0f);

    List().SetColumnSepLinesVisible(false);
    EXPECT_TRUE(Named(Draw(), "DrawPlainLine").empty());

    // Without columns only the background and the border, even with rows.
    List().Show(5, false);
    List().RemoveColumn(1);
    List().RemoveColumn(0);
    std::vector<std::string> names;
    for (const TestSupport::RendererCall& call : Draw()) {
        if (call.name != "IsInUpdateRegion")
            names.push_back(call.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"FillRectangle", "DrawRectangle"}));
}

TEST_F(ListViewTest, RowsAreSelectedByPress)
{
    List().Show(100, false);
    ASSERT_EQ(List().GetItems().size(), 11u);
    struct Case {
        float y;
        int32_t selected;
        bool captured;
    };
    const Case cases[] = {
        {37 + 2 * 16 + 1, 2, true},  // a row
        {37 + 2 * 16 + 8, -1, true}, // the selected row again clears it
        {37 + 3 * 16 + 1, 3, true},  // another row
        {25, -1, false},             // the header clears it
        {37 + 5 * 16, 5, true},
        {37 + 11 * 16 + 2, -1, true}, // below the last whole row
    };
    for (const Case& c : cases) {
        Press(100, c.y);
        EXPECT_EQ(List().GetSelectedRow(), c.selected) << c.y;
        EXPECT_EQ(capturing == &List(), c.captured) << c.y;
    }
    Press(100, 37 + 16 + 1, false);
    EXPECT_EQ(List().GetSelectedRow(), -1);
    EXPECT_EQ(capturing, nullptr);

    Press(100, 37 + 4 * 16 + 1);
    const std::vector<TestSupport::RendererCall> outlines = Named(Draw(), "DrawRectangle");
    // The highlight comes before the scroll bar's outlines.
    ASSERT_FALSE(outlines.empty());
    EXPECT_EQ(outlines[0].rect, (Rect{11, 37 + 4 * 16, 274, 16}));
    EXPECT_EQ(outlines[0].width, 2.0f);
    EXPECT_EQ(outlines[0].argb, Argb(Color::Foreground));
}

TEST_F(ListViewTest, WheelAndScrollBarScrollAndTheSelectionStaysOnItsRow)
{
    List().Show(100, false);
    Press(100, 37 + 4 * 16 + 1);
    ASSERT_EQ(List().GetSelectedRow(), 4);

    EXPECT_TRUE(List().OnMouseWheel(&window, true, 100, 100, -120));
    EXPECT_EQ(List().GetScrollBar().GetPosition(), 3);
    List().Show(100, false);
    EXPECT_EQ(List().createdFirst, 3u);
    // Row 4 is now the second visible row.
    EXPECT_EQ(Named(Draw(), "DrawRectangle")[0].rect.y, 37.0f + 16.0f);

    EXPECT_TRUE(List().OnMouseWheel(&window, true, 100, 100, 120));
    EXPECT_EQ(List().GetScrollBar().GetPosition(), 0);
    EXPECT_FALSE(List().OnMouseWheel(&window, false, 100, 100, -120));

    // The lower arrow of the scroll bar steps one row and holds the pointer.
    Press(297, 37 + 182 - 5);
    EXPECT_EQ(capturing, &List());
    EXPECT_EQ(List().GetScrollBar().GetPosition(), 1);
    EXPECT_EQ(List().GetSelectedRow(), 4);
    List().OnMouseUp(&window, true, 297, 37 + 182 - 5);
    EXPECT_EQ(List().GetScrollBar().GetPressedPart(), ScrollBar::kPartNone);
    // A press whose release never comes ends when the capture is taken back.
    Press(297, 37 + 182 - 5);
    ASSERT_NE(List().GetScrollBar().GetPressedPart(), ScrollBar::kPartNone);
    List().OnCaptureLost(&window);
    EXPECT_EQ(List().GetScrollBar().GetPressedPart(), ScrollBar::kPartNone);

    List().SetVertScrollBarSize(-3.0f);
    EXPECT_EQ(List().GetVertScrollBarSize(), 0.0f);
    EXPECT_FALSE(List().OnMouseWheel(&window, true, 100, 100, -120));
}

TEST_F(ListViewTest, ScrollToRowKeepsTheLastPageFull)
{
    // 10 rows visible.
    List().SetBounds({10.0f, 20.0f, 300.0f, 178.0f}, true);
    ASSERT_EQ(List().GetVisibleRowCount(), 10u);
    List().GetScrollBar().SetValues(0, 100, 95, 1, 10, false);
    List().Show(100, false);
    EXPECT_EQ(List().GetScrollBar().GetPosition(), 90);
    EXPECT_EQ(List().createdFirst, 90u);
    EXPECT_EQ(List().createdCount, 10u);
    EXPECT_EQ(List().GetScrollBar().GetMaximum(), 100);
    EXPECT_EQ(List().GetScrollBar().GetPageSize(), 10);

    List().Show(4, true);
    EXPECT_EQ(List().GetScrollBar().GetPosition(), 0);

    List().ClearItems();
    EXPECT_TRUE(List().GetItems().empty());
    EXPECT_EQ(List().GetScrollBar().GetMaximum(), 0);
}

TEST_F(ListViewTest, OnlyTheVisibleRowsOfTenThousandAreMadeAndDrawn)
{
    List().Show(10000, false);
    EXPECT_EQ(List().createdCount, 11u);
    EXPECT_EQ(List().GetItems().size(), 11u);
    Draw();
    EXPECT_EQ(RowDraws(), 11);

    List().GetScrollBar().SetValues(0, 10000, 5000, 1, 11, false);
    List().Show(10000, false);
    EXPECT_EQ(List().createdFirst, 5000u);
    const std::vector<TestSupport::RendererCall> texts = Named(Draw(), "DrawTextLayout");
    EXPECT_EQ(RowDraws(), 11);
    // Two headers, then two cells per row.
    ASSERT_EQ(texts.size(), 2u + 22u);
    EXPECT_EQ(texts[2].layout->GetText(), StringBuffer(u"Row 5000"));
    EXPECT_EQ(texts.back().layout->GetText(), StringBuffer(u"5010"));

    // A short list draws all its rows and no more.
    List().Show(4, false);
    Draw();
    EXPECT_EQ(RowDraws(), 4);
}

TEST_F(ListViewTest, ScrollRangeIsShownOnlyUnderADebugger)
{
    List().Show(10000, false);
    List().GetScrollBar().SetValues(0, 10000, 5000, 1, 11, false);
    const auto diagnostics = [&](const std::vector<TestSupport::RendererCall>& calls) {
        for (const TestSupport::RendererCall& call : Named(calls, "DrawTextLayout")) {
            if (call.string.rfind(u"min=", 0) == 0)
                return std::optional<TestSupport::RendererCall>(call);
        }
        return std::optional<TestSupport::RendererCall>();
    };

    platform::ProgramInfo::SetDebuggerPresent(false);
    EXPECT_FALSE(diagnostics(Draw()));

    platform::ProgramInfo::SetDebuggerPresent(true);
    const std::vector<TestSupport::RendererCall> calls = Draw();
    platform::ProgramInfo::SetDebuggerPresent(false);
    const auto text = diagnostics(calls);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string, u"min=0\r\nmax=10000\r\npos=5000\r\npageSize=11");
    EXPECT_EQ(text->argb, 0xFFFF0000u);
    ASSERT_EQ(text->points.size(), 1u);
    EXPECT_EQ(text->points[0].x, 50.0f);
    EXPECT_EQ(text->points[0].y, 50.0f);
    EXPECT_EQ(application.textFormatRequests.back().font, Font(StringBuffer(u"Microsoft Sans Serif"), 13.0f));
    // The white box under the text is filled first, with the layout's size.
    const std::vector<TestSupport::RendererCall> fills = Named(calls, "FillRectangle");
    const auto box = std::find_if(fills.begin(), fills.end(), [](const TestSupport::RendererCall& call) {
        return call.rect.x == 50.0f && call.rect.y == 50.0f;
    });
    ASSERT_NE(box, fills.end());
    EXPECT_EQ(box->argb, 0xFFFFFFFFu);
    EXPECT_GT(box->rect.width, 0.0f);
}

TEST_F(ListViewTest, AlternateRowsAndCellColoursWithFlashing)
{
    List().Show(3, false);
    ListViewSubItem& cell = *List().GetItems()[0]->GetSubItem(0);
    struct Case {
        uint8_t mode;
        bool phaseOn;
        Color fill;
        Color text;
    };
    const Case cases[] = {
        {ListViewSubItem::kFlashOff, true, Color::Background, Color::Foreground},
        {ListViewSubItem::kFlashWithPhase, false, Color::Background, Color::Foreground},
        // Inverted the text takes the list's fill colour, white, which does
        // not read on the day's red: the nearest grey that does takes its
        // place (Color() here).
        {ListViewSubItem::kFlashWithPhase, true, Color::AlarmRed, Color()},
        {ListViewSubItem::kFlashSteady, false, Color::AlarmRed, Color()},
    };
    cell.SetBackgroundColor(Color());
    for (const Case& c : cases) {
        cell.SetFlashMode(c.mode);
        context.flashPhaseOn = c.phaseOn;
        const std::vector<TestSupport::RendererCall> calls = Draw();
        // Background, header, then the first cell's fill and text.
        const std::vector<TestSupport::RendererCall> fills = Named(calls, "FillRectangle");
        const std::vector<TestSupport::RendererCall> texts = Named(calls, "DrawTextLayout");
        ASSERT_GE(fills.size(), 3u);
        EXPECT_EQ(fills[2].rect, (Rect{11, 37, 100, 16}));
        EXPECT_EQ(fills[2].argb, Argb(c.fill)) << int(c.mode) << c.phaseOn;
        if (!c.text.IsEmpty()) {
            EXPECT_EQ(texts[2].argb, Argb(c.text)) << int(c.mode) << c.phaseOn;
            continue;
        }
        const uint32_t grey = texts[2].argb;
        EXPECT_EQ(grey & 0xFFu, (grey >> 8) & 0xFFu) << int(c.mode) << c.phaseOn;
        EXPECT_EQ(grey & 0xFFu, (grey >> 16) & 0xFFu) << int(c.mode) << c.phaseOn;
        EXPECT_GE(TextContrast::Ratio(TextContrast::LuminanceOfArgb(grey), TextContrast::LuminanceOfArgb(Argb(c.fill))),
                  TextContrast::kMinTextRatio)
            << int(c.mode) << c.phaseOn;
    }
    context.flashPhaseOn = false;
    cell.SetFlashMode(ListViewSubItem::kFlashOff);

    // A text colour equal to the fill shows in Foreground.
    cell.SetTextColor(Color::Background);
    EXPECT_EQ(Named(Draw(), "DrawTextLayout")[2].argb, Argb(Color::Foreground));

    // The second row is filled with the alternate colour under its cells.
    const std::vector<TestSupport::RendererCall> fills = Named(Draw(), "FillRectangle");
    const auto alternate = std::find_if(fills.begin(), fills.end(), [](const TestSupport::RendererCall& call) {
        return call.rect == Rect{11, 53, 274, 16};
    });
    ASSERT_NE(alternate, fills.end());
    EXPECT_EQ(alternate->argb, Argb(Color::InactivePanelFace));
}

// A cell shows one line: what fits of its text, shortened with "...", drawn
// clipped to the cell; the list tells what it laid out where.
TEST_F(ListViewTest, LongCellTextsAreShortenedOnOneLineAndClippedToTheirCells)
{
    List().Show(3, false);
    ListViewSubItem& cell = *List().GetItems()[0]->GetSubItem(0);
    cell.SetText(StringBuffer(u"A very long description\nof a row"), true, 0.0f);
    EXPECT_EQ(cell.GetTextLayout()->GetText(), StringBuffer(u"A very long description of a row"));
    const std::vector<TestSupport::RendererCall> texts = Named(Draw(), "DrawTextLayout");
    ASSERT_GE(texts.size(), 3u);
    // 100 wide less 4 on each side: 13 characters of 7.
    EXPECT_EQ(texts[2].layout->GetText(), StringBuffer(u"A very lon..."));
    ASSERT_TRUE(texts[2].clip.has_value());
    EXPECT_EQ(*texts[2].clip, (Rect{11, 37, 100, 16}));

    const std::vector<ListView::ShownText> shown = List().GetShownTexts();
    const auto found = std::find_if(shown.begin(), shown.end(), [](const ListView::ShownText& text) {
        return text.text == StringBuffer(u"A very lon...");
    });
    ASSERT_NE(found, shown.end());
    EXPECT_EQ(found->box, (Rect{15, 37, 92, 16}));
    EXPECT_EQ(found->drawn, (Rect{15, 37, 91, 16}));
    // Headers and the cells of the three rows.
    EXPECT_EQ(shown.size(), 2u + 6u);
}

TEST_F(ListViewTest, ShownTextsKeepToTheirCellsAndTheListsInside)
{
    List().GetColumns()[0]->SetWidth(30.0f);
    List().GetColumns()[1]->SetWidth(400.0f);
    List().Show(2, false);
    const Rect own = List().GetRect();
    for (const ListView::ShownText& text : List().GetShownTexts()) {
        const std::u16string_view view = text.text.View();
        const bool shortened = view.size() >= 3 && view.substr(view.size() - 3) == u"...";
        EXPECT_TRUE(text.drawn.width <= text.box.width || shortened);
        EXPECT_LE(text.box.GetRight(), own.GetRight());
        EXPECT_GE(text.box.x, own.x);
    }
    // A header narrower than "..." still shows that it is shortened.
    const std::vector<ListView::ShownText> shown = List().GetShownTexts();
    EXPECT_EQ(shown[0].text, StringBuffer(u"..."));
    // The last column is cut at the rows' right edge, left of the scroll bar.
    const std::optional<Rect> cell = ListViewItem::GetCellRect(List().GetColumns(), List().GetRowsArea(), 1);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->GetRight(), List().GetRowsArea().GetRight());
    // Everything the list draws is clipped to it.
    const std::vector<TestSupport::RendererCall> clips = Named(Draw(), "PushClipRect");
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.front().rect, own);
}

TEST_F(ListViewTest, CellTextsKeepAReadableContrastWithTheirFill)
{
    List().Show(1, false);
    ListViewSubItem& cell = *List().GetItems()[0]->GetSubItem(0);
    const auto contrast = [](uint32_t first, uint32_t second) {
        return TextContrast::Ratio(TextContrast::LuminanceOfArgb(first), TextContrast::LuminanceOfArgb(second));
    };
    const uint32_t white = 0xFFFFFFFFu;
    // Yellow does not read on the day's white: a darker yellow does, and it
    // still tells the yellow state (red and green alike, blue kept at 0).
    cell.SetTextColor(Color::Yellow);
    const uint32_t yellow = Named(Draw(), "DrawTextLayout")[2].argb;
    EXPECT_NE(yellow, Argb(Color::Foreground));
    EXPECT_GE(contrast(yellow, white), 4.5);
    EXPECT_NEAR(static_cast<int>((yellow >> 16) & 0xFFu), static_cast<int>((yellow >> 8) & 0xFFu), 1);
    EXPECT_EQ(yellow & 0xFFu, 0u);
    EXPECT_GT((yellow >> 16) & 0xFFu, 0x40u);
    // Blue reads on white and stays.
    cell.SetTextColor(Color::Blue);
    EXPECT_EQ(Named(Draw(), "DrawTextLayout")[2].argb, Argb(Color::Blue));
    // Black on black: the nearest grey that reads with room for the smoothed
    // edges of small glyphs (the alarm rows' texts on the dusk alarm fill
    // measured 4.1:1 when mended to 4.5:1 exactly).
    cell.SetBackgroundColor(Color::Black);
    cell.SetTextColor(Color::Black);
    const uint32_t grey = Named(Draw(), "DrawTextLayout")[2].argb;
    EXPECT_GE(contrast(grey, 0xFF000000u), 6.0);
    EXPECT_LT(contrast(grey, 0xFF000000u), 6.5);
    EXPECT_EQ(grey & 0xFFu, (grey >> 8) & 0xFFu);
}

TEST_F(ListViewTest, FontSetsTheBoldHeaderFontAndTheRowHeight)
{
    application.textLayoutFactory = [](const StringBuffer& text, const Font& font, float maxWidth, bool) {
        return ObjectRef<ITextLayout>::Adopt(new TestSupport::FixedTextLayout(text, font, maxWidth, 7.0f, font._size));
    };
    ShapeTests::PropertyEventLog log(&List());
    const Font font(StringBuffer(u"Arial"), 20.0f);
    List().SetFont(font);
    EXPECT_EQ(List().GetFont(), font);
    EXPECT_EQ(List().GetHeaderFont(), Font(StringBuffer(u"Arial"), 20.0f, true));
    EXPECT_EQ(List().GetRowHeight(), 20.0f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"+Font", "+HeaderFont", "Font", "HeaderFont"}));
    // The column headers keep their font until HeaderFont itself is set.
    EXPECT_EQ(List().GetColumns()[0]->GetHeaderLayout()->GetFont()._size, 18.0f);

    log.events.clear();
    List().SetFont(font);
    EXPECT_TRUE(log.events.empty());

    List().SetHeaderFont(Font(StringBuffer(u"Arial"), 12.0f, true));
    EXPECT_EQ(List().GetColumns()[1]->GetHeaderLayout()->GetFont()._size, 12.0f);
    EXPECT_EQ(List().GetHeaderSize(), 12.0f);
    EXPECT_EQ(List().GetScrollBar().GetBounds().y, 20.0f + 1.0f + 12.0f);
}

// Columns share the room by weight, but none is laid out narrower than the
// least width it reads well in while the least widths fit together.
TEST(ListViewColumnWidths, ShareByWeightAboveTheLeastWidths)
{
    struct Case {
        const char* name;
        float room;
        std::vector<float> weights;
        std::vector<float> least;
        std::vector<float> widths;
    };
    const Case cases[] = {
        {"every share above its least: by weight", 400.0f, {50, 150, 200}, {20, 20, 20}, {50, 150, 200}},
        {"no least widths: by weight", 300.0f, {1, 2}, {0, 0}, {100, 200}},
        {"a short column keeps its least, the others share the rest",
         400.0f,
         {50, 150, 200},
         {90, 0, 0},
         {90, 310.0f * 150 / 350, 310.0f * 200 / 350}},
        {"pinning one makes another short", 300.0f, {10, 10, 100}, {60, 40, 0}, {60, 40, 200}},
        {"least widths that do not fit together: by weight", 100.0f, {1, 1, 2}, {60, 60, 0}, {25, 25, 50}},
        {"least widths that just fit", 120.0f, {1, 1, 2}, {60, 60, 0}, {60, 60, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> widths = ListView::ShareColumnWidths(c.room, c.weights, c.least);
        ASSERT_EQ(widths.size(), c.widths.size());
        float sum = 0.0f;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            EXPECT_NEAR(widths[i], c.widths[i], 0.01f) << "column " << i;
            sum += widths[i];
        }
        EXPECT_NEAR(sum, c.room, 0.01f);
    }
}

// Where not every header and usual text fits, dates and times still show
// whole: first the other columns' usual texts give way, then their headers.
TEST(ListViewColumnWidths, DatesAndTimesGiveWayLast)
{
    // A date column (header 40, date 80, whole) and a name column (header
    // 50, usual 100), weights 1 and 3.
    const std::vector<ListView::ColumnNeeds> columns = {{1.0f, 40.0f, 80.0f, true}, {3.0f, 50.0f, 100.0f, false}};
    struct Case {
        float room;
        std::vector<float> widths;
    };
    const Case cases[] = {
        {400.0f, {100.0f, 300.0f}}, // by weight, both above their needs
        {200.0f, {80.0f, 120.0f}},  // every need fits: the date keeps 80
        {150.0f, {80.0f, 70.0f}},   // the name's usual text gives way, its header stays
        {100.0f, {80.0f, 20.0f}},   // the name's header gives way too
        {60.0f, {15.0f, 45.0f}},    // not even the date fits: by weight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const std::vector<float> widths = ListView::FitColumnWidths(c.room, columns);
        ASSERT_EQ(widths.size(), 2u);
        EXPECT_NEAR(widths[0], c.widths[0], 0.01f);
        EXPECT_NEAR(widths[1], c.widths[1], 0.01f);
    }
}

TEST_F(ListViewTest, TheLeastWidthHoldsTheHeaderAndTheUsualCellText)
{
    // Fixed layouts: 7 units a character; 4 units of padding on each side
    // and one more for the rounding of the screen.
    const ListViewColumn& name = *List().GetColumns()[0];
    EXPECT_FLOAT_EQ(List().LeastColumnWidth(name, StringBuffer()), 4.0f * 7.0f + 9.0f);
    EXPECT_FLOAT_EQ(List().LeastColumnWidth(name, StringBuffer(u"28.12.2026")), 10.0f * 7.0f + 9.0f);
    EXPECT_FLOAT_EQ(List().LeastColumnWidth(name, StringBuffer(u"12")), 4.0f * 7.0f + 9.0f);
    List().SetHeaderVisible(false);
    EXPECT_FLOAT_EQ(List().LeastColumnWidth(name, StringBuffer(u"12")), 2.0f * 7.0f + 9.0f);
    EXPECT_FLOAT_EQ(List().LeastColumnWidth(name, StringBuffer()), 0.0f);
}

} // namespace
