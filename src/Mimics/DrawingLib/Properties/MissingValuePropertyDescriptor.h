#pragma once

#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <memory>

namespace Drawing {

class Object;
class MissingPDList;

// An attribute of a page file that the object's type does not know, kept as
// text so that it is written back unchanged. Owned by its object.
class MissingValuePropertyDescriptor : public ValuePropertyDescriptor {
public:
    MissingValuePropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd);
    explicit MissingValuePropertyDescriptor(const char16_t* name);

    const char16_t* GetDataTypeName() const override;
    const EnumNameValuePair* GetEnumNameValuePairs() const override;
    bool DiffersFromDefault(Object* object) const override;
    void ResetToDefault(Object* object) override;
    bool SetValueFromText(Object* object, const char16_t* begin, const char16_t* end) override;
    void GetValueAsText(Object* object, StringBuffer& text) const override;
    std::unique_ptr<ValuePropertyDescriptor> CreateExportedPD(const char16_t* name, Object* owner) const override;

    const StringBuffer& GetText() const noexcept { return _text; }

private:
    friend class Object;
    friend class MissingPDList;

    StringBuffer _nameCopy;
    StringBuffer _text;
    // The next kept attribute of the owning object.
    std::unique_ptr<MissingValuePropertyDescriptor> _nextKept;
};

} // namespace Drawing
