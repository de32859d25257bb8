/*
 * Holds one item pointer from the store for as long as the handle lives, and hands it back once. A
 * handle made while the store has no live items marks itself, and Color repeats the lookup when
 * there are some.
 */
#include "frame/colors/ColorItemHandle.h"

#include "frame/colors/CColorItem.h"
#include "frame/colors/CZentavialColorSchemes.h"

#include <mutex>
#include <utility>

ColorItemHandle::ColorItemHandle(std::u16string_view name)
    : _name(name)
{
    LookUp();
}

void ColorItemHandle::LookUp() const
{
    CZentavialColorSchemes& store = GetColorSchemes();
    // Held across both calls so that the item and the count describe the same state of the store.
    // A miss while other items are live leaves the mark off and is not retried.
    const std::lock_guard<std::recursive_mutex> lock(store.Lock());
    _item = store.GetColorItem(_name);
    _fallback = store.LiveItemCount() == 0;
}

ColorItemHandle::~ColorItemHandle() { Release(); }

ColorItemHandle::ColorItemHandle(ColorItemHandle&& other) noexcept
    : _name(std::move(other._name))
    , _item(std::exchange(other._item, nullptr))
    , _fallback(std::exchange(other._fallback, false))
{}

ColorItemHandle& ColorItemHandle::operator=(ColorItemHandle&& other) noexcept
{
    if (this != &other) {
        Release();
        _name = std::move(other._name);
        _item = std::exchange(other._item, nullptr);
        _fallback = std::exchange(other._fallback, false);
    }
    return *this;
}

void ColorItemHandle::Release()
{
    if (_item == nullptr)
        return;
    CZentavialColorSchemes& store = GetColorSchemes();
    const std::lock_guard<std::recursive_mutex> lock(store.Lock());
    store.ReleaseColorItem(_item);
    _item = nullptr;
}

uint32_t ColorItemHandle::Color() const
{
    if (_fallback && GetColorSchemes().LiveItemCount() > 0)
        LookUp();
    return _item != nullptr ? _item->GetColor() : 0;
}

QColor ColorItemHandle::ToQColor(uint32_t colorRef)
{
    return QColor(static_cast<int>(colorRef & 0xFFu), static_cast<int>((colorRef >> 8) & 0xFFu),
                  static_cast<int>((colorRef >> 16) & 0xFFu));
}
