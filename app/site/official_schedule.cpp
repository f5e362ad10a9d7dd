#include "app/site/official_schedule.h"

#include "app/notes/stored_values.h"
#include "app/site/promotion.h"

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
    const ScheduleParse fetched = ParseSchedule(body);
    if (!fetched.ok())
        return nullptr;
    const ScheduleFile current = ReadScheduleFile(LocalSchedulePath());
    if (!current.missing && current.text == body)
        return nullptr;
    return std::make_shared<const OfficialSchedule>(fetched.rows);
}

std::shared_ptr<const OfficialSchedule> FetchOfficialSchedule()
{
    try {
        std::shared_ptr<const OfficialSchedule> fresh;
        const auto accept = [&fresh](std::string_view body) {
            fresh = ScheduleUpdate(body);
            return fresh != nullptr;
        };
        if (!DownloadToFile(SiteBaseAddress() + std::string(kScheduleFileName), LocalSchedulePath(),
                            accept))
            return nullptr;
        return fresh;
    } catch (...) {
        // Out of memory at worst; the local file is untouched unless replaced whole.
        return nullptr;
    }
}

} // namespace tarnel
