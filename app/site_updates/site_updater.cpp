#include "app/site_updates/site_updater.h"

#include "app/frame/link_picture.h"
#include "app/notes/stored_values.h"
#include "app/site/official_schedule.h"
#include "app/site/promotion.h"
#include "platform/core/atomic_file.h"
#include "platform/qt/download_jobs.h"
#include "platform/qt/picture.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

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

// A banner shows its picture at natural size from the corner, clipped to the
// banner's height (its width follows the window), so only that strip is
// decoded into memory.
DecodeOptions ShownStrip()
{
    DecodeOptions shown;
    shown.visible = QSize(kMaxPictureSide, kBannerHeight);
    return shown;
}

void ShowBannerPlaceholder(LinkPicture* image)
{
    DrawBannerPlaceholder(image);
    image->SetURL(SiteBaseAddress());
}

} // namespace

void DrawBannerPlaceholder(LinkPicture* image)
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

// What one banner shows during a round of the show steps.
struct SiteUpdater::Banner {
    Banner(LinkPicture* shownIn, const char* bannerKey) : image(shownIn), key(bannerKey) {}
    void Forget() { *this = Banner(image, key); }

    LinkPicture* image = nullptr;
    const char* key = "";
    std::string file; // the picture file last tried, with its link
    std::string link;
    bool placeholder = false; // the placeholder is shown
    bool loaded = false;      // the last attempt showed what it meant to
    // Why a kept picture could not be shown at once: reported only if no
    // fresh picture replaces it.
    std::string keptError;
};

// A downloaded picture as its check decoded it, on the download's thread.
struct SiteUpdater::FreshPicture {
    std::unique_ptr<Picture> picture;
    std::string error;
};

SiteUpdater::SiteUpdater(LinkPicture* topBanner, LinkPicture* noteBanner, std::string tag,
                         QObject* parent)
    : QObject(parent), tag_(std::move(tag)), jobs_(std::make_unique<DownloadJobs>())
{
    banners_[0] = std::make_unique<Banner>(topBanner, "fname1");
    banners_[1] = std::make_unique<Banner>(noteBanner, "fname2");
    // No other writer of these files can be at work in a copy whose process
    // has ended.
    RemoveCopiesOfEndedWriters(DataFolder());
}

SiteUpdater::~SiteUpdater() = default;

bool SiteUpdater::Busy() const
{
    return jobs_->Pending() > 0;
}

void SiteUpdater::Stop()
{
    jobs_->CancelAll();
    picturesPending_ = 0;
    roundRunning_ = false;
}

void SiteUpdater::Run()
{
    const bool loadBanners = showCount_ == 0 && !roundRunning_;
    if (loadBanners) {
        roundRunning_ = true;
        for (const auto& banner : banners_) {
            banner->Forget();
            ShowAtHand(*banner);
            if (!banner->keptError.empty()) {
                ShowBannerPlaceholder(banner->image);
                banner->placeholder = true;
            }
        }
    }
    const std::string tag = tag_;
    jobs_->Start(
        SiteBaseAddress() + tag_ + ".rar", PromotionSettingsPath(),
        // A settings file replaces the kept one only when it names the
        // pictures: an empty or garbage answer must not.
        [tag](std::string_view body, const std::atomic<bool>&) {
            return IsUsablePromotionSettings(body, tag);
        },
        [this, loadBanners](const DownloadResult&) {
            if (loadBanners)
                StartPictureDownloads();
        },
        limits_);
    FetchSchedule();
}

void SiteUpdater::FetchSchedule()
{
    auto update = std::make_shared<std::shared_ptr<const OfficialSchedule>>();
    jobs_->Start(
        SiteBaseAddress() + std::string(kScheduleFileName), LocalSchedulePath(),
        [update](std::string_view body, const std::atomic<bool>&) {
            *update = ScheduleUpdate(body);
            return *update != nullptr;
        },
        [this, update](const DownloadResult& result) {
            if (result.replaced)
                Q_EMIT scheduleChanged(*update);
        },
        limits_);
}

void SiteUpdater::StartPictureDownloads()
{
    for (const auto& banner : banners_) {
        const BannerSettings settings = ReadBannerSettings(tag_, banner->key);
        const std::string localFile = LocalPictureFileName(banner->key, settings.pictureAddress);
        Banner* target = banner.get();
        auto fresh = std::make_shared<FreshPicture>();
        ++picturesPending_;
        jobs_->Start(
            settings.pictureAddress, localFile,
            // Decoded once, here, completely: an error page sent as a
            // success, a cut-off or compressed body must not take a good
            // picture's place, and what decodes is what the banner shows.
            [fresh, extension = PictureFileExtension(localFile)](std::string_view body,
                                                                 const std::atomic<bool>& stop) {
                DecodeOptions options = ShownStrip();
                options.require_complete = true;
                options.stop = &stop;
                PictureLoadResult decoded = DecodePicture(
                    QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size())),
                    extension, options);
                fresh->picture = std::move(decoded.picture);
                fresh->error = std::move(decoded.error);
                return fresh->picture != nullptr;
            },
            [this, target, fresh](const DownloadResult& result) {
                PictureArrived(*target, *fresh, result);
            },
            limits_);
    }
}

void SiteUpdater::PictureArrived(Banner& banner, FreshPicture& fresh, const DownloadResult& result)
{
    std::string error;
    if (result.replaced) {
        banner.image->SetHeight(kBannerHeight);
        banner.image->SetPicture(std::move(fresh.picture));
        banner.file = result.target;
        banner.link = ReadBannerSettings(tag_, banner.key).linkAddress;
        banner.image->SetURL(banner.link);
        banner.keptError.clear();
        banner.placeholder = false;
        banner.loaded = true;
    } else if (result.arrived && !fresh.error.empty() && !IsExistingFile(result.target)) {
        // A fresh picture that cannot be shown is reported only when no kept
        // copy stands in for it; it never replaces that copy.
        banner.loaded = false; // the next show tries again
        error = fresh.error;
    } else {
        ShowAtHand(banner);
        error = std::exchange(banner.keptError, {});
    }
    if (!error.empty())
        Q_EMIT pictureError(QString::fromStdString(error));
    if (--picturesPending_ > 0)
        return;
    roundRunning_ = false;
    if (banners_[0]->loaded && banners_[1]->loaded)
        ++showCount_;
}

// Shows the kept picture, else the placeholder. A kept picture that cannot
// be shown leaves its reason in banner.keptError; one already tried with the
// same link is neither shown nor decoded again (its reason, if any, stays).
void SiteUpdater::ShowAtHand(Banner& banner)
{
    banner.image->SetHeight(kBannerHeight);
    const BannerSettings settings = ReadBannerSettings(tag_, banner.key);
    const std::string localFile = LocalPictureFileName(banner.key, settings.pictureAddress);
    if (IsExistingFile(localFile)) {
        if (banner.file == localFile && banner.link == settings.linkAddress)
            return;
        banner.keptError.clear();
        banner.file = localFile;
        banner.link = settings.linkAddress;
        banner.loaded = false;
        PictureLoadResult loaded = LoadPictureFile(localFile, ShownStrip());
        if (!loaded.picture) {
            banner.keptError = loaded.error;
            return;
        }
        banner.image->SetPicture(std::move(loaded.picture));
        banner.image->SetURL(settings.linkAddress);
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
