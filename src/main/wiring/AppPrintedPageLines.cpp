/*
 * Fetches header lines, footer lines and print fonts from the started application's printing
 * texts. Before start-up the line methods return an empty list and PrintFonts returns false.
 */
#include "main/wiring/AppPrintedPageLines.h"

#include "app/CZentavialApp.h"
#include "app/servers/PrintTexts.h"

namespace {

// Header and Footer both pass lines[0] to lines[2] to be filled, so a smaller value would index
// past the end of the vector.
constexpr std::size_t kDecorationLines = 3;

} // namespace

AppPrintedPageLines::AppPrintedPageLines(CZentavialApp& app)
    : _app(app)
{}

std::vector<std::u16string> AppPrintedPageLines::Header(std::u16string_view title, int32_t page, int32_t pages,
                                                        int32_t width) const
{
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return {};
    // Sized in advance because the call takes references to existing strings. A caller therefore
    // gets either no lines or exactly three, some of which may be empty.
    std::vector<std::u16string> lines(kDecorationLines);
    started->printTexts.PrintPageHeader(title, page, pages, width, lines[0], lines[1], lines[2]);
    return lines;
}

std::vector<std::u16string> AppPrintedPageLines::Footer(std::u16string_view title, int32_t page, int32_t pages,
                                                        int32_t width) const
{
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return {};
    std::vector<std::u16string> lines(kDecorationLines);
    started->printTexts.PrintPageFooter(title, page, pages, width, lines[0], lines[1], lines[2]);
    return lines;
}

bool AppPrintedPageLines::PrintFonts(platform::LogFont& normal, platform::LogFont& bold,
                                     int32_t horizontalPixelsPerInch, int32_t verticalPixelsPerInch) const
{
    const CZentavialAppServices* started = _app.Started();
    // On false, normal and bold have not been touched.
    if (started == nullptr)
        return false;
    started->printTexts.CreatePrintFonts(normal, bold, horizontalPixelsPerInch, verticalPixelsPerInch, false);
    return true;
}
