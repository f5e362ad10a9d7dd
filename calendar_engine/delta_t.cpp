// ΔT = TT - UT: how far the Earth's rotation has fallen behind uniform time.
//
// Measured values, at 1 January of each year 1900-2025, in seconds. Source:
// the yearly table of ΔT in The Astronomical Almanac (section K); its values
// from 1962 on are the IERS's, TT - UT1 = 32.184 s + (TAI - UTC) - (UT1 - UTC)
// from the IERS Earth-orientation bulletins, and before that the reductions of
// lunar occultations. Given to a hundredth of a second, they are good to
// about a tenth (more uncertain in the first decades of the century), and a
// tenth of a second in ΔT moves a solar term by a tenth of a second.
//
// Later years take the long-term expression of Morrison and Stephenson,
// "Historical values of the Earth's clock error ΔT and the calculation of
// eclipses", J. Hist. Astron. 35 (2004) 327: the parabola -20 + 32 u^2 seconds,
// u = (year - 1820) / 100, the long-term slowing of the Earth's rotation fitted
// to the historical eclipse and occultation records. It stands 45 s above the
// measured value of 2025; as Espenak and Meeus do for their 2050-2150 branch
// (Five Millennium Canon of Solar Eclipses, NASA TP-2006-214141), a linear
// term removes the step at the join and vanishes in 2150. The parabola
// describes the mean trend only: the decade fluctuations of the day's length,
// a few milliseconds, are not predictable and add up to about a minute over
// the 75 years to 2100, which is the uncertainty of the late century's term
// moments.
#include "calendar_engine/delta_t_p.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace tarnel::detail
{
namespace
{

// clang-format off
constexpr std::array<double, kDeltaTLastYear - kDeltaTFirstYear + 1> kMeasured = {
    -2.70, -1.48,  0.08,  1.26,  2.59,  3.92,  5.20,  6.29,  7.68,  9.13, // 1900
    10.38, 11.64, 13.23, 14.69, 16.00, 17.19, 18.19, 19.13, 20.14, 20.86, // 1910
    21.41, 22.06, 22.51, 23.01, 23.46, 23.63, 23.95, 24.39, 24.34, 24.10, // 1920
    24.02, 23.98, 23.89, 23.93, 23.88, 23.91, 23.76, 23.91, 23.96, 24.04, // 1930
    24.35, 24.82, 25.30, 25.64, 26.10, 26.54, 27.27, 27.65, 28.13, 28.39, // 1940
    28.93, 29.42, 29.66, 30.29, 30.96, 31.09, 31.59, 32.06, 31.82, 32.69, // 1950
    33.05, 33.26, 33.65, 33.90, 34.43, 35.10, 35.95, 36.81, 37.74, 38.76, // 1960
    39.91, 41.16, 42.23, 43.37, 44.49, 45.48, 46.46, 47.52, 48.53, 49.59, // 1970
    50.54, 51.38, 52.17, 52.96, 53.79, 54.34, 54.87, 55.32, 55.82, 56.30, // 1980
    56.86, 57.57, 58.31, 59.12, 59.99, 60.79, 61.63, 62.30, 62.97, 63.47, // 1990
    63.83, 64.09, 64.30, 64.47, 64.57, 64.69, 64.85, 65.15, 65.46, 65.78, // 2000
    66.07, 66.32, 66.60, 66.91, 67.28, 67.64, 68.10, 68.59, 68.97, 69.22, // 2010
    69.36, 69.36, 69.29, 69.20, 69.18, 69.14,                             // 2020
};
// clang-format on

constexpr double kJoinEndYear = 2150; // where the linear join has faded out

double Parabola(double decimalYear)
{
    const double u = (decimalYear - 1820) / 100;
    return -20 + 32 * u * u;
}

} // namespace

double LongTermDeltaT(double decimalYear)
{
    const double step = Parabola(kDeltaTLastYear) - kMeasured.back();
    return Parabola(decimalYear) -
           step * (kJoinEndYear - decimalYear) / (kJoinEndYear - kDeltaTLastYear);
}

double DeltaT(double decimalYear)
{
    if (decimalYear >= kDeltaTLastYear)
        return LongTermDeltaT(decimalYear);
    if (!(decimalYear > kDeltaTFirstYear))
        return kMeasured.front();
    const double whole = std::floor(decimalYear);
    const auto i = static_cast<std::size_t>(whole) - kDeltaTFirstYear;
    return kMeasured[i] + (kMeasured[i + 1] - kMeasured[i]) * (decimalYear - whole);
}

} // namespace tarnel::detail
