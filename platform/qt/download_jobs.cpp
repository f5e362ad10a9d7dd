#include "platform/qt/download_jobs.h"

#include <QMetaObject>

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace tarnel
{

namespace
{

// A name beside the target that no other job, run or program file uses:
// hidden, and unique by process and job number.
std::string StagedName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const auto slash = target.find_last_of('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return dir + "." + base + ".fresh-" + std::to_string(::getpid()) + "-" +
           std::to_string(++counter);
}

} // namespace

DownloadResult::DownloadResult(std::string url, std::string target, std::string staged, bool ok)
    : url_(std::move(url)), target_(std::move(target)), staged_(std::move(staged)), ok_(ok)
{
}

DownloadResult::~DownloadResult()
{
    if (!committed_ && !staged_.empty())
        std::remove(staged_.c_str());
}

bool DownloadResult::Commit()
{
    if (!ok_ || committed_)
        return committed_;
    committed_ = std::rename(staged_.c_str(), target_.c_str()) == 0;
    return committed_;
}

struct DownloadJobs::Job {
    unsigned id = 0;
    std::unique_ptr<DownloadResult> result;
    DoneStep done;
    std::atomic<bool> cancel{false};
    std::thread thread;
};

DownloadJobs::DownloadJobs(QObject* parent) : QObject(parent) {}

DownloadJobs::~DownloadJobs()
{
    CancelAll();
}

void DownloadJobs::Start(const std::string& url, const std::string& target, DoneStep done,
                         const DownloadLimits& limits)
{
    auto job = std::make_unique<Job>();
    Job* raw = job.get();
    raw->id = ++lastId_;
    raw->done = std::move(done);
    jobs_.push_back(std::move(job));
    const std::string staged = StagedName(target);
    raw->thread = std::thread([this, raw, url, target, staged, limits] {
        const bool ok = DownloadUrlToFile(url, staged, limits, {}, &raw->cancel);
        raw->result = std::make_unique<DownloadResult>(url, target, staged, ok);
        // The owner joins this thread before it goes away, so `this` is
        // alive while the hand-over is posted.
        if (!raw->cancel.load())
            QMetaObject::invokeMethod(
                this, [this, id = raw->id] { Finish(id); }, Qt::QueuedConnection);
    });
}

void DownloadJobs::Finish(unsigned id)
{
    auto it = jobs_.begin();
    while (it != jobs_.end() && (*it)->id != id)
        ++it;
    if (it == jobs_.end())
        return; // cancelled meanwhile
    std::unique_ptr<Job> owned = std::move(*it);
    jobs_.erase(it);
    owned->thread.join(); // it has posted its last act
    if (owned->done)
        owned->done(*owned->result);
}

void DownloadJobs::CancelAll()
{
    for (const auto& job : jobs_)
        job->cancel.store(true);
    for (const auto& job : jobs_)
        if (job->thread.joinable())
            job->thread.join();
    jobs_.clear(); // results not handed over remove their staged files
}

} // namespace tarnel
