#pragma once

#include "dialogs/IOperatorLogSender.h"

class CZentavialApp;

// The operator log of the application's IO servers. GUI thread.
class AppOperatorLogSender : public IOperatorLogSender {
public:
    explicit AppOperatorLogSender(CZentavialApp& app);

    int32_t ClientId() override;
    void Send(const OperatorLogEntry& entry) override;

private:
    CZentavialApp& _app;
};
