// Private to the engine: ΔT = TT - UT, the difference between the uniform
// time of the ephemerides and the time the Earth's rotation keeps.
#pragma once

namespace tarnel::detail
{

// The measured values are tabulated at 1 January of these years.
inline constexpr int kDeltaTFirstYear = 1900;
inline constexpr int kDeltaTLastYear = 2025;

// ΔT in seconds at a decimal year (2000.5 = 1 July 2000, near enough: the
// value changes by about a second a year). Between the table's years the
// measured values are interpolated linearly; after the last one the long-term
// expression continues them (LongTermDeltaT); before the first the first
// value holds, which no caller needs.
double DeltaT(double decimalYear);

// The long-term expression alone: the Morrison-Stephenson parabola
// -20 + 32 u^2, u = (year - 1820) / 100, less a linear term that meets the
// last measured value and vanishes in 2150.
double LongTermDeltaT(double decimalYear);

} // namespace tarnel::detail
