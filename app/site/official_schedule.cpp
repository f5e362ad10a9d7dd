/*
 * Finds the local holidays.csv, loads the schedule from it, and checks a downloaded body before it
 * may replace that file; all three use one path.
 */
#include "app/site/official_schedule.h"

#include "app/notes/stored_values.h"

namespace tarnel
{

std::string LocalSchedulePath()
{
    return ScheduleFileIn(DataFolder());
}

std::shared_ptr<const OfficialSchedule> LoadOfficialSchedule()
{
    return std::make_shared<const OfficialSchedule>(
        OfficialSchedule::WithLocalFile(LocalSchedulePath()));
}

std::shared_ptr<const OfficialSchedule> ScheduleUpdate(std::string_view body)
{
    if (body.size() > kMaxScheduleBytes)
        return nullptr;
    const ScheduleParse fetched = ParseSchedule(body);
    if (!fetched.ok() || fetched.rows.empty())
        return nullptr;
    const ScheduleFile current = ReadScheduleFile(LocalSchedulePath());
    // An unchanged body gives null, so the file is left as it is.
    if (!current.missing && current.text == body)
        return nullptr;
    return std::make_shared<const OfficialSchedule>(fetched.rows);
}

} // namespace tarnel
