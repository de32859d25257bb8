/*
 * Composes small page files as text in memory, loads them into root elements and picks typed
 * children out of the result, so that frame tests need almost no files on disk.
 */
#pragma once

#include "Mimics/DrawingLib/Elements/FrameElement.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <string>
#include <vector>

namespace FrameTests {

inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A page file: the root with the given attributes around the children.
inline std::vector<uint8_t> PageFile(const std::string& rootAttributes, const std::string& children)
{
    return Bytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement " + rootAttributes
                 + ">\r\n\t<Children>\r\n" + children + "\t</Children>\r\n</RootElement>\r\n");
}

// A rectangle whose property target follows the exported property name.
inline std::string BoundRectangle(const std::string& attributes, const std::string& target, const std::string& name)
{
    return "\t\t<Rectangle " + attributes + ">\r\n\t\t\t<Bindings>\r\n\t\t\t\t<FrameBinding TargetPropertyName=\""
        + target + "\" ExportedPropertyName=\"" + name + "\"/>\r\n\t\t\t</Bindings>\r\n\t\t</Rectangle>\r\n";
}

// A LineNumberError does not reach the caller. Its line is stored on the root, which is returned
// with whatever was read up to then, while other exceptions pass through.
inline Drawing::ObjectRef<Drawing::ProjectRootElement> LoadPage(const std::vector<uint8_t>& bytes, const char16_t* path)
{
    auto root = Drawing::MakeObject<Drawing::ProjectRootElement>();
    try {
        Drawing::XmlProjectReader reader(bytes, Drawing::StringBuffer(path), root.Get());
        reader.ReadProject(Drawing::StringBuffer(path));
    } catch (const Drawing::LineNumberError& error) {
        root->SetLoadErrorLine(error.GetLine());
    }
    return root;
}

// Gives null for a null root, an index past the end or a child of another type, so callers check
// one pointer. The pointer is borrowed and lasts only as long as the child does.
template <class T>
T* ChildAt(Drawing::RootElement* root, std::size_t index)
{
    if (root == nullptr)
        return nullptr;
    const auto& children = root->GetChildren();
    return index < children.size() ? dynamic_cast<T*>(children[index].Get()) : nullptr;
}

} // namespace FrameTests
