#pragma once

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XmlTests {

inline std::string PagesDataPath(const std::string& name)
{
    return std::string(ZV_TEST_DATA_DIR) + "/pages/" + name;
}

inline std::vector<uint8_t> ReadDataFile(const std::string& name)
{
    std::ifstream file(PagesDataPath(name), std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> Bytes(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::string AsString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The whole document as the page writer's owner produces it.
inline std::string WriteDocument(Drawing::Object* root)
{
    auto buffer = Drawing::MakeObject<Drawing::WriteBuffer>();
    auto encoder = Drawing::MakeObject<Drawing::UTF8Encoder>(buffer.Get());
    Drawing::XmlObjectWriter writer(encoder.Get());
    writer.WriteXmlDeclaration();
    writer.WriteObject(root);
    writer.Flush();
    return AsString(buffer->GetBytes());
}

// The line of the LineNumberError that action raises, none when it raises none.
inline std::optional<uint32_t> FailingLine(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Drawing::LineNumberError& error) {
        return error.GetLine();
    }
    return std::nullopt;
}

} // namespace XmlTests
