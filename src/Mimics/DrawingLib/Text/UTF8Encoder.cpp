#include "Mimics/DrawingLib/Text/UTF8Encoder.h"

#include "Mimics/DrawingLib/Text/IByteWriteStream.h"
#include "platform/FatalErrorReporter.h"

#include <utility>

namespace Drawing {

namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void UTF8Encoder::AddRef()
{
    DRAWING_ASSERT(_refCount > 0);
    ++_refCount;
}

void UTF8Encoder::Release()
{
    DRAWING_ASSERT(_refCount > 0);
    if (--_refCount == 0)
        delete this;
}

void UTF8Encoder::Flush()
{
    if (_pendingHighSurrogate != 0)
        WriteSingle(std::exchange(_pendingHighSurrogate, char16_t(0)));
    _target->Flush();
}

void UTF8Encoder::Write(char16_t unit)
{
    if (_pendingHighSurrogate != 0) {
        const char16_t high = std::exchange(_pendingHighSurrogate, char16_t(0));
        if (IsLowSurrogate(unit)) {
            const uint32_t codePoint = 0x10000u + ((static_cast<uint32_t>(high) - 0xD800u) << 10) +
                                       (static_cast<uint32_t>(unit) - 0xDC00u);
            const uint8_t bytes[4] = {
                static_cast<uint8_t>(0xF0 | (codePoint >> 18)),
                static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F)),
                static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)),
                static_cast<uint8_t>(0x80 | (codePoint & 0x3F)),
            };
            _target->Write(bytes, 4);
            return;
        }
        WriteSingle(high);
    }
    if (IsHighSurrogate(unit)) {
        _pendingHighSurrogate = unit;
        return;
    }
    WriteSingle(unit);
}

void UTF8Encoder::WriteSingle(char16_t unit)
{
    if (unit < 0x80) {
        const uint8_t byte = static_cast<uint8_t>(unit);
        _target->Write(&byte, 1);
    } else if (unit < 0x800) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(0xC0 | (unit >> 6)), static_cast<uint8_t>(0x80 | (unit & 0x3F))};
        _target->Write(bytes, 2);
    } else {
        const uint8_t bytes[3] = {
            static_cast<uint8_t>(0xE0 | ((unit >> 12) & 0x0F)),
            static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F)),
            static_cast<uint8_t>(0x80 | (unit & 0x3F)),
        };
        _target->Write(bytes, 3);
    }
}

} // namespace Drawing
