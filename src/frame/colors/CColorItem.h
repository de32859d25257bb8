/*
 * Pairs a name with a colour as a plain value; schemes hold such items in vectors.
 */
#pragma once

#include <cstdint>
#include <string>

// One named colour (COLORREF 0x00BBGGRR, red in the low byte).
class CColorItem {
public:
    CColorItem() = default;
    CColorItem(std::u16string name, uint32_t color)
        : _name(std::move(name))
        , _color(color)
    {}
    virtual ~CColorItem() = default;
    // Declaring the copy operations and the destructor leaves out the implicit moves, so moving an
    // item copies its name.
    CColorItem(const CColorItem&) = default;
    CColorItem& operator=(const CColorItem&) = default;

    const std::u16string& GetName() const { return _name; }
    uint32_t GetColor() const { return _color; }
    void SetName(std::u16string name) { _name = std::move(name); }
    void SetColor(uint32_t color) { _color = color; }

private:
    std::u16string _name;
    uint32_t _color = 0;
};
