// Conversion between the program's UTF-8 texts and the GB18030 bytes in which
// notes are stored. GB18030 is a superset of GBK (code page 936): every GBK
// character has the same bytes, and its four-byte sequences reach every other
// Unicode code point, so a note written here opens in the Windows program and
// any character typed here (emoji included) comes back unchanged.
#pragma once

#include "annotations/utf8.h" // IsValidUtf8 and the other readings of UTF-8

#include <string>
#include <string_view>

namespace tarnel
{

// UTF-8 -> GB18030. Never fails: a byte that does not start a valid UTF-8
// sequence is encoded as U+FFFD so the rest of the text is kept.
[[nodiscard]] std::string Utf8ToGb18030(std::string_view utf8);

// GB18030 (or GBK) -> UTF-8. Never fails: bytes that form no GB18030 character
// (a hand-edited stored value, a truncated tail) become U+FFFD. The lone byte
// 0x80, which code page 936 uses for the euro sign, is read as U+20AC.
[[nodiscard]] std::string Gb18030ToUtf8(std::string_view gb18030);

} // namespace tarnel
