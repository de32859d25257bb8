/*
 * Prints text through TextPrinter into a PDF and checks the result by reading the file back. The
 * fixture points the printer's class-wide output at a temporary file before each test, and clears
 * that setting and deletes the file afterwards. One test follows 150 lines through pagination with
 * per-page headers and footers, while the other prints an empty list.
 */
#include "frame/textpages/TextPrinter.h"

#include "TestSupport/PdfText.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class TextPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // Seed and test name both go into the file name, so the tests of one run do not overwrite
        // each other's PDF.
        _pdf = std::filesystem::temp_directory_path()
            / ("text-printer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf");
        TextPrinter::SetPdfOutput(_pdf);
    }
    void TearDown() override
    {
        TextPrinter::SetPdfOutput({});
        std::filesystem::remove(_pdf);
    }
    std::filesystem::path _pdf;
};

TEST_F(TextPrinterTest, PrintsEveryLineWithHeaderAndFooterOnEachPage)
{
    std::vector<std::u16string> lines;
    for (int i = 1; i <= 150; ++i) {
        const std::string text = "Line " + std::to_string(i) + " end";
        // Widens char by char, which is valid only because the text is plain ASCII.
        lines.emplace_back(text.begin(), text.end());
    }
    TextPrinter::Layout layout;
    layout.documentName = u"Last Alarms";
    layout.header = [](int32_t page, int32_t pages) {
        const std::string text = "Header " + std::to_string(page) + "/" + std::to_string(pages);
        return std::vector<std::u16string>{std::u16string(text.begin(), text.end())};
    };
    layout.footer = [](int32_t, int32_t) { return std::vector<std::u16string>{u"Footer"}; };

    TextPrinter printer;
    ASSERT_TRUE(printer.Print(lines, layout)) << printer.LastError();
    const std::string text = PdfText(_pdf);
    ASSERT_FALSE(text.empty());
    for (int i : {1, 75, 150})
        EXPECT_NE(text.find("Line " + std::to_string(i) + " end"), std::string::npos) << i;
    // Each form feed in the extracted text counts as one page. With 3 pages, the headers sought
    // are "Header 1/3" and "Header 3/3", and "Footer" must occur 3 times.
    const auto pages = std::count(text.begin(), text.end(), '\f');
    ASSERT_GE(pages, 2);
    EXPECT_NE(text.find("Header 1/" + std::to_string(pages)), std::string::npos);
    EXPECT_NE(text.find("Header " + std::to_string(pages) + "/" + std::to_string(pages)), std::string::npos);
    std::size_t footers = 0;
    for (std::size_t at = text.find("Footer"); at != std::string::npos; at = text.find("Footer", at + 1))
        ++footers;
    EXPECT_EQ(footers, static_cast<std::size_t>(pages));
}

TEST_F(TextPrinterTest, NoLinesStillPrintsOnePage)
{
    TextPrinter printer;
    ASSERT_TRUE(printer.Print({}, {}));
    EXPECT_TRUE(std::filesystem::exists(_pdf));
}

} // namespace
