#pragma once

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/ICharWriteStream.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"

#include <gtest/gtest.h>

#include <cstddef>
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
    std::string path = ZV_TEST_DATA_DIR;
    path += "/pages/";
    path += name;
    return path;
}

inline std::vector<uint8_t> ReadDataFile(const std::string& name)
{
    std::ifstream file(PagesDataPath(name), std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

inline std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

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

// Hands every unit on to an encoder one at a time: the writer cannot put
// bytes straight into the encoder through it, so every value goes as text.
class UnitByUnitStream final : public Drawing::ICharWriteStream {
public:
    explicit UnitByUnitStream(Drawing::ICharWriteStream* target)
        : _target(target)
    {}
    void AddRef() override {}
    void Release() override {}
    Drawing::StringBuffer GetName() override { return Drawing::StringBuffer(); }
    void Flush() override { _target->Flush(); }
    void Write(char16_t unit) override { _target->Write(unit); }

private:
    Drawing::ICharWriteStream* _target;
};

// The page as WriteDocument writes it, every unit through UnitByUnitStream.
inline std::string WriteDocumentUnitByUnit(Drawing::Object* root)
{
    auto buffer = Drawing::MakeObject<Drawing::WriteBuffer>();
    auto encoder = Drawing::MakeObject<Drawing::UTF8Encoder>(buffer.Get());
    UnitByUnitStream units(encoder.Get());
    Drawing::XmlObjectWriter writer(&units);
    writer.WriteXmlDeclaration();
    writer.WriteObject(root);
    writer.Flush();
    return AsString(buffer->GetBytes());
}

// Lowers the readers' object limit while alive, so that a test passes it
// with a few objects.
class ObjectLimitGuard {
public:
    explicit ObjectLimitGuard(std::size_t limit)
        : _previous(Drawing::XmlObjectReader::SetMaxObjectsPerLoad(limit))
    {}
    ~ObjectLimitGuard() { Drawing::XmlObjectReader::SetMaxObjectsPerLoad(_previous); }
    ObjectLimitGuard(const ObjectLimitGuard&) = delete;
    ObjectLimitGuard& operator=(const ObjectLimitGuard&) = delete;

private:
    std::size_t _previous;
};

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
