/*
 * Lets the base writer produce each value's text, then rewrites path-typed values and collection
 * entries relative to the page's folder. The folder is cut from the file path once, at
 * construction. The two Keeps overrides answer false for exactly the types whose text is rewritten
 * here.
 */
#include "Mimics/DrawingLib/Xml/XmlProjectWriter.h"

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/PathUtilities.h"
#include "Mimics/DrawingLib/Text/RelativePath.h"

#include <string_view>
#include <typeinfo>
#include <utility>

namespace Drawing {

namespace {

// Asked for nearly every value written: stops at the first differing unit
// instead of measuring the name first.
bool IsPathType(const char16_t* typeName)
{
    if (typeName == nullptr)
        return false;
    // When one name is a prefix of the other, its terminator differs from the other's next unit,
    // so the loop ends before reading past either.
    for (const char16_t* path = PathPDTraits::GetDataTypeName(); *typeName == *path; ++typeName, ++path) {
        if (*path == 0)
            return true;
    }
    return false;
}

} // namespace

XmlProjectWriter::XmlProjectWriter(ICharWriteStream* target, StringBuffer filePath)
    : XmlObjectWriter(target, typeid(XmlProjectWriter))
    , _pageFolder(std::move(filePath))
{
    // Without a folder, MakeRelative leaves every path as the base writer gave it.
    if (!PathRemoveFileSpec(_pageFolder))
        _pageFolder.Clear();
}

void XmlProjectWriter::GetValueCollectionEntryText(Object* object, ValueCollectionPropertyDescriptor* pd,
                                                   uint32_t index, StringBuffer& text)
{
    XmlObjectWriter::GetValueCollectionEntryText(object, pd, index, text);
    if (IsPathType(pd->GetItemDataTypeName()))
        MakeRelative(text);
}

void XmlProjectWriter::GetValueText(Object* object, ValuePropertyDescriptor* pd, StringBuffer& text)
{
    XmlObjectWriter::GetValueText(object, pd, text);
    if (IsPathType(pd->GetDataTypeName()))
        MakeRelative(text);
}

// A null type name counts as no path, so this answers true for it.
bool XmlProjectWriter::KeepsValueText(ValuePropertyDescriptor* pd) { return !IsPathType(pd->GetDataTypeName()); }

bool XmlProjectWriter::KeepsEntryText(ValueCollectionPropertyDescriptor* pd)
{
    return !IsPathType(pd->GetItemDataTypeName());
}

void XmlProjectWriter::MakeRelative(StringBuffer& text) const
{
    if (_pageFolder.IsEmpty() || text.IsEmpty())
        return;
    StringBuffer relative;
    // The result needs its own buffer because text is still being read through its view; on false,
    // text stays unchanged.
    if (PathMakeRelative(_pageFolder.View(), text.View(), relative))
        text = std::move(relative);
}

} // namespace Drawing
