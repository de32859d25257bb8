#pragma once

#include "MimicServer/CMOAlarm.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CMOAlarmAreaInteractor;
class LxElement;
class LxSimpleContainer;

// A live alarm list on an older page: rows of named Loox texts and
// rectangles filled from its CMOAlarm, a scroll column and click-to-
// acknowledge. GUI thread.
class CMOAlarmArea : public CMimicObject {
public:
    // text as a cell of the given width (page units) shows it: whole when it
    // fits, else cut and ended with "...".
    static std::string FitCellText(const LxElement& cell, const std::string& text, double width);
    // The width a cell's text is drawn in, page units; 0 for no limit.
    static double CellWidth(const LxElement& cell);
    static constexpr double kScrollWidth = 18;

    CMOAlarmArea();
    CMOAlarmArea(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);
    ~CMOAlarmArea() override;

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool CreateDefaultPrimitive() override;
    void SetFlashState(int32_t state) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    // The cells took the scheme's colours when they were built: what the
    // view's recolouring of the page dimmed a second time is set back.
    bool ApplyColorScheme() override;
    // (x, y) in client pixels.
    bool OnButtonDown(int32_t x, int32_t y) override;
    // The main frame's acknowledge button.
    virtual bool AcknowledgeShownRows();

    // y in client pixels, as the interactor hands it on.
    void ScrollClick(double y);
    void ScrollDrag(double y);

    int32_t Rows() const { return _rows; }
    CMOAlarm& Source() { return _source; }
    // Where the rows start and their height, page units.
    // The row font size in page units, from the row height.
    int32_t RowFontSize(double rowHeight) const;
    double RowTop() const;
    double RowHeight() const;
    double ScrollTop() const { return _scrollTop; }
    // The rows' cells, grouped under the object's name.
    LxPrimitive* Cells() const { return _cells; }

private:
    enum Column { kTag, kChannel, kDate, kTime, kReportType, kDescription, kValue, kUnits, kLimits, kDelay, kStatus };
    static constexpr int32_t kColumns = 11;

    void ReadDataSource();
    void UpdateScrollBar(bool force);
    void WriteRow(int32_t row, bool changed);
    void WriteText(const std::string& name, const std::u16string& text, std::size_t compared, bool changed);
    // The header's column titles, fitted to their cells.
    void WriteHeader();
    void PlaceText(const std::string& name, int32_t alignment);
    // The status cell of the row at the source's cursor: text, colours, box.
    void WriteStatus(int32_t row, bool past, bool rewrite);
    LxElement* Element(const std::string& name) const;
    uint32_t RowBackground(int32_t row) const;
    uint32_t RowText(int32_t row) const;
    void Acknowledge(double x, double y);

    int32_t _rows = 1;
    bool _header = false;
    std::array<bool, kColumns> _columns{};
    bool _transparent = false;
    bool _focusVisible = false;
    bool _focusArea = true;
    bool _ownColors = false;
    // The header rectangles' own colour (field 15), with own colours only.
    uint32_t _headerColor = 0;
    std::array<uint32_t, 5> _colors{};
    int32_t _group = 0;
    std::string _fontName;
    std::string _boldFontName;
    bool _scroll = false;
    bool _statusColors = false;
    std::array<uint32_t, 4> _statusColor{};
    int32_t _lastFirst = -1;
    int32_t _lastTotal = -1;
    double _zoom = 1;
    double _widthScale = 1;
    double _left = 0;
    double _top = 0;
    double _right = 0;
    double _bottom = 0;
    double _scrollTop = 0;
    std::array<const void*, 5> _items{};
    bool _built = false;
    LxPrimitive* _cells = nullptr;
    CMOClientEditorInterface _facade;
    CMOAlarm _source{_facade};
    std::unique_ptr<LxSimpleContainer> _scrollArea;
    std::unique_ptr<CMOAlarmAreaInteractor> _interactor;
};
