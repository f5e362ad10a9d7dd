// ParseAnniversaries takes whatever a hand-edited anniversaries.csv holds.
// Beyond not crashing: a text it accepts writes back to a text that parses to
// the same list, and every anniversary it accepts has a valid occurrence in
// a year of the calendar or none at all.
#include "annotations/anniversaries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const tarnel::AnniversaryParse parse = tarnel::ParseAnniversaries(input);
    if (!parse.ok()) {
        if (!parse.anniversaries.empty() || parse.fault->Message().empty())
            std::abort();
        return 0;
    }
    const tarnel::AnniversaryParse again =
        tarnel::ParseAnniversaries(tarnel::FormatAnniversaries(parse.anniversaries));
    if (!again.ok() || again.anniversaries != parse.anniversaries)
        std::abort();
    for (const tarnel::Anniversary& a : parse.anniversaries) {
        for (const int year : {1901, 2033, 2100}) {
            const auto date = tarnel::OccurrenceInYear(a, year);
            if (date && !tarnel::IsValidCivilDate(date->year, date->month, date->day))
                std::abort();
        }
        (void)tarnel::OccurrenceTitle(a, 60);
    }
    return 0;
}
