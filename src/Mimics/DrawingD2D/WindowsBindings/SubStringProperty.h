#pragma once

#include "Mimics/DrawingLib/Properties/DynamicValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {
class Object;
} // namespace Drawing

namespace Drawing::Windows {

// One entry of a string collection: the descriptor "SubString<number>" of
// its owner, which also holds the text. Always written, it has no default.
class SubStringProperty : public DynamicValuePropertyDescriptor<StringPDTraits> {
public:
    explicit SubStringProperty(int32_t number);

    // The owner is the collection object that holds this entry.
    StringBuffer GetValue(Object* object) const override;
    void SetValue(Object* object, const StringBuffer& value) override;

    const StringBuffer& GetText() const noexcept { return _text; }
    // No notification; the owner raises them.
    void StoreText(const StringBuffer& text) { _text = text; }

private:
    StringBuffer _text;
};

} // namespace Drawing::Windows
