/*
 * Turns a password into a run of decimal elements and back. Scramble writes one element per
 * character and then a closing one; Unscramble reads the elements, reverses the per-position key
 * and recomputes the closing element to accept or refuse the text. MakeCredentials puts Scramble's
 * output into the fixed-size record. Both directions share Key, Closing and the constants, so
 * changing one of these makes texts scrambled before the change unreadable.
 */
#include "connection/PasswordScrambler.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

constexpr char16_t kElementEnd = u'F';
constexpr uint32_t kKeyStart = 31;
constexpr uint32_t kKeyStep = 17;
constexpr uint32_t kValueOffset = 100;
constexpr uint32_t kCloseFactor = 7;
constexpr uint32_t kCloseOffset = 13;
constexpr uint32_t kCloseModulus = 1000;

uint32_t Key(std::size_t index) { return (kKeyStart + kKeyStep * static_cast<uint32_t>(index)) & 0xFFu; }

uint32_t Closing(std::u16string_view password)
{
    const uint32_t first = password.empty() ? 0u : password.front();
    return (first * kCloseFactor + kCloseOffset) % kCloseModulus;
}

void AppendElement(std::u16string& text, uint32_t value)
{
    const std::string digits = std::to_string(value);
    text.append(digits.begin(), digits.end());
    text.push_back(kElementEnd);
}

template <std::size_t Units>
void CopyCut(std::u16string_view text, char16_t (&field)[Units])
{
    const std::size_t length = std::min(text.size(), Units - 1);
    std::copy_n(text.begin(), length, field);
    std::fill(field + length, field + Units, char16_t{0});
}

} // namespace

// For "A" (65) the key is 31: 65 ^ 31 = 94, plus 100 gives 194, and the closing value is 65 * 7 +
// 13 = 468, so the text is 194F468F. An empty password gives 13F.
std::u16string PasswordScrambler::Scramble(std::u16string_view password)
{
    std::u16string text;
    for (std::size_t i = 0; i < password.size(); ++i)
        AppendElement(text, (static_cast<uint32_t>(password[i]) ^ Key(i)) + kValueOffset);
    AppendElement(text, Closing(password));
    return text;
}

std::optional<std::u16string> PasswordScrambler::Unscramble(std::u16string_view scrambled)
{
    std::vector<uint32_t> values;
    uint64_t value = 0;
    bool digits = false;
    for (const char16_t c : scrambled) {
        if (c >= u'0' && c <= u'9') {
            value = value * 10 + static_cast<uint32_t>(c - u'0');
            // Checked after every digit, so a long run of digits is refused before value can
            // overflow.
            if (value > 0xFFFFFFu)
                return std::nullopt;
            digits = true;
        } else if (c == kElementEnd && digits) {
            values.push_back(static_cast<uint32_t>(value));
            value = 0;
            digits = false;
        } else {
            return std::nullopt;
        }
    }
    // Digits left without their end mark mean that the text stops inside an element.
    if (digits || values.empty())
        return std::nullopt;
    std::u16string password;
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        // Without this test the unsigned subtraction below would wrap.
        if (values[i] < kValueOffset)
            return std::nullopt;
        const uint32_t unit = (values[i] - kValueOffset) ^ Key(i);
        if (unit > 0xFFFFu)
            return std::nullopt;
        password.push_back(static_cast<char16_t>(unit));
    }
    if (values.back() != Closing(password))
        return std::nullopt;
    return password;
}

std::optional<UserCredentials> PasswordScrambler::MakeCredentials(std::u16string_view userName,
                                                                  std::u16string_view password)
{
    UserCredentials credentials{};
    if (userName.size() > std::size(credentials.userName))
        return std::nullopt;
    std::copy(userName.begin(), userName.end(), credentials.userName);
    CopyCut(Scramble(password), credentials.password);
    return credentials;
}
