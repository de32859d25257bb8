/*
 * Keeps a name and a text in the descriptor itself, so the object passed to the text methods is
 * ignored. What SetValueFromText stores, GetValueAsText hands back unparsed.
 */
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"

#include "platform/FatalErrorReporter.h"

namespace Drawing {

MissingValuePropertyDescriptor::MissingValuePropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
    : ValuePropertyDescriptor(PropertyInfo{}, false)
    , _nameCopy(nameBegin, nameEnd)
{
    // The base is constructed before _nameCopy exists, so it starts with an empty PropertyInfo and
    // gets its name here, from the descriptor's own copy.
    SetName(_nameCopy.c_str());
}

MissingValuePropertyDescriptor::MissingValuePropertyDescriptor(const char16_t* name)
    : ValuePropertyDescriptor(PropertyInfo{}, false)
    , _nameCopy(name)
{
    SetName(_nameCopy.c_str());
}

const char16_t* MissingValuePropertyDescriptor::GetDataTypeName() const { return u"Missing"; }

const EnumNameValuePair* MissingValuePropertyDescriptor::GetEnumNameValuePairs() const { return nullptr; }

bool MissingValuePropertyDescriptor::DiffersFromDefault(Object*) const
{
    DRAWING_ASSERT_TEXT("false");
    return true;
}

void MissingValuePropertyDescriptor::ResetToDefault(Object*) { DRAWING_ASSERT_TEXT("false"); }

bool MissingValuePropertyDescriptor::SetValueFromText(Object*, const char16_t* begin, const char16_t* end)
{
    // Any text is accepted, since there is no known type to check it against; it replaces the
    // earlier text.
    _text.Assign(begin, end);
    return true;
}

void MissingValuePropertyDescriptor::GetValueAsText(Object*, StringBuffer& text) const { text = _text; }

std::unique_ptr<ValuePropertyDescriptor> MissingValuePropertyDescriptor::CreateExportedPD(const char16_t*,
                                                                                          Object*) const
{
    DRAWING_ASSERT_TEXT("false");
    return nullptr;
}

} // namespace Drawing
