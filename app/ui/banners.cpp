#include "app/ui/banners.h"

#include "app/communal/promotion.h"
#include "platform/qt/download_jobs.h"
#include "platform/qt/picture.h"
#include "platform/qt/skin_link_image.h"

#include <QImage>
#include <QPainter>

#include <exception>
#include <filesystem>
#include <utility>

namespace tarnel
{
namespace
{

// Both banners are this high; the strip's layout keeps the top one at the
// strip's height, the memo's banner takes it as it is.
constexpr int kBannerHeight = 48;
// The placeholder's picture: a square this many pixels wide in the corner.
constexpr int kPlaceholderSquare = 10;

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

void ShowBannerPicture(TSkinLinkImage* image, const std::string& file, const std::string& link)
{
    PictureLoadResult loaded = LoadPictureFile(file);
    if (!loaded.picture)
        throw BannerPictureError(loaded.error);
    image->SetPicture(std::move(loaded.picture));
    image->SetURL(link);
}

void ShowBannerPlaceholder(TSkinLinkImage* image)
{
    DrawBannerPlaceholder(image);
    image->SetURL(SiteBaseAddress());
}

} // namespace

void DrawBannerPlaceholder(TSkinLinkImage* image)
{
    QImage canvas(image->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setPen(QColor(255, 0, 0));
    painter.setBrush(Qt::white);
    // A 10 x 10 square from the corner: Qt's outline covers width + 1 pixels.
    painter.drawRect(0, 0, 9, 9);
    // The text starts beside the square, so no character lies under it.
    painter.setPen(Qt::black);
    painter.drawText(canvas.rect().adjusted(kPlaceholderSquare + 2, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromUtf8("点击领取神秘大奖！"));
    painter.end();
    image->SetPicture(std::make_unique<Picture>(std::move(canvas)));
}

void ApplyBanner(TSkinLinkImage* image, const std::string& bannerKey, const std::string& tag,
                 bool downloaded)
{
    image->SetHeight(kBannerHeight);
    const BannerSettings banner = ReadBannerSettings(tag, bannerKey);
    const std::string localFile = LocalPictureFileName(bannerKey, banner.pictureAddress);
    if (downloaded || IsExistingFile(localFile))
        ShowBannerPicture(image, localFile, banner.linkAddress);
    else
        ShowBannerPlaceholder(image);
}

void LoadBanner(TSkinLinkImage* image, const std::string& bannerKey, const std::string& tag)
{
    const BannerSettings banner = ReadBannerSettings(tag, bannerKey);
    const std::string localFile = LocalPictureFileName(bannerKey, banner.pictureAddress);
    ApplyBanner(image, bannerKey, tag, DownloadToFile(banner.pictureAddress, localFile));
}

// What one banner shows during a round of the show steps.
struct TBannerShowSteps::Banner {
    Banner(TSkinLinkImage* shownIn, const char* bannerKey) : image(shownIn), key(bannerKey) {}
    void Forget() { *this = Banner(image, key); }

    TSkinLinkImage* image = nullptr;
    const char* key = "";
    std::string file; // the picture file last tried, with its link
    std::string link;
    bool placeholder = false; // the placeholder is shown
    bool loaded = false;      // the last attempt showed what it meant to
    // A kept picture that could not be shown at once: reported only if no
    // fresh picture replaces it.
    std::exception_ptr keptError;
};

TBannerShowSteps::TBannerShowSteps(TSkinLinkImage* img1, TSkinLinkImage* img2, std::string tag,
                                   std::function<void()> reportCurrentError)
    : tag_(std::move(tag)), report_(std::move(reportCurrentError)),
      jobs_(std::make_unique<TDownloadJobs>())
{
    banners_[0] = std::make_unique<Banner>(img1, "fname1");
    banners_[1] = std::make_unique<Banner>(img2, "fname2");
}

TBannerShowSteps::~TBannerShowSteps() = default;

bool TBannerShowSteps::Busy() const
{
    return jobs_->Pending() > 0;
}

void TBannerShowSteps::Stop()
{
    jobs_->CancelAll();
    picturesPending_ = 0;
    roundRunning_ = false;
}

void TBannerShowSteps::Run()
{
    const bool loadBanners = showCount_ == 0 && !roundRunning_;
    if (loadBanners) {
        roundRunning_ = true;
        for (const auto& banner : banners_) {
            banner->Forget();
            try {
                Apply(*banner, false);
            } catch (...) {
                banner->keptError = std::current_exception();
                ShowBannerPlaceholder(banner->image);
                banner->placeholder = true;
            }
        }
    }
    jobs_->Start(SiteBaseAddress() + tag_ + ".rar", PromotionSettingsPath(),
                 [this, loadBanners](TDownloadResult& result) {
                     result.Commit();
                     if (loadBanners)
                         StartPictureDownloads();
                 });
}

void TBannerShowSteps::StartPictureDownloads()
{
    for (const auto& banner : banners_) {
        const BannerSettings settings = ReadBannerSettings(tag_, banner->key);
        Banner* target = banner.get();
        ++picturesPending_;
        jobs_->Start(
            settings.pictureAddress, LocalPictureFileName(banner->key, settings.pictureAddress),
            [this, target](TDownloadResult& result) { PictureArrived(*target, result.Commit()); });
    }
}

void TBannerShowSteps::PictureArrived(Banner& banner, bool downloaded)
{
    try {
        Apply(banner, downloaded);
    } catch (...) {
        report_();
    }
    if (--picturesPending_ > 0)
        return;
    roundRunning_ = false;
    if (banners_[0]->loaded && banners_[1]->loaded)
        ++showCount_;
}

void TBannerShowSteps::Apply(Banner& banner, bool downloaded)
{
    banner.image->SetHeight(kBannerHeight);
    const BannerSettings settings = ReadBannerSettings(tag_, banner.key);
    const std::string localFile = LocalPictureFileName(banner.key, settings.pictureAddress);
    if (downloaded || IsExistingFile(localFile)) {
        // A kept file already tried with the same link is neither shown nor
        // reported a second time.
        if (!downloaded && banner.file == localFile && banner.link == settings.linkAddress) {
            if (banner.keptError)
                std::rethrow_exception(std::exchange(banner.keptError, nullptr));
            return;
        }
        banner.keptError = nullptr;
        banner.file = localFile;
        banner.link = settings.linkAddress;
        banner.loaded = false;
        ShowBannerPicture(banner.image, localFile, settings.linkAddress);
        banner.placeholder = false;
        banner.loaded = true;
        return;
    }
    if (!banner.placeholder)
        ShowBannerPlaceholder(banner.image);
    banner.file.clear();
    banner.placeholder = true;
    banner.loaded = true;
}

} // namespace tarnel
