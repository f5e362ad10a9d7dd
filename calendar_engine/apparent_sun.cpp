// The sun's apparent place from the IAU's standard models, as ERFA implements
// them: the Earth's barycentric and heliocentric position and velocity from
// eraEpv00 (a fit to the VSOP2000 / DE405 ephemerides, good to a few
// milliarcseconds), the IAU 2006 precession with frame bias to the mean
// ecliptic and equinox of date (eraEcm06) and the IAU 2000A nutation adjusted
// to it (eraNut06a).
//
// Apparent place of the sun as seen from the Earth's centre:
//  - light time: we see the sun where it stood about 8.3 minutes earlier. In
//    the barycentric frame the sun itself moves only about 13 m/s, so its
//    position is carried back along its barycentric velocity;
//  - annual aberration from the Earth's barycentric velocity (eraAb, which
//    includes the relativistic terms); the sun bends no light on its way from
//    its own centre, so there is no deflection to apply;
//  - precession and frame bias to the mean ecliptic and equinox of date, then
//    the nutation in longitude, which moves the true equinox along that
//    ecliptic: the longitude on the true equinox and ecliptic of date.
//
// eraEpv00 takes TDB; TDB - TT stays within 1.7 ms, a thousandth of an
// arcsecond of the sun's motion, so TT is passed as it is.
#include "calendar_engine/apparent_sun_p.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace tarnel::detail
{
namespace
{

struct Frame {
    double toEcliptic[3][3]; // ICRS to mean ecliptic and equinox of date
    double nutationInLongitude;
};

Frame FrameAt(double tt)
{
    Frame frame{};
    eraEcm06(ERFA_DJ00, tt, frame.toEcliptic);
    double nutationInObliquity = 0;
    eraNut06a(ERFA_DJ00, tt, &frame.nutationInLongitude, &nutationInObliquity);
    return frame;
}

struct Longitude {
    double value; // radians, any turn
    double rate;  // radians per day
};

Longitude Evaluate(double tt, Frame& frame)
{
    double helio[2][3];
    double bary[2][3];
    eraEpv00(ERFA_DJ00, tt, helio, bary);
    const double lightTimeDays = eraPm(helio[0]) * ERFA_AULT / ERFA_DAYSEC;
    double toSun[3];
    double velocity[3]; // of the Earth, in units of the speed of light
    for (int i = 0; i < 3; ++i) {
        const double sunPosition = bary[0][i] - helio[0][i];
        const double sunVelocity = bary[1][i] - helio[1][i];
        toSun[i] = sunPosition - lightTimeDays * sunVelocity - bary[0][i];
        velocity[i] = bary[1][i] * ERFA_AULT / ERFA_DAYSEC;
    }
    double distance = 0;
    double direction[3];
    eraPn(toSun, &distance, direction);
    const double beta = eraPm(velocity);
    double apparent[3];
    eraAb(direction, velocity, distance, std::sqrt(1 - beta * beta), apparent);
    double ecliptic[3];
    eraRxp(frame.toEcliptic, apparent, ecliptic);
    // The rate from the geometric motion, -(the Earth's heliocentric velocity):
    // aberration and precession change it by less than a part in a thousand,
    // which the Newton step below absorbs.
    double position[3];
    double motion[3];
    double sunFromEarth[3];
    double sunMotion[3];
    for (int i = 0; i < 3; ++i) {
        sunFromEarth[i] = -helio[0][i];
        sunMotion[i] = -helio[1][i];
    }
    eraRxp(frame.toEcliptic, sunFromEarth, position);
    eraRxp(frame.toEcliptic, sunMotion, motion);
    const double planar = position[0] * position[0] + position[1] * position[1];
    return {std::atan2(ecliptic[1], ecliptic[0]) + frame.nutationInLongitude,
            (position[0] * motion[1] - position[1] * motion[0]) / planar};
}

// The difference a - b brought into -pi..pi.
double AngleBetween(double a, double b)
{
    return std::remainder(a - b, ERFA_D2PI);
}

} // namespace

double ApparentSunLongitude(double tt)
{
    Frame frame = FrameAt(tt);
    return eraAnp(Evaluate(tt, frame).value);
}

double SunReachesLongitude(double longitude, double guessTt)
{
    // Precession and nutation are taken once, at the guess: over an hour they
    // move the equinox by less than 0.01", a quarter of a second of the sun's
    // motion (the fastest nutation term, 13.7 days, 0.23").
    Frame frame = FrameAt(guessTt);
    // One Newton step from a guess within half an hour: the sun's rate
    // changes by a part in 10^4 over that time (the orbit's eccentricity, the
    // moon pulling the Earth about the barycentre), so the step lands within
    // about 0.01 s of the root. A second step would double the cost, and the
    // moments are wanted to the second.
    const Longitude at = Evaluate(guessTt, frame);
    return guessTt + AngleBetween(longitude, at.value) / at.rate;
}

} // namespace tarnel::detail
