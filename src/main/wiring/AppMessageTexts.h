#pragma once

#include "dialogs/IMessageTexts.h"

class CZentavialApp;

// The application's text table and language for CMessage; looked up at each
// call. app must outlive it. GUI thread.
class AppMessageTexts : public IMessageTexts {
public:
    explicit AppMessageTexts(const CZentavialApp& app);

    std::u16string GetTextItem(int32_t item) const override;
    bool UseAltLanguage() const override;

private:
    const CZentavialApp& _app;
};
