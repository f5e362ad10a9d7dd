// DownloadJobs: downloads that run on worker threads and hand their result
// back to the thread that started them (the window's), so a slow or silent
// server never holds up the window.
//
// Each job downloads one address into a staged file next to its target (the
// limits and safety rules of DownloadUrlToFile apply unchanged). When it ends,
// its `done` step runs on the owner's thread with the outcome: that step looks
// at the staged file, may check it, and Commit()s it over the target when it
// wants it; a result not committed is removed. Destroying the owner, or
// CancelAll(), stops every running download within a fraction of a second and
// waits for its thread; the `done` steps of stopped jobs do not run.
#pragma once

#include "platform/core/download.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>

namespace tarnel
{

class DownloadResult
{
  public:
    DownloadResult(std::string url, std::string target, std::string staged, bool ok);
    ~DownloadResult(); // removes the staged file unless it was committed
    DownloadResult(const DownloadResult&) = delete;
    DownloadResult& operator=(const DownloadResult&) = delete;

    [[nodiscard]] const std::string& Url() const { return url_; }
    [[nodiscard]] const std::string& Target() const { return target_; }
    // True when the complete resource arrived; it is then in StagedFile().
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] const std::string& StagedFile() const { return staged_; }
    // Moves the staged file over the target in one step: true when the
    // target now holds the fresh copy. False (target unchanged) when the
    // download failed or the rename did.
    bool Commit();

  private:
    std::string url_, target_, staged_;
    bool ok_ = false;
    bool committed_ = false;
};

class DownloadJobs : public QObject
{
  public:
    using DoneStep = std::function<void(DownloadResult& result)>;

    explicit DownloadJobs(QObject* parent = nullptr);
    ~DownloadJobs() override; // CancelAll()

    // Starts downloading `url` for `target`; `done` runs later on this
    // object's thread, from its event loop.
    void Start(const std::string& url, const std::string& target, DoneStep done,
               const DownloadLimits& limits = {});
    // Downloads started and not yet through their done step.
    [[nodiscard]] int Pending() const { return int(jobs_.size()); }
    // Stops every running download and waits for its thread; their done
    // steps are dropped.
    void CancelAll();

  private:
    struct Job;
    void Finish(unsigned id);

    std::list<std::unique_ptr<Job>> jobs_;
    unsigned lastId_ = 0;
};

} // namespace tarnel
