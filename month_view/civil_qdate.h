// The one crossing between a Qt date and the civil date the Qt-free layers
// read. A QDate is a day number (its Julian Day); CivilDateOfJulianDay and
// JulianDayOfCivilDate decide which calendar names that day, so neither side
// decodes a QDate's year, month and day by itself.
#pragma once

#include "annotations/civil_date.h"
#include "annotations/day_serial.h"

#include <QDate>

namespace tarnel
{

[[nodiscard]] inline CivilDate CivilDateOf(const QDate& date)
{
    return date.isValid() ? CivilDateOfJulianDay(date.toJulianDay()) : CivilDate{};
}

[[nodiscard]] inline QDate QDateOf(const CivilDate& date)
{
    return QDate::fromJulianDay(JulianDayOfCivilDate(date));
}

} // namespace tarnel
