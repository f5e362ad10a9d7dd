// The private-profile reader takes files from disk and from the web site
// (SetConfig.ini). Input layout: one byte choosing the section name length,
// one the key name length, then the section name, the key name and the file
// text. Beyond not crashing: a value stored in any text reads back, and a
// file's bytes survive decoding and encoding unchanged (UTF-16 ones included).
#include "platform/core/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t section_length = std::min<std::size_t>(data[0] % 16, rest.size());
    const std::string_view section = rest.substr(0, section_length);
    rest.remove_prefix(section_length);
    const std::size_t key_length = std::min<std::size_t>(data[1] % 16, rest.size());
    const std::string_view key = rest.substr(0, key_length);
    const std::string_view text = rest.substr(key_length);

    (void)tarnel::ini_text::Lookup(text, section, key);
    (void)tarnel::ini_text::Section(text, section);

    const tarnel::ini_text::FileText file = tarnel::ini_text::DecodeFile(text);
    if (tarnel::ini_text::EncodeFile(file, file.text) != std::string(text))
        std::abort();

    // A plain value (no blanks or quotes at its ends) reads back as stored.
    const std::string_view value = "0123ABCDEF";
    if (tarnel::ini_text::CanStore(section, key, value)) {
        const std::string stored = tarnel::ini_text::Store(text, section, key, value);
        const auto read = tarnel::ini_text::Lookup(stored, section, key);
        if (!read || *read != value)
            std::abort();
        // The same through a file's encoding: what is written reads back.
        const std::string storedText = tarnel::ini_text::Store(file.text, section, key, value);
        const auto encoded = tarnel::ini_text::EncodeFile(file, storedText);
        // Only names that are text can go into a UTF-16 file (each on its
        // own: the file holds them apart).
        const bool names_are_text = tarnel::ini_text::EncodeFile(file, section).has_value() &&
                                    tarnel::ini_text::EncodeFile(file, key).has_value();
        if (!encoded && names_are_text)
            std::abort();
        if (!encoded)
            return 0;
        const auto reread =
            tarnel::ini_text::Lookup(tarnel::ini_text::DecodeFile(*encoded).text, section, key);
        if (!reread || *reread != value)
            std::abort();
    }
    return 0;
}
