#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"

namespace Drawing {

// Writes a page as XmlProjectReader reads it back: path values below or
// beside the page's folder are written relative to it again, so a page
// keeps working when its folder moves; other paths stay absolute.
class XmlProjectWriter : public XmlObjectWriter {
public:
    XmlProjectWriter(ICharWriteStream* target, StringBuffer filePath);

protected:
    void GetValueCollectionEntryText(Object* object, ValueCollectionPropertyDescriptor* pd, uint32_t index,
                                     StringBuffer& text) override;
    void GetValueText(Object* object, ValuePropertyDescriptor* pd, StringBuffer& text) override;
    bool KeepsValueText(ValuePropertyDescriptor* pd) override;
    bool KeepsEntryText(ValueCollectionPropertyDescriptor* pd) override;

private:
    void MakeRelative(StringBuffer& text) const;

    StringBuffer _pageFolder;
};

} // namespace Drawing
