// HexDecode and UnscrambleValue take whatever a hand-edited INI file holds.
// Beyond not crashing, the stored form must round-trip: every text without a
// zero byte comes back from its scrambled digits, and digits come back from
// their bytes.
#include "app/notes/stored_values.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::uint16_t key = tarnel::kScrambleKey;
    if (size >= 2)
        key = static_cast<std::uint16_t>(data[0] | (data[1] << 8));

    const std::string bytes = tarnel::HexDecode(input);
    if (bytes.size() != size / 2)
        std::abort();
    const std::string text = tarnel::UnscrambleValue(input, key);
    if (text.size() != size / 2)
        std::abort();

    if (tarnel::HexDecode(tarnel::HexEncode(input)) != input)
        std::abort();
    if (input.find('\0') == std::string_view::npos &&
        tarnel::UnscrambleValue(tarnel::ScrambleValue(input, key), key) != input)
        std::abort();
    return 0;
}
