#include "Mimics/DrawingLib/Xml/XmlWriter.h"

#include "Mimics/DrawingLib/Text/ICharWriteStream.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

void XmlWriter::WriteXmlDeclaration()
{
    DRAWING_ASSERT(_state == State::WritingXmlDeclaration);
    DRAWING_ASSERT(_indent == 0);
    WriteRaw(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
    _state = State::WritingElement;
}

void XmlWriter::BeginElement(std::u16string_view xmlElementName)
{
    DRAWING_ASSERT(_state == State::WritingElement);
    DRAWING_ASSERT(IsValidXmlName(xmlElementName));
    WriteIndent();
    _target->Write(u'<');
    WriteRaw(xmlElementName);
    _state = State::WritingAttributes;
}

void XmlWriter::WriteAttribute(std::u16string_view attributeName, std::u16string_view value)
{
    DRAWING_ASSERT(_state == State::WritingAttributes);
    DRAWING_ASSERT(IsValidXmlName(attributeName));
    _target->Write(u' ');
    WriteRaw(attributeName);
    WriteRaw(u"=\"");
    WriteEscaped(value, kAttributeEscapes);
    _target->Write(u'"');
}

void XmlWriter::CloseStartTag()
{
    DRAWING_ASSERT(_state == State::WritingAttributes);
    WriteRaw(u">\r\n");
    ++_indent;
    _state = State::WritingElement;
}

void XmlWriter::EndElement(std::u16string_view name)
{
    if (_state == State::WritingAttributes) {
        WriteRaw(u"/>\r\n");
        _state = State::WritingElement;
        return;
    }
    DRAWING_ASSERT(_state == State::WritingElement);
    DRAWING_ASSERT(_indent > 0);
    if (_indent > 0)
        --_indent;
    WriteIndent();
    WriteRaw(u"</");
    WriteRaw(name);
    WriteRaw(u">\r\n");
}

void XmlWriter::Flush()
{
    _target->Flush();
}

void XmlWriter::WriteEscaped(std::u16string_view text, std::u16string_view escapes)
{
    for (char16_t unit : text) {
        if (escapes.find(unit) == std::u16string_view::npos) {
            _target->Write(unit);
            continue;
        }
        switch (unit) {
        case u'"':
            WriteRaw(u"&quot;");
            break;
        case u'&':
            WriteRaw(u"&amp;");
            break;
        case u'\'':
            WriteRaw(u"&apos;");
            break;
        case u'<':
            WriteRaw(u"&lt;");
            break;
        case u'>':
            WriteRaw(u"&gt;");
            break;
        default:
            DRAWING_ASSERT_TEXT("false");
            break;
        }
    }
}

void XmlWriter::WriteRaw(std::u16string_view text)
{
    for (char16_t unit : text)
        _target->Write(unit);
}

void XmlWriter::WriteIndent()
{
    for (int32_t i = 0; i < _indent; ++i)
        _target->Write(u'\t');
}

} // namespace Drawing
