#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOTrendChart.h"
#include "MimicServer/CMOTrendData.h"
#include "MimicServer/CMimicObject.h"
#include "MimicServer/PageBoxes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LxText;

// A trend area of an older page ("TA"): at most 12 pens of one trend group
// over a time window inside the page's TRENDBOX, with a time axis whose
// ends open the window dialogs, a value axis, date and time texts and a
// legend in LEGENDBOX. Its CMOTrendData collects on a thread of its own;
// each view tick takes the newest collection. GUI thread.
class CMOTrendArea : public CMimicObject {
public:
    // What the areas reach outside the page with. Tests put their own in
    // place; the default forwards to the application, the window dialog and
    // message boxes.
    struct Services {
        // Null trendFolder: the application's group-log folder.
        CMOTrendData::Host dataHost;
        TrendWindowDialog dialog;
        TrendWindowMessage message;
        std::function<bool(const TrendAreaMessage&, const std::u16string&, const PageBoxes::Watch&)> prompt;
        // The station's local-time display; null: the application's.
        TrendDisplayTime display;
    };
    static void SetServices(std::optional<Services> services);

    struct Settings {
        int32_t group = 0;
        int32_t spanMinutes = 0;
        double valueMinimum = 0;
        double valueMaximum = 0;
        int32_t limitLines = 0;
        int32_t legendColumns = 0;
        int32_t axisFlags = 0;
        bool longForm = false;
        int32_t memory = 0;
        int32_t transparentGrapher = 0;
        int32_t transparentLegend = 0;
        int32_t memorySpanSeconds = 0;
    };

    CMOTrendArea();
    CMOTrendArea(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);
    ~CMOTrendArea() override;

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool CreateDefaultPrimitive() override;
    bool Refresh(MimicRefreshContext* context, bool force) override;

    const Settings& GetSettings() const { return _settings; }
    CMOTrendData* Data() const { return _data.get(); }
    CMOTrendLxGrapher* Grapher() const { return _grapher.get(); }
    CMOTrendTimeAxis* TimeAxis() const { return _timeAxis.get(); }
    CMOTrendLxLegend* Legend() const { return _legend.get(); }
    CMOTrendLxHAxisInteractor* Interactor() const { return _interactor.get(); }
    int32_t PenCount() const { return _penCount; }
    uint32_t PenColor(int32_t position) const { return _penColors[static_cast<std::size_t>(position % 12)]; }
    // A pen's curve as the plot shows it (colour 0xBBGGRR): told apart from
    // the pens before it, on a dark plot by its hue and then by a dash.
    struct PenLook {
        uint32_t color = 0;
        bool dashed = false;
    };
    PenLook PenShown(int32_t position) const;
    const LxBox& TrendBox() const { return _trendBox; }

    // Where the operator reads each curve's values: the value axis, when its
    // labels show and it is the curve's own range (a common scale misreads a
    // curve of another range), or the legend's high and low range columns.
    struct ScalesShown {
        std::vector<int32_t> unread; // pen positions drawn with no scale
        bool misreadingAxis = false; // labels shown that some curve is not drawn to
    };
    ScalesShown Scales() const;

    // The group is in the list ("7,12,") as a whole number: a search for its
    // digits would give group 7 the trends of group 17.
    static bool ListsGroup(std::u16string_view list, int32_t group);
    // The operator's text of a trend message.
    static std::u16string MessageText(const CMOClientEditorInterface& facade, const TrendAreaMessage& message);

private:
    void SetDefaultColors();
    void ReadSettings();
    void MakeFonts(int32_t size);
    TrendDisplayTime DisplayTime() const;
    bool Rebuild();
    void BuildChart();
    void BuildPens();
    void BuildLegend();
    void ClearChart();
    void DeleteLegend();
    void ShowWindowTimes(int64_t from, int64_t to);
    void ResetCurves();
    void ShowMessages();
    LxText* MakeText(const char* name, double x, double y, const char* text, uint32_t color);
    LxElement* Element(const char* name) const;
    CMOTrendLxChart::Style CurveStyle() const;

    std::array<uint32_t, 12> _penColors{};
    std::array<uint32_t, 12> _pagePenColors{};
    uint32_t _timeLabelColor = 0;
    uint32_t _grapherBackground = 0;
    uint32_t _grapherForeground = 0;
    uint32_t _legendBackground = 0;
    uint32_t _legendText = 0;
    uint32_t _axisText = 0;
    uint32_t _limitColor = 0;
    uint32_t _tipBackground = 0;
    uint32_t _tipText = 0;
    int32_t _trendBoxWidth = 0;
    int32_t _penCount = 0;
    int32_t _penPage = 0;
    LxBox _trendBox;
    LxBox _legendBox;
    Settings _settings;
    bool _legendTransparent = false;
    bool _commonScale = false;
    bool _valueLabels = false;
    bool _limitLinesShown = false;
    bool _fixedGroup = false;
    bool _showingMessage = false;
    std::string _font;
    std::string _boldFont;
    std::string _largeFont;

    CMOClientEditorInterface _facade;
    std::unique_ptr<CMOTrendData> _data;
    std::unique_ptr<CMOTrendLxLegend> _legend;
    std::unique_ptr<CMOTrendLxGrapher> _grapher;
    std::unique_ptr<CMOTrendTimeAxis> _timeAxis;
    std::unique_ptr<CMOTrendValueAxis> _valueAxis;
    std::unique_ptr<LxSimpleContainer> _axisZone;
    std::unique_ptr<CMOTrendLxHAxisInteractor> _interactor;
    std::vector<std::unique_ptr<CMOTrendLxChartData>> _chartData;
    LxText* _dateLeft = nullptr;
    LxText* _dateRight = nullptr;
    LxText* _timeLeft = nullptr;
    LxText* _timeRight = nullptr;
    TrendAreaSampleBlock _block;
    // Last: what the area opened closes before the rest goes.
    PageBoxes _boxes;
};
