#include "app/ical/ical_writer.h"

#include <libical/ical.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel
{
namespace
{

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct BufferFree {
    void operator()(char* s) const { icalmemory_free_buffer(s); }
};

icaltimetype AllDay(const CivilDate& date)
{
    icaltimetype t = icaltime_null_date();
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    return t;
}

// The moment of a timed event as UTC: Beijing time is UTC+8 all year.
icaltimetype MomentUtc(const CalendarEvent& e)
{
    icaltimetype t = icaltime_null_time();
    t.year = e.date.year;
    t.month = e.date.month;
    t.day = e.date.day;
    t.hour = e.hour;
    t.minute = e.minute;
    t.zone = icaltimezone_get_utc_timezone();
    icaltime_adjust(&t, 0, -8, 0, 0);
    return t;
}

icalcomponent* ToVEvent(const CalendarEvent& e, icaltimetype stamp)
{
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(e.uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    if (e.Timed()) {
        const icaltimetype start = MomentUtc(e);
        icaltimetype end = start;
        icaltime_adjust(&end, 0, 0, kTermMinutes, 0);
        icalcomponent_add_property(event, icalproperty_new_dtstart(start));
        icalcomponent_add_property(event, icalproperty_new_dtend(end));
    } else {
        const icaltimetype day = AllDay(e.date);
        icaltimetype next = day;
        icaltime_adjust(&next, 1, 0, 0, 0);
        icalcomponent_add_property(event, icalproperty_new_dtstart(day));
        icalcomponent_add_property(event, icalproperty_new_dtend(next)); // exclusive
    }
    icalcomponent_add_property(event, icalproperty_new_summary(e.summary.c_str()));
    if (!e.description.empty())
        icalcomponent_add_property(event, icalproperty_new_description(e.description.c_str()));
    if (!e.category.empty())
        icalcomponent_add_property(event, icalproperty_new_categories(e.category.c_str()));
    icalcomponent_add_property(
        event, icalproperty_new_transp(e.busy ? ICAL_TRANSP_OPAQUE : ICAL_TRANSP_TRANSPARENT));
    return event;
}

[[noreturn]] void ThrowWriteError(const std::string& path, int error)
{
    throw std::runtime_error("Unable to write to " + path + ": " +
                             std::generic_category().message(error));
}

class FileDescriptor
{
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

} // namespace

std::string ToICalendar(const std::vector<CalendarEvent>& events, std::time_t stamp)
{
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kICalendarProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // The name importers give the calendar (a common extension).
    icalproperty* name = icalproperty_new_x("Tarnel 万年历");
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);

    const icaltimetype dtstamp =
        icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
    for (const CalendarEvent& e : events)
        icalcomponent_add_component(calendar.get(), ToVEvent(e, dtstamp));

    std::unique_ptr<char, BufferFree> text(icalcomponent_as_ical_string_r(calendar.get()));
    if (!text)
        throw std::runtime_error(std::string("cannot print the calendar: ") +
                                 icalerror_strerror(icalerrno));
    return std::string(text.get());
}

void ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        throw std::runtime_error("Unable to write to an empty file name");
    // Follow a symbolic link, so the rename replaces the file it points to.
    std::string target = path;
    struct stat st {
    };
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr)
            target = resolved;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        ThrowWriteError(path, EISDIR);

    mode_t mode = 0666; // narrowed by the umask at creation
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            ThrowWriteError(path, EISDIR);
        // A read-only file stays as it is, as it would without the rename.
        if (::access(target.c_str(), W_OK) != 0)
            ThrowWriteError(path, errno);
        mode = st.st_mode & 07777;
    }

    // Hidden, beside the target, so the rename stays on one file system.
    // Created with the mode, so a new file gets the umask's usual narrowing.
    const std::string tempStem =
        (slash == std::string::npos ? std::string() : folder) + "." + name + ".tmp-";
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int tempFd = -1;
    for (int attempt = 0; attempt < 100 && tempFd < 0; ++attempt) {
        temp = tempStem + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        tempFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (tempFd < 0 && errno != EEXIST)
            ThrowWriteError(path, errno);
    }
    if (tempFd < 0)
        ThrowWriteError(path, EEXIST);
    FileDescriptor fd(tempFd);
    const auto fail = [&](int error) {
        ::unlink(temp.c_str());
        ThrowWriteError(path, error);
    };
    // An existing file's mode is carried over exactly.
    if (exists && ::fchmod(fd.get(), mode) != 0)
        fail(errno);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd.get()) != 0)
        fail(errno);
    if (::close(fd.release()) != 0)
        fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        fail(errno);
    // Make the rename itself durable.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace tarnel
