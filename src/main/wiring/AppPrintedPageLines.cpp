#include "main/wiring/AppPrintedPageLines.h"

#include "app/CZentavialApp.h"
#include "app/servers/PrintTexts.h"

namespace {

constexpr std::size_t kDecorationLines = 3;

} // namespace

AppPrintedPageLines::AppPrintedPageLines(CZentavialApp& app)
    : _app(app)
{
}

std::vector<std::u16string> AppPrintedPageLines::Header(std::u16string_view title, int32_t page, int32_t pages,
                                                        int32_t width) const
{
    const PrintTexts* texts = _app.GetServices().printTexts;
    if (texts == nullptr)
        return {};
    std::vector<std::u16string> lines(kDecorationLines);
    texts->PrintPageHeader(title, page, pages, width, lines[0], lines[1], lines[2]);
    return lines;
}

std::vector<std::u16string> AppPrintedPageLines::Footer(std::u16string_view title, int32_t page, int32_t pages,
                                                        int32_t width) const
{
    const PrintTexts* texts = _app.GetServices().printTexts;
    if (texts == nullptr)
        return {};
    std::vector<std::u16string> lines(kDecorationLines);
    texts->PrintPageFooter(title, page, pages, width, lines[0], lines[1], lines[2]);
    return lines;
}
