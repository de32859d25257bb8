#pragma once

#include "frame/services/ITextSource.h"

class CZentavialApp;

// The application's text table, made by the lifecycle after the frame:
// looked up at each call. app must outlive it.
class AppTexts : public ITextSource {
public:
    explicit AppTexts(CZentavialApp& app);

    std::u16string Text(int32_t textId) const override;

private:
    CZentavialApp& _app;
};
