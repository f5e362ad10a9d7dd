// SiteUpdater: what the window takes from the product's web site at each
// show (the promotion settings, the two banner pictures and the holiday
// schedule), all on the one path of DownloadJobs. Nothing waits for the
// network and nothing heavy runs on the window's thread: each file is
// downloaded, checked by the reader that will read it (a picture decoded in
// full, the settings and the schedule parsed) and put in place on a worker
// thread; the window's thread only shows what was decoded there.
//
// At every show (Run):
//   1. on the first show only (ShowCount() still 0, no earlier round under
//      way): both banners at once from what is at hand, the kept picture or
//      the placeholder (also in place of a kept picture that cannot be
//      shown: its error is reported in step 3 unless a fresh one replaces it);
//   2. fetch the promotion settings; a file that names no banner picture
//      replaces nothing (a failure is silent: the copy of an earlier run, if
//      any, serves);
//   3. then, after step 1, download both pictures the settings name, each on
//      its own; a fresh picture that decodes completely replaces the kept
//      copy and is shown as decoded, with its link. A picture that cannot be
//      shown is reported through pictureError once per file and show; the
//      banner keeps what it showed and the other banner still loads;
//   4. count the show once both banners loaded, so a show that hit an error
//      tries both again next time;
//   5. fetch holidays.csv; a file the local reader accepts, with at least one
//      row and different from the local copy, replaces it and is announced
//      through scheduleChanged. Anything else is silent.
#pragma once

#include "annotations/official_days.h"
#include "platform/core/download.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace tarnel
{

class DownloadJobs;
class LinkPicture;
struct DownloadResult;

class SiteUpdater : public QObject
{
    Q_OBJECT
  public:
    // The banners are shown in topBanner and noteBanner; `tag` names the
    // product's settings on the site (TAG.rar, sections TAGpath, TAGlink).
    // Sweeps the data folder of copies left by a run that was killed while
    // it replaced a file.
    SiteUpdater(LinkPicture* topBanner, LinkPicture* noteBanner, std::string tag,
                QObject* parent = nullptr);
    ~SiteUpdater() override;

    // The limits every download of the updater keeps (tests shorten them).
    void SetLimits(const DownloadLimits& limits) { limits_ = limits; }

    // The steps of one show, above.
    void Run();
    // Downloads still running or waiting for their result to be applied.
    [[nodiscard]] bool Busy() const;
    // How often the banners have been loaded: the settings and the schedule
    // are fetched at every show, the banners only while this is 0.
    [[nodiscard]] int ShowCount() const { return showCount_; }
    // Stops every download and check at once (closing the window).
    void Stop();

  Q_SIGNALS:
    // A newer holiday schedule is in place (merged with the built-in rows).
    void scheduleChanged(std::shared_ptr<const tarnel::OfficialSchedule> schedule);
    // A banner picture cannot be shown ("Unknown picture file extension
    // (.png)", a decoder's refusal).
    void pictureError(const QString& message);

  private:
    struct Banner;
    struct FreshPicture;
    void StartPictureDownloads();
    void PictureArrived(Banner& banner, FreshPicture& fresh, const DownloadResult& result);
    void ShowAtHand(Banner& banner);
    void FetchSchedule();

    std::string tag_;
    DownloadLimits limits_;
    std::unique_ptr<Banner> banners_[2];
    std::unique_ptr<DownloadJobs> jobs_;
    int showCount_ = 0;
    int picturesPending_ = 0;
    bool roundRunning_ = false;
};

// Draws the placeholder on a new white canvas of the banner's size: a small
// red-outlined square in the corner and, beside it, the invitation text.
void DrawBannerPlaceholder(LinkPicture* image);

} // namespace tarnel
