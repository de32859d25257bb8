/*
 * Checks the demo pages as they lie on disk. One test reads the station status page with the
 * project reader, attaches it to a provider over the fake host and compares the text box of each
 * row with the values set on the host. The other does not build the pages: it walks the XML of
 * each one and looks for the theme binding directly under the root.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingFixture.h"

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;

using DemoPageBindingTest = HostBindingFixture;

// The station status demo page: each row a caption and a text box bound to
// one of the client's own values.
TEST_F(DemoPageBindingTest, StationStatusPageShowsTheClientValues)
{
    TestSupport::EnsureQtApplication();
    TestSupport::RecordingFatalReporter reports;
    std::ifstream file(ZV_DEMO_MIMICS_DIR "/StationStatus.vemx", std::ios::binary);
    ASSERT_TRUE(file.good());
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function instead of a vector.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Loaded as the player loads a page.
    auto page = MakeObject<ProjectRootElement>();
    // Catches a format error to report its line, so a broken page fails with its position instead
    // of a bare exception.
    try {
        XmlProjectReader reader(bytes, StringBuffer(u"StationStatus.vemx"), page.Get());
        reader.ReadProject(StringBuffer(u"StationStatus.vemx"));
    } catch (const LineNumberError& error) {
        FAIL() << "format error on line " << error.GetLine();
    }
    Element* root = page.Get();
    IContainer* container = root->AsContainer();
    ASSERT_NE(container, nullptr);

    // The host is filled before the page is attached, because attaching writes the first values
    // and no tick follows until the language changes.
    host.patrolTimerStatus = 3;
    host.patrolTimerValues = {{0, 120}, {1, 300}};
    host.topButtonDescriptions = {{1, StringBuffer(u"Engine")}};
    host.miscellaneousStrings = {{1, StringBuffer(u"UTC 12.12.2026 23:00:00")}};
    host.applicationNumber = 7;
    // Must be in place before attaching, so that channel names used on the page can be resolved;
    // the check for unresolved bindings below relies on it.
    provider->SetChannelNameTable({{u"TT1001", 1001}});
    root->AttachDataProvider(provider.Get());

    const std::vector<ObjectRef<Element>>& children = container->GetChildren();
    // Eleven rows of a caption and a box. The helpers below count on this strict alternation: the
    // box of row 3 is child 3 * 2 + 1 = 7.
    ASSERT_EQ(children.size(), 22u);
    auto value = [&](std::size_t row) {
        auto* box = dynamic_cast<TextBox*>(children[row * 2 + 1].Get());
        // A child of another type yields a marker text, so the comparison fails readably instead
        // of following a null pointer.
        return box != nullptr ? Narrow(box->GetText().View()) : std::string("<no text box>");
    };
    // The channel number a row's channel binding was given.
    auto channelOf = [&](std::size_t row) {
        Element* box = children[row * 2 + 1].Get();
        EXPECT_EQ(box->GetBindingCount(), 1u);
        // EXPECT_EQ does not leave the lambda, so the count is tested again before the binding at
        // index 0 is touched.
        return box->GetBindingCount() == 1 ? GetText(box->GetBindingAt(0), u"ChannelNumber") : u"";
    };
    EXPECT_EQ(value(0), "Alarm");
    EXPECT_EQ(value(1), "120");
    EXPECT_EQ(value(2), "300");
    EXPECT_EQ(value(3), "Engine");
    EXPECT_FALSE(value(5).empty());
    EXPECT_EQ(value(6), "UTC 12.12.2026 23:00:00");
    EXPECT_EQ(value(7), "English");
    EXPECT_EQ(value(8), "7");
    EXPECT_EQ(channelOf(9), u"1002");
    EXPECT_EQ(channelOf(10), u"1001");
    EXPECT_TRUE(provider->GetUnresolvedBindings().empty());

    host.useAltLanguage = true;
    Tick();
    EXPECT_EQ(value(7), "AltLanguage");
    // Detached while page, provider and host are all alive; the report check after it therefore
    // covers detaching as well.
    root->DetachDataProvider(provider.Get());
    EXPECT_TRUE(reports.Empty()) << Narrow(reports.Expressions().empty() ? u"" : reports.Expressions().front());
}

// Every demo page follows the station's colour scheme: without the binding a
// page keeps its first theme when the scheme changes, and opened first it
// has none selected at all. The root's own bindings, as the files hold them.
TEST(DemoPageThemeTest, EveryDemoPageBindsItsThemeToTheDimmingValue)
{
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(ZV_DEMO_MIMICS_DIR)) {
        if (entry.path().extension() == ".vemx")
            pages.push_back(entry.path());
    }
    // With a wrong or empty directory the loop below would run zero times and pass without
    // checking a page.
    ASSERT_FALSE(pages.empty());
    for (const std::filesystem::path& path : pages) {
        SCOPED_TRACE(path.filename().string());
        QFile file(QString::fromStdString(path.string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        bool bound = false;
        // The open elements: the root, its Bindings, one of its bindings.
        int depth = 0;
        // Names of the elements currently open, outermost first, kept in step with depth: a start
        // tag appends and an end tag removes the last.
        QStringList open;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                open.append(xml.name().toString());
                // Depth 3 with "Bindings" second means root, Bindings, binding. A binding on a
                // child element lies deeper and does not count. Testing the depth first guarantees
                // that open[1] exists, and an earlier hit is kept.
                bound = bound
                    || (depth == 3 && open[1] == QStringLiteral("Bindings")
                        && xml.name() == QStringLiteral("DimmingValueBinding")
                        && xml.attributes().value(QStringLiteral("TargetPropertyName"))
                            == QStringLiteral("SelectedThemeTest"));
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
                open.removeLast();
            }
        }
        // The loop also ends when the reader meets malformed XML, so the error has to be asked for
        // separately from reaching the end.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_TRUE(bound);
    }
}

} // namespace
} // namespace WindowsBindingsTests
