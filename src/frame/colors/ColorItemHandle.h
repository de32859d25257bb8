#pragma once

#include <QColor>

#include <cstdint>
#include <string>
#include <string_view>

class CColorItem;

// One named colour item of the current colour scheme, taken from the store
// when made and handed back when it goes.
class ColorItemHandle {
public:
    ColorItemHandle() = default;
    explicit ColorItemHandle(std::u16string_view name);
    ~ColorItemHandle();
    ColorItemHandle(const ColorItemHandle&) = delete;
    ColorItemHandle& operator=(const ColorItemHandle&) = delete;
    ColorItemHandle(ColorItemHandle&& other) noexcept;
    ColorItemHandle& operator=(ColorItemHandle&& other) noexcept;

    // COLORREF (0x00BBGGRR); black without an item.
    uint32_t Color() const;
    QColor ToQColor() const { return ToQColor(Color()); }
    static QColor ToQColor(uint32_t colorRef);

private:
    void Release();
    void LookUp() const;

    std::u16string _name;
    // A name the store did not know yet gets the store's fallback item; it
    // is looked up once more when the store has its items (the main window
    // is made before start-up loads the colour schemes).
    mutable CColorItem* _item = nullptr;
    mutable bool _fallback = false;
};
