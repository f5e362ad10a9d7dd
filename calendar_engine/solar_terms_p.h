// Private to the engine: solar-term moments for any 64-bit year.
#pragma once

#include <cstdint>

namespace tarnel::detail {

// Days after 0 January of the civil year (see GetSolarTermMoment).
long double TermMoment(std::int64_t year, std::int64_t n);
// The same value, remembered per thread for a few recent years.
long double CachedTermMoment(std::int64_t year, int n);

} // namespace tarnel::detail
