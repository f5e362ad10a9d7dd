// Loading the two promotion banners of the main window.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace tarnel
{

class DownloadJobs;
class DownloadResult;
class LinkPicture;

// Raised when a banner's picture file cannot be shown: an unknown extension
// ("Unknown picture file extension (.png)") or a file its decoder refuses.
class BannerPictureError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Fills one banner from the promotion settings, in this order of preference:
//   1. the picture downloaded afresh from the address in the settings, when
//      it decodes completely (it then replaces the kept copy);
//   2. the copy of that picture kept from an earlier run;
//   3. the placeholder, linking to the product's web site.
// With a picture, the banner's URL becomes the settings' link for it (empty:
// a click opens nothing). Throws BannerPictureError when a picture file is
// there but cannot be shown, or a downloaded one cannot and there is no kept
// copy; the banner's URL is then left as it was. Downloads on the calling
// thread; the window uses BannerShowSteps.
void LoadBanner(LinkPicture* image, const std::string& bannerKey, const std::string& tag);

// The banner steps of the main window's show handler. Nothing waits for the
// network: the downloads run on worker threads and their results are applied
// on the window's thread when they arrive.
//   At every show (Run):
//   1. on the first show only (ShowCount() still 0, no earlier round under
//      way): both banners at once from what is at hand, the kept picture or
//      the placeholder (also in place of a kept picture that cannot be
//      shown: its error is reported in step 3 unless a fresh one replaces it);
//   2. fetch the promotion settings (a failure is silent: the copy of an
//      earlier run, if any, serves);
//   3. then, after step 1, download both pictures the settings name, each on
//      its own; each fresh picture replaces the one shown, with its link. A
//      picture that cannot be shown is handed to reportCurrentError (called
//      inside the catch block) once per file and show; the banner keeps what
//      it showed and the other banner still loads;
//   4. count the show once both banners loaded, so a show that hit an error
//      tries both again next time.
class BannerShowSteps
{
  public:
    BannerShowSteps(LinkPicture* topBanner, LinkPicture* noteBanner, std::string tag,
                    std::function<void()> reportCurrentError);
    ~BannerShowSteps();

    void Run();
    // Downloads still running or waiting for their result to be applied.
    [[nodiscard]] bool Busy() const;
    [[nodiscard]] int ShowCount() const { return showCount_; }
    // Stops every download at once (closing the window).
    void Stop();

  private:
    struct Banner;
    void StartPictureDownloads();
    void PictureArrived(Banner& banner, DownloadResult& result);
    void Apply(Banner& banner, bool downloaded);

    std::string tag_;
    std::function<void()> report_;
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
