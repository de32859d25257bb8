#pragma once

#include "frame/services/IChannelAcknowledger.h"
#include "frame/services/IChannelRecordSource.h"

class CZentavialApp;

// Channel records and their acknowledge over the application's IO-server
// client; the text pages and the bars read them. app must outlive it. GUI
// thread.
class AppChannelRecords : public IChannelRecordSource, public IChannelAcknowledger {
public:
    explicit AppChannelRecords(CZentavialApp& app);

    BlockRead ReadConfigurations(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records) override;
    BlockRead ReadValues(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records) override;
    bool CanAcknowledge() const override;
    bool AcknowledgeChannels(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks) override;

private:
    CZentavialApp& _app;
};
