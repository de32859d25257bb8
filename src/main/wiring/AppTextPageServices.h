#pragma once

#include "frame/textpages/IAlarmListSource.h"
#include "frame/textpages/IChannelUtilActions.h"
#include "frame/textpages/ITextPageOptions.h"
#include "frame/textpages/TextPageServices.h"
#include "main/wiring/AppChannelRecords.h"
#include "main/wiring/AppPrintedPageLines.h"
#include "main/wiring/AppStationSettings.h"
#include "main/wiring/AppTexts.h"

class CZentavialApp;
class IPasswordPrompt;

// The text pages' services over the application object and its IO-server
// client. app (and passwordPrompt, which may be null: then no protected
// request is confirmed) must outlive it and the pages given its services.
class AppTextPageServices : public IAlarmListSource, public IChannelUtilActions, public ITextPageOptions {
public:
    explicit AppTextPageServices(CZentavialApp& app, IPasswordPrompt* passwordPrompt = nullptr);
    AppTextPageServices(const AppTextPageServices&) = delete;
    AppTextPageServices& operator=(const AppTextPageServices&) = delete;

    TextPageServices Services();

    bool ReadList(int32_t listType, int32_t first, int32_t capacity, const TextPageFilter& filter,
                  AlarmListSummary& summary, std::vector<AlarmListEntry>& entries) override;
    bool IsConfigAllowed() const override;
    bool IsSkipChannelAllowed() const override;
    void LaunchConfigTool(int32_t channel) override;
    bool SkipChannel(int32_t channel) override;
    bool DisplayLocalTime() const override;
    bool PreRelease() const override;

    const AppTexts& Texts() const { return _texts; }
    const AppPrintedPageLines& Printing() const { return _printing; }
    AppChannelRecords& Channels() { return _channels; }

private:
    CZentavialApp& _app;
    IPasswordPrompt* _passwordPrompt;
    AppChannelRecords _channels;
    AppStationSettings _settings;
    AppTexts _texts;
    AppPrintedPageLines _printing;
};
