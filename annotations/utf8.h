// The program's one reading of UTF-8 (RFC 3629): every layer that steps
// through, checks or cuts UTF-8 text asks here. Header only and standard
// library only, so the plain platform layer can use it without linking the
// annotations.
//
// Well-formed means as in Unicode's table 3-7: no overlong forms, no
// surrogates (U+D800..U+DFFF), nothing beyond U+10FFFF, no sequence cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnel
{

// A character read from the start of some bytes: its length in bytes (0 when
// the bytes there start no well-formed sequence) and its code point.
struct Utf8Char {
    std::size_t length = 0;
    char32_t codePoint = 0;
};

[[nodiscard]] constexpr bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The character at the start of bytes.
[[nodiscard]] constexpr Utf8Char DecodeUtf8(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return {1, lead};
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t least = 0; // smallest code point of this length: shorter forms are overlong
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (bytes.size() <= extra)
        return {};
    for (std::size_t k = 1; k <= extra; ++k) {
        if (!IsUtf8Continuation(bytes[k]))
            return {};
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {};
    return {extra + 1, cp};
}

// Index of the first byte that starts no well-formed sequence, or npos.
[[nodiscard]] constexpr std::size_t FirstBadUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = DecodeUtf8(text.substr(i)).length;
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

[[nodiscard]] constexpr bool IsValidUtf8(std::string_view text)
{
    return FirstBadUtf8(text) == std::string_view::npos;
}

// Where the character holding byte `at` starts: `at` stepped back over
// continuation bytes (not before 0). An `at` at or past the end stays, so
// text.substr(0, Utf8CharStart(text, n)) cuts text to at most n bytes without
// splitting a character.
[[nodiscard]] constexpr std::size_t Utf8CharStart(std::string_view text, std::size_t at)
{
    while (at > 0 && at < text.size() && IsUtf8Continuation(text[at]))
        --at;
    return at;
}

[[nodiscard]] inline std::string EncodeUtf8(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

} // namespace tarnel
