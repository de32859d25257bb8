#pragma once

#include "XmlTestSupport.h"

#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Xml/ReadWarning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XmlTests {

// A page as a reader read it into a new root.
struct PageRead {
    Drawing::ObjectRef<Drawing::ProjectRootElement> root;
    std::vector<Drawing::ReadWarning> warnings;
    // The line of the format error that ended the read, if one did.
    std::optional<uint32_t> failingLine;
};

// Reads text with Reader; the test fails on a format error unless mayFail.
template <class Reader>
PageRead ReadPage(const std::string& text, const char16_t* path, bool mayFail = false)
{
    PageRead result{Drawing::MakeObject<Drawing::ProjectRootElement>(), {}, {}};
    Reader reader(Bytes(text), Drawing::StringBuffer(path), result.root.Get());
    result.failingLine = FailingLine([&] { reader.ReadProject(Drawing::StringBuffer(path)); });
    result.warnings = reader.GetWarnings();
    if (!mayFail) {
        EXPECT_EQ(result.failingLine, std::nullopt);
    }
    return result;
}

// The same warnings, each at the same line and column.
inline void ExpectSameWarnings(const std::vector<Drawing::ReadWarning>& actual,
                               const std::vector<Drawing::ReadWarning>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].line, expected[i].line);
        EXPECT_EQ(actual[i].column, expected[i].column);
        EXPECT_EQ(actual[i].message.View(), expected[i].message.View());
    }
}

// The text kept for an attribute no property takes; "<none>" without one.
inline std::u16string_view KeptText(Drawing::Object* object, std::u16string_view name)
{
    auto* kept = dynamic_cast<Drawing::MissingValuePropertyDescriptor*>(
        object->FindPropertyDescriptor(name.data(), name.data() + name.size()));
    return kept != nullptr ? kept->GetText().View() : std::u16string_view(u"<none>");
}

} // namespace XmlTests
