// UTF-8 <-> GB18030: the bytes the Windows program stores, every Unicode
// character surviving the trip, and damaged input costing one character only.
#include "platform/core/text_encoding.h"

#include <gtest/gtest.h>

namespace tarnel
{
namespace
{

struct EncodingCase {
    const char* note;
    std::string utf8;
    std::string gb18030;
};

TEST(TextEncoding, KnownCharactersGetTheirGbBytes)
{
    // Two-byte rows are those of code page 936; the four-byte forms are
    // GB18030's linear mapping of the code points outside it.
    const EncodingCase cases[] = {
        {"ASCII unchanged", "abc\r\n", "abc\r\n"},
        {"记事 (code page 936)", "记事", "\xBC\xC7\xCA\xC2"},
        {"今天", "今天", "\xBD\xF1\xCC\xEC"},
        {"euro sign", "€", "\xA2\xE3"},
        {"U+00B7 middle dot (code page 936)", "\xC2\xB7", "\xA1\xA4"},
        {"U+0080, the first four-byte code", "\xC2\x80", "\x81\x30\x81\x30"},
        {"U+1F600 emoji", "\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"},
        {"U+FE10 vertical comma, once private use", "\xEF\xB8\x90", "\xA6\xD9"},
        {"U+E78D private use takes its four-byte code", "\xEE\x9E\x8D", "\x84\x31\x82\x36"},
        {"U+E864 private use takes its four-byte code", "\xEE\xA1\xA4", "\x82\x35\x91\x34"},
        {"U+10FFFF last code point", "\xF4\x8F\xBF\xBF", "\xE3\x32\x9A\x35"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(Utf8ToGb18030(c.utf8), c.gb18030);
        EXPECT_EQ(Gb18030ToUtf8(c.gb18030), c.utf8);
    }
}

TEST(TextEncoding, EveryUnicodeCharacterRoundTrips)
{
    std::string all;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue; // surrogates are not characters
        // Six private-use stand-ins for Extension B ideographs share their
        // code with the ideograph (see the next test).
        if (cp == 0xE816 || cp == 0xE817 || cp == 0xE818 || cp == 0xE831 || cp == 0xE83B ||
            cp == 0xE855)
            continue;
        if (cp < 0x80) {
            all += char(cp);
        } else if (cp < 0x800) {
            all += char(0xC0 | (cp >> 6));
            all += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            all += char(0xE0 | (cp >> 12));
            all += char(0x80 | ((cp >> 6) & 0x3F));
            all += char(0x80 | (cp & 0x3F));
        } else {
            all += char(0xF0 | (cp >> 18));
            all += char(0x80 | ((cp >> 12) & 0x3F));
            all += char(0x80 | ((cp >> 6) & 0x3F));
            all += char(0x80 | (cp & 0x3F));
        }
    }
    ASSERT_TRUE(IsValidUtf8(all));
    const std::string gb = Utf8ToGb18030(all);
    EXPECT_EQ(gb.find('\0'), std::string::npos) << "a zero byte cannot be stored";
    EXPECT_TRUE(Gb18030ToUtf8(gb) == all) << "some character did not survive";
}

TEST(TextEncoding, PrivateUseStandInsForExtensionBKeepTheirOldCode)
{
    // U+E816 was the stand-in for U+20087 at FE51; it is written there and
    // reads back as the ideograph it stood for.
    EXPECT_EQ(Utf8ToGb18030("\xEE\xA0\x96"), "\xFE\x51");
    EXPECT_EQ(Gb18030ToUtf8("\xFE\x51"), "\xF0\xA0\x82\x87");
}

TEST(TextEncoding, DamagedInputCostsOneCharacterNotTheText)
{
    const std::string replacementUtf8 = "\xEF\xBF\xBD";
    const std::string replacementGb = "\x84\x31\xA4\x37";
    // Invalid UTF-8: a stray continuation byte, a surrogate, a cut-off tail.
    EXPECT_EQ(Utf8ToGb18030("a\xFF"
                            "b"),
              "a" + replacementGb + "b");
    EXPECT_EQ(Utf8ToGb18030("x\xE8\xAE"), "x" + replacementGb);
    // Bytes that form no GB18030 character (a hand-edited stored value).
    EXPECT_EQ(Gb18030ToUtf8("a\xFF"
                            "b"),
              "a" + replacementUtf8 + "b");
    EXPECT_EQ(Gb18030ToUtf8("\xBC\xC7\xCA"), "记" + replacementUtf8);
    EXPECT_EQ(Gb18030ToUtf8("a\x84\x31\xA5\x30"
                            "b"),
              "a" + replacementUtf8 + "b")
        << "an unassigned four-byte code is one character";
    // Code page 936 writes the euro sign as the single byte 0x80.
    EXPECT_EQ(Gb18030ToUtf8("5\x80"), "5€");
}

TEST(TextEncoding, Utf8ValidityCheck)
{
    const struct {
        const char* note;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"mixed scripts", "a记😀", true},
        {"lone continuation byte", "\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate half", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut-off sequence", "\xE8\xAE", false},
        {"latin-1 byte", "caf\xE9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    }
}

} // namespace
} // namespace tarnel
