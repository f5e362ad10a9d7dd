// Private to the engine: the sun's apparent geocentric ecliptic longitude and
// the moment it reaches a given value, in Terrestrial Time.
#pragma once

namespace tarnel::detail
{

// The sun's apparent geocentric longitude, in radians 0..2pi, on the true
// equinox and ecliptic of date, at tt days (TT) after J2000.0.
double ApparentSunLongitude(double tt);

// The instant, in TT days after J2000.0, at which the apparent longitude
// reaches longitude (radians), starting from a guess within about an hour of
// it.
double SunReachesLongitude(double longitude, double guessTt);

} // namespace tarnel::detail
