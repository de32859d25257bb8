#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Drawing::Windows {

enum class TrendZoomAction : int32_t;

inline constexpr EnumNameValuePair kTrendZoomActionNames[] = {
    {u"Zoom Reset", 0},      {u"Zoom Left In", 1},  {u"Zoom Left Out", 2},  {u"Zoom Middle In", 3},
    {u"Zoom Middle Out", 4}, {u"Zoom Right In", 5}, {u"Zoom Right Out", 6}, {nullptr, 0},
};
inline constexpr char16_t kTrendZoomActionTypeName[] = u"TrendZoomAction";
using TrendZoomActionPDTraits = EnumPDTraits<TrendZoomAction, kTrendZoomActionNames, kTrendZoomActionTypeName>;

// A configured channel as a new run of the page's run chart and log chart.
class AddChannelToTrendingClickAction : public UserAction,
                                        public ICheckBoxUserAction,
                                        public IButtonUserAction,
                                        public ITextBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> BindToRangePD;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> RangeLowPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> RangeHighPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> AutoScalePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowYAxisPD;

    AddChannelToTrendingClickAction() noexcept = default;
    AddChannelToTrendingClickAction(const AddChannelToTrendingClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channel);
    float GetRangeLow() const noexcept { return _rangeLow; }
    void SetRangeLow(float value);
    float GetRangeHigh() const noexcept { return _rangeHigh; }
    void SetRangeHigh(float value);

private:
    bool _bindToRange = true;
    uint32_t _channelNumber = 0;
    float _rangeLow = 0.0f;
    float _rangeHigh = 0.0f;
    bool _autoScale = false;
    bool _showYAxis = false;
};

// The channel number typed into the text box as a new run of the nearest
// run chart and log chart; the box then asks for the next.
class AddChannelToTrending : public UserAction, public ITextBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> BindToRangePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> BindToDescrPD;

    AddChannelToTrending() noexcept = default;
    AddChannelToTrending(const AddChannelToTrending& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    // The number read at the last run.
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    // An unsigned decimal channel number after leading blanks, with no sign
    // but '+' and nothing after it; false for anything else, a minus sign
    // and a number beyond 32 bits among it.
    static bool ReadChannelNumber(const StringBuffer& text, uint32_t& channel);

private:
    bool _bindToRange = true;
    bool _bindToDescription = true;
    uint32_t _readChannel = 0;
};

// Takes a channel's play-mode runs out of the page's run chart and log chart.
class RemoveChannelFromTrendingClickAction : public UserAction,
                                             public ICheckBoxUserAction,
                                             public IButtonUserAction,
                                             public ITextBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;

    RemoveChannelFromTrendingClickAction() noexcept = default;
    RemoveChannelFromTrendingClickAction(const RemoveChannelFromTrendingClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channel);

private:
    uint32_t _channelNumber = 0;
};

// Zooms the nearest run, group or log chart.
class ZoomTrendingClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<TrendZoomActionPDTraits> TrendZoomActionPD;

    ZoomTrendingClickAction() noexcept;
    ZoomTrendingClickAction(const ZoomTrendingClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    TrendZoomAction GetTrendZoomAction() const noexcept { return _zoomAction; }
    void SetTrendZoomAction(TrendZoomAction action) noexcept { _zoomAction = action; }

private:
    TrendZoomAction _zoomAction;
};

// Writes the nearest run chart's (else log chart's) data into a CSV file
// of the trend-export folder, named with the local time; on request copied
// to the removable drives once written.
class ExportTrendingClickAction : public UserAction, public IButtonUserAction {
public:
    static constexpr char16_t kDefaultFileName[] = u"trendinglog";

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> CopyToRemovableDrivePD;
    static StaticValuePropertyDescriptor<StringPDTraits> FileNamePD;

    ExportTrendingClickAction();
    ExportTrendingClickAction(const ExportTrendingClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    bool GetCopyToRemovableDrive() const noexcept { return _copyToRemovableDrive; }
    void SetCopyToRemovableDrive(bool copy) noexcept { _copyToRemovableDrive = copy; }
    const StringBuffer& GetFileName() const noexcept { return _fileName; }
    void SetFileName(const StringBuffer& name) { _fileName = name; }
    const StringBuffer& GetLastExportPath() const noexcept { return _lastExportPath; }

    // The file name's last path component: no page writes outside the
    // export folder; "trendinglog" for an empty name or "..".
    static std::u16string SafeFileName(const StringBuffer& name);
    // Copies the file into the root of every drive through a temporary
    // name; a drive that fails is passed over.
    static void CopyToDrives(const std::u16string& path, const std::vector<std::u16string>& drives);

private:
    bool _copyToRemovableDrive = false;
    StringBuffer _fileName;
    StringBuffer _lastExportPath;
};

} // namespace Drawing::Windows
