#include "platform/core/text_encoding.h"

#include "annotations/utf8.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace tarnel
{
namespace
{

// U+FFFD REPLACEMENT CHARACTER in each encoding; GB18030 reaches it with the
// four-byte sequence 84 31 A4 37.
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementGb18030 = "\x84\x31\xA4\x37";
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

// Private-use code points that code page 936 and GB18030-2000 gave two-byte
// codes to, standing in for characters Unicode lacked then. Later GB18030
// mappings (glibc's among them) give those two-byte codes to the standard
// characters (A6D9 -> U+FE10, FE59 -> U+9FB4, ...) and leave the private-use
// code points without a code, so iconv refuses them. Eighteen of them take
// the four-byte code their standard counterpart used to have, as GB18030-2022
// assigns; that code is free in glibc's table, so they round-trip. The other
// six stood for Extension B ideographs whose four-byte codes are still in use:
// they keep their old two-byte codes (which the Windows program reads as the
// same private-use characters) and come back as the ideograph itself.
struct PrivateUseCode {
    char32_t codePoint;
    std::string_view gb18030;
};
constexpr PrivateUseCode kPrivateUseCodes[] = {
    {0xE78D, "\x84\x31\x82\x36"}, {0xE78E, "\x84\x31\x82\x38"}, {0xE78F, "\x84\x31\x82\x37"},
    {0xE790, "\x84\x31\x82\x39"}, {0xE791, "\x84\x31\x83\x30"}, {0xE792, "\x84\x31\x83\x31"},
    {0xE793, "\x84\x31\x83\x32"}, {0xE794, "\x84\x31\x83\x33"}, {0xE795, "\x84\x31\x83\x34"},
    {0xE796, "\x84\x31\x83\x35"}, {0xE81E, "\x82\x35\x90\x37"}, {0xE826, "\x82\x35\x90\x38"},
    {0xE82B, "\x82\x35\x90\x39"}, {0xE82C, "\x82\x35\x91\x30"}, {0xE832, "\x82\x35\x91\x31"},
    {0xE843, "\x82\x35\x91\x32"}, {0xE854, "\x82\x35\x91\x33"}, {0xE864, "\x82\x35\x91\x34"},
    {0xE816, "\xFE\x51"},         {0xE817, "\xFE\x52"},         {0xE818, "\xFE\x53"},
    {0xE831, "\xFE\x6C"},         {0xE83B, "\xFE\x76"},         {0xE855, "\xFE\x91"},
};

// Bytes a GB18030 decoder should treat as one unit when it cannot map them:
// a four-byte code (81-FE 30-39 81-FE 30-39), a two-byte code (81-FE
// 40-7E/80-FE), else one byte.
size_t Gb18030UnitLength(std::string_view bytes)
{
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto lead = [](unsigned char c) { return c >= 0x81 && c <= 0xFE; };
    const auto digit = [](unsigned char c) { return c >= 0x30 && c <= 0x39; };
    if (bytes.size() >= 4 && lead(at(0)) && digit(at(1)) && lead(at(2)) && digit(at(3)))
        return 4;
    if (bytes.size() >= 2 && lead(at(0)) && at(1) >= 0x40 && at(1) <= 0xFE && at(1) != 0x7F)
        return 2;
    return 1;
}

class IconvHandle
{
  public:
    IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        // glibc always carries these two converters; their absence means a
        // broken installation, which no caller could work around.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~IconvHandle() { iconv_close(cd_); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

enum class Source { Utf8, Gb18030 };

std::string Convert(std::string_view input, Source source)
{
    const bool fromUtf8 = source == Source::Utf8;
    IconvHandle cd(fromUtf8 ? "GB18030" : "UTF-8", fromUtf8 ? "UTF-8" : "GB18030");
    const std::string_view replacement = fromUtf8 ? kReplacementGb18030 : kReplacementUtf8;

    std::string out;
    out.reserve(input.size() * 2 + 8);
    char buffer[4096];
    // iconv takes a non-const input pointer for historical reasons; it never writes through it.
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, size_t(outPtr - buffer));
        if (rc != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue; // buffer full: flush and go on
        if (errno == EINVAL) {
            // A sequence cut off at the end of the input.
            out.append(replacement);
            break;
        }
        // EILSEQ: a character iconv cannot convert. Give the private-use
        // characters their codes; otherwise mark the spot and go on, so one
        // bad character never costs the rest of the note.
        const std::string_view rest(in, inLeft);
        size_t skip = 1;
        if (fromUtf8) {
            const Utf8Char ch = DecodeUtf8(rest);
            std::string_view code = replacement;
            if (ch.length > 0) {
                skip = ch.length;
                for (const PrivateUseCode& p : kPrivateUseCodes)
                    if (p.codePoint == ch.codePoint)
                        code = p.gb18030;
            }
            out.append(code);
        } else if (static_cast<unsigned char>(rest[0]) == 0x80) {
            out.append(kEuroUtf8); // code page 936's single-byte euro sign
        } else {
            skip = Gb18030UnitLength(rest);
            std::string decoded(replacement);
            for (const PrivateUseCode& p : kPrivateUseCodes)
                if (rest.substr(0, skip) == p.gb18030)
                    decoded = EncodeUtf8(p.codePoint);
            out.append(decoded);
        }
        in += skip;
        inLeft -= skip;
    }
    return out;
}

} // namespace

std::string Utf8ToGb18030(std::string_view utf8)
{
    return Convert(utf8, Source::Utf8);
}

std::string Gb18030ToUtf8(std::string_view gb18030)
{
    return Convert(gb18030, Source::Gb18030);
}

} // namespace tarnel
