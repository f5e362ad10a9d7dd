#include "platform/qt/download_jobs.h"

#include "platform/core/atomic_file.h"

#include <QMetaObject>

#include <optional>
#include <utility>

namespace tarnel
{

struct DownloadJobs::Job {
    unsigned id = 0;
    DownloadResult result;
    Check check;
    DoneStep done;
    std::atomic<bool> stop{false};
    std::thread thread;
};

DownloadJobs::DownloadJobs(QObject* parent) : QObject(parent) {}

DownloadJobs::~DownloadJobs()
{
    CancelAll();
}

void DownloadJobs::Start(const std::string& url, const std::string& target, Check check,
                         DoneStep done, const DownloadLimits& limits)
{
    auto job = std::make_unique<Job>();
    Job* raw = job.get();
    raw->id = ++lastId_;
    raw->result.url = url;
    raw->result.target = target;
    raw->check = std::move(check);
    raw->done = std::move(done);
    jobs_.push_back(std::move(job));
    raw->thread = std::thread([this, raw, limits] {
        try {
            const std::optional<std::string> body =
                DownloadUrl(raw->result.url, limits, &raw->stop);
            raw->result.arrived = body.has_value() && !raw->stop.load();
            // A stopped job writes nothing: its owner is going away.
            if (raw->result.arrived && raw->check && raw->check(*body, raw->stop) &&
                !raw->stop.load())
                raw->result.replaced = ReplaceFileAtomically(raw->result.target, *body);
        } catch (...) {
            // Out of memory at worst, in the download or the check: the
            // target is untouched and the outcome says so.
        }
        // The owner joins this thread before it goes away, so `this` is
        // alive while the hand-over is posted.
        if (!raw->stop.load())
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
        owned->done(owned->result);
}

void DownloadJobs::CancelAll()
{
    for (const auto& job : jobs_)
        job->stop.store(true);
    for (const auto& job : jobs_)
        if (job->thread.joinable())
            job->thread.join();
    jobs_.clear();
}

} // namespace tarnel
