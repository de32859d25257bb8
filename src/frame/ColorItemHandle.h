#pragma once

#include <QColor>

#include <cstdint>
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
    static uint32_t ToColorRef(const QColor& color);

private:
    void Release();

    CColorItem* _item = nullptr;
};
