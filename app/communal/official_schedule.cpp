#include "app/communal/official_schedule.h"

#include "app/communal/communal.h"
#include "app/communal/promotion.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace tarnel
{

std::string LocalSchedulePath()
{
    return ExeDir() + std::string(kScheduleFileName);
}

std::shared_ptr<const OfficialSchedule> LoadOfficialSchedule()
{
    return std::make_shared<const OfficialSchedule>(
        OfficialSchedule::WithLocalFile(LocalSchedulePath()));
}

std::shared_ptr<const OfficialSchedule> FetchOfficialSchedule()
{
    try {
        const std::string local = LocalSchedulePath();
        // A name of this process and call alone, so that two windows fetching
        // at once never validate or install each other's half.
        static std::atomic<unsigned> calls{0};
        const std::string staging =
            local + "." + std::to_string(::getpid()) + "-" + std::to_string(calls++) + ".download";
        if (!DownloadToFile(SiteBaseAddress() + std::string(kScheduleFileName), staging))
            return nullptr;
        const ScheduleFile fetched = ReadScheduleFile(staging);
        const ScheduleFile current = ReadScheduleFile(local);
        const bool install = !fetched.missing && fetched.parse.ok() &&
                             (current.missing || current.text != fetched.text);
        if (!install || std::rename(staging.c_str(), local.c_str()) != 0) {
            std::remove(staging.c_str());
            return nullptr;
        }
        return std::make_shared<const OfficialSchedule>(fetched.parse.rows);
    } catch (...) {
        // Out of memory at worst; the local file is untouched until the rename.
        return nullptr;
    }
}

} // namespace tarnel
