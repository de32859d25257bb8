#include "Mimics/DrawingLib/Xml/XmlProjectWriter.h"

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/PathUtilities.h"
#include "Mimics/DrawingLib/Text/RelativePath.h"

#include <string_view>
#include <utility>

namespace Drawing {

namespace {

bool IsPathType(const char16_t* typeName)
{
    return typeName != nullptr && std::u16string_view(typeName) == PathPDTraits::GetDataTypeName();
}

} // namespace

XmlProjectWriter::XmlProjectWriter(ICharWriteStream* target, StringBuffer filePath)
    : XmlObjectWriter(target), _pageFolder(std::move(filePath))
{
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

bool XmlProjectWriter::KeepsValueText(ValuePropertyDescriptor* pd)
{
    return !IsPathType(pd->GetDataTypeName());
}

void XmlProjectWriter::MakeRelative(StringBuffer& text) const
{
    if (_pageFolder.IsEmpty() || text.IsEmpty())
        return;
    StringBuffer relative;
    if (PathMakeRelative(_pageFolder.View(), text.View(), relative))
        text = std::move(relative);
}

} // namespace Drawing
