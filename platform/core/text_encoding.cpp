#include "platform/core/text_encoding.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace tarnel {
namespace {

// U+FFFD REPLACEMENT CHARACTER in each encoding; GB18030 reaches it with the
// four-byte sequence 84 31 A4 37.
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementGb18030 = "\x84\x31\xA4\x37";
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

class IconvHandle {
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
        // EILSEQ: skip one byte and mark the spot, so one bad byte costs one
        // character and never the rest of the note.
        if (!fromUtf8 && static_cast<unsigned char>(*in) == 0x80)
            out.append(kEuroUtf8); // code page 936's single-byte euro sign
        else
            out.append(replacement);
        ++in;
        --inLeft;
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

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t least = 0; // smallest code point allowed for this length (no overlong forms)
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (bytes.size() - i <= size_t(extra))
            return false; // sequence cut off at the end
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(bytes[i + size_t(k)]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += size_t(extra) + 1;
    }
    return true;
}

} // namespace tarnel
