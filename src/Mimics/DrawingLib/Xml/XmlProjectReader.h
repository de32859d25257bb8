#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"

#include <cstdint>
#include <vector>

namespace Drawing {

// Reads a page or frame file into its existing root: relative paths are
// taken from the page's folder, colours may be written "#AARRGGBB" or with
// older names, older attribute names map to today's properties. An element
// name the registry does not know is a format error.
class XmlProjectReader : public XmlObjectReader {
public:
    // The root must outlive the reader.
    XmlProjectReader(const std::vector<uint8_t>& bytes, StringBuffer filePath, Object* root);
    XmlProjectReader(const uint8_t* bytes, std::size_t count, StringBuffer filePath, Object* root);

    // Reads the declaration and the root element into the root and answers
    // it. A format error raises LineNumberError; the tree stays as far as it
    // was read.
    Object* ReadProject(const StringBuffer& filePath);

protected:
    bool SetValueFromText(Object* object, ValuePropertyDescriptor* pd, TextRange text) override;
    bool AddValueCollectionEntryFromText(Object* object, ValueCollectionPropertyDescriptor* pd,
                                         TextRange text) override;
    const TypeDescriptor* FindType(TextRange name) override;
    PropertyDescriptor* FindPropertyDescriptor(Object* object, TextRange name) override;
    // Maps the older binding forms onto today's bindings.
    void InsertIntoCollection(Object* object, ObjectCollectionPropertyDescriptor* pd, uint32_t index, Object* child,
                              TextRange childElementName) override;
    // A map with background processing is read once per page file and
    // identifier; later loads take the first one.
    bool TakeSharedObject(TextRange elementName, const AttributeList& attributes, ObjectRef<Object>& object) override;
    bool MayTakeSharedObject(TextRange elementName) override;

    // The page's folder joined with a relative path; an absolute one as it is.
    StringBuffer ResolvePath(TextRange text);

private:
    // The older binding forms; true when a replacement took the child's place.
    bool InsertLegacyBinding(Object* object, ObjectCollectionPropertyDescriptor* pd, uint32_t index, Object* child,
                             TextRange childElementName);

    // What a value of a data type needs besides its own parser.
    enum class DataKind : uint8_t { Other, Path, Color, FillPattern };
    // Data type names are static texts: a page sets a few types again and
    // again, so the last name's kind is kept by its address.
    DataKind KindOf(const char16_t* dataType);

    StringBuffer _filePath;
    StringBuffer _pageFolder;
    bool _pageFolderKnown = false;
    Object* _root;
    const char16_t* _lastDataType = nullptr;
    DataKind _lastDataKind = DataKind::Other;
};

} // namespace Drawing
