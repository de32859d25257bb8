#pragma once

#include "app/system/SystemTickSource.h"
#include "frame/pages/IChannelIntReader.h"
#include "frame/pages/IChooserFrame.h"
#include "frame/pages/ICycleFrame.h"
#include "frame/pages/ICyclePages.h"
#include "frame/services/IStationSettingsSource.h"

class CMainFrame;
class IChannelValues;

// What the page cycle and the choosers read of the main frame and its page
// display (looked up at each call: the program wires the display after the
// tables). The frame owns it. GUI thread.
class MainFrameCycleServices : public IStationSettingsSource,
                               public ICycleFrame,
                               public ICyclePages,
                               public IChannelIntReader,
                               public IChooserFrame {
public:
    // channels: the active server's channel values; it outlives the services.
    MainFrameCycleServices(CMainFrame& frame, IChannelValues& channels);

    const ITickSource& Ticks() const { return _ticks; }

    const StationSettings* Settings() const override;
    ActiveView CurrentView() const override;
    bool TakeUserAction() override;
    void NoteUserAction() override;
    bool StepCurrentButton(bool pageDown) override;
    ITextPageView* ActiveTextPage() const override;
    int32_t PageIndex() const override;
    void SetPageIndex(int32_t index) override;
    void DisplayPage(int32_t page) override;
    int32_t CurrentPageKind() const override;
    bool EasPageShown() const override;
    void ShowGroupPage(int32_t group) override;
    int32_t GroupPageGroup() const override;
    bool ReadChannelInt(int32_t channel, int32_t& value) override;
    void RunLayout() override;

private:
    CMainFrame& _frame;
    IChannelValues& _channels;
    SystemTickSource _ticks;
};
