/*
 * Stores the UTF-16 message for GetMessage, while what() answers one fixed narrow text whatever
 * that message says.
 */
#include "Mimics/DrawingLib/ObjectModel/Exception.h"

#include <utility>

namespace Drawing {

Exception::Exception(const char16_t* message)
    : _message(message)
{}

Exception::Exception(StringBuffer message) noexcept
    : _message(std::move(message))
{}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return "Unknown exception"; }

} // namespace Drawing
