#pragma once

#include "frame/services/IPrintedPageLines.h"

class CZentavialApp;

// The printed pages' header and footer lines from the application's
// printing texts and fonts; none while it has none. app must outlive it.
class AppPrintedPageLines : public IPrintedPageLines {
public:
    explicit AppPrintedPageLines(CZentavialApp& app);

    std::vector<std::u16string> Header(std::u16string_view title, int32_t page, int32_t pages,
                                       int32_t width) const override;
    std::vector<std::u16string> Footer(std::u16string_view title, int32_t page, int32_t pages,
                                       int32_t width) const override;
    bool PrintFonts(platform::LogFont& normal, platform::LogFont& bold, int32_t horizontalPixelsPerInch,
                    int32_t verticalPixelsPerInch) const override;

private:
    CZentavialApp& _app;
};
