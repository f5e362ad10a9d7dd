// DownloadJobs: downloads that run on worker threads and hand their outcome
// back to the thread that started them (the window's), so neither a slow or
// silent server nor the work of checking what arrived ever holds up the
// window.
//
// Each job, on its own thread: downloads one address into memory (the limits
// and safety rules of DownloadUrl apply unchanged), runs the caller's check
// on the complete body, and when the check accepts it replaces the target
// file with it through ReplaceFileAtomically, so the kept copy is always
// either the old file or the whole new one. The check is where the body is
// decoded or parsed, once; what it makes of the body (a picture, a schedule)
// it leaves in state it shares with the job's `done` step, which then runs on
// the owner's thread with the outcome. Nothing is staged on disk between the
// two, so a program stopped at any moment leaves at most the atomic
// replacement's own temporary copy, which RemoveCopiesOfEndedWriters sweeps.
//
// Destroying the owner, or CancelAll(), stops every running download and
// check within a fraction of a second and waits for its thread; the `done`
// steps of stopped jobs do not run.
#pragma once

#include "platform/core/download.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace tarnel
{

// What became of one job, as its done step sees it.
struct DownloadResult {
    std::string url;
    std::string target;
    // The complete body of a successful response arrived.
    bool arrived = false;
    // The check accepted it and the target now holds it.
    bool replaced = false;
};

class DownloadJobs : public QObject
{
  public:
    // Runs on the job's thread with the complete body; true lets the body
    // replace the target. Long checks look at `stop` now and then and give
    // up (returning false) once it is true.
    using Check = std::function<bool(std::string_view body, const std::atomic<bool>& stop)>;
    using DoneStep = std::function<void(const DownloadResult& result)>;

    explicit DownloadJobs(QObject* parent = nullptr);
    ~DownloadJobs() override; // CancelAll()

    // Starts downloading `url` for `target`; `done` runs later on this
    // object's thread, from its event loop. A job without a check never
    // replaces its target.
    void Start(const std::string& url, const std::string& target, Check check, DoneStep done,
               const DownloadLimits& limits = {});
    // Jobs started and not yet through their done step.
    [[nodiscard]] int Pending() const { return int(jobs_.size()); }
    // Stops every running job and waits for its thread; their done steps are
    // dropped.
    void CancelAll();

  private:
    struct Job;
    void Finish(unsigned id);

    std::list<std::unique_ptr<Job>> jobs_;
    unsigned lastId_ = 0;
};

} // namespace tarnel
