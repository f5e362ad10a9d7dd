#include "app/ui/banners.h"

#include "app/frame/link_picture.h"
#include "app/site/promotion.h"
#include "platform/qt/download_jobs.h"
#include "platform/qt/picture.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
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

// A download replaces the copy kept from an earlier run only when it decodes
// completely: an error page sent as a success, a cut-off or compressed body
// must not take a good picture's place.
PictureLoadResult DecodeFreshPicture(std::string_view body, const std::string& extension)
{
    DecodeOptions fresh = ShownStrip();
    fresh.require_complete = true;
    return DecodePicture(QByteArray(body.data(), static_cast<qsizetype>(body.size())), extension,
                         fresh);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ShowBannerPicture(LinkPicture* image, const std::string& file, const std::string& link)
{
    PictureLoadResult loaded = LoadPictureFile(file, ShownStrip());
    if (!loaded.picture)
        throw BannerPictureError(loaded.error);
    image->SetPicture(std::move(loaded.picture));
    image->SetURL(link);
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

void LoadBanner(LinkPicture* image, const std::string& bannerKey, const std::string& tag)
{
    image->SetHeight(kBannerHeight);
    const BannerSettings banner = ReadBannerSettings(tag, bannerKey);
    const std::string localFile = LocalPictureFileName(bannerKey, banner.pictureAddress);
    const std::string extension = PictureFileExtension(localFile);
    PictureLoadResult downloaded;
    const auto decodes = [&](std::string_view body) {
        downloaded = DecodeFreshPicture(body, extension);
        return downloaded.picture != nullptr;
    };

    PictureLoadResult loaded;
    if (DownloadToFile(banner.pictureAddress, localFile, decodes))
        loaded = std::move(downloaded);
    else if (IsExistingFile(localFile))
        loaded = LoadPictureFile(localFile, ShownStrip());
    else if (!downloaded.error.empty())
        loaded = std::move(downloaded); // it arrived, cannot be shown, and nothing replaces it
    if (loaded.picture || !loaded.error.empty()) {
        if (!loaded.picture)
            throw BannerPictureError(loaded.error);
        image->SetPicture(std::move(loaded.picture));
        image->SetURL(banner.linkAddress);
        return;
    }
    ShowBannerPlaceholder(image);
}

// What one banner shows during a round of the show steps.
struct BannerShowSteps::Banner {
    Banner(LinkPicture* shownIn, const char* bannerKey) : image(shownIn), key(bannerKey) {}
    void Forget() { *this = Banner(image, key); }

    LinkPicture* image = nullptr;
    const char* key = "";
    std::string file; // the picture file last tried, with its link
    std::string link;
    bool placeholder = false; // the placeholder is shown
    bool loaded = false;      // the last attempt showed what it meant to
    // A kept picture that could not be shown at once: reported only if no
    // fresh picture replaces it.
    std::exception_ptr keptError;
};

BannerShowSteps::BannerShowSteps(LinkPicture* topBanner, LinkPicture* noteBanner, std::string tag,
                                 std::function<void()> reportCurrentError)
    : tag_(std::move(tag)), report_(std::move(reportCurrentError)),
      jobs_(std::make_unique<DownloadJobs>())
{
    banners_[0] = std::make_unique<Banner>(topBanner, "fname1");
    banners_[1] = std::make_unique<Banner>(noteBanner, "fname2");
}

BannerShowSteps::~BannerShowSteps() = default;

bool BannerShowSteps::Busy() const
{
    return jobs_->Pending() > 0;
}

void BannerShowSteps::Stop()
{
    jobs_->CancelAll();
    picturesPending_ = 0;
    roundRunning_ = false;
}

void BannerShowSteps::Run()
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
                 [this, loadBanners](DownloadResult& result) {
                     // A settings file replaces the kept one only when it names
                     // the pictures: an empty or garbage answer must not.
                     if (result.Ok() &&
                         IsUsablePromotionSettings(ReadWholeFile(result.StagedFile()), tag_))
                         result.Commit();
                     if (loadBanners)
                         StartPictureDownloads();
                 });
}

void BannerShowSteps::StartPictureDownloads()
{
    for (const auto& banner : banners_) {
        const BannerSettings settings = ReadBannerSettings(tag_, banner->key);
        Banner* target = banner.get();
        ++picturesPending_;
        jobs_->Start(settings.pictureAddress,
                     LocalPictureFileName(banner->key, settings.pictureAddress),
                     [this, target](DownloadResult& result) { PictureArrived(*target, result); });
    }
}

void BannerShowSteps::PictureArrived(Banner& banner, DownloadResult& result)
{
    try {
        bool downloaded = false;
        std::string refused;
        if (result.Ok()) {
            const PictureLoadResult fresh = DecodeFreshPicture(
                ReadWholeFile(result.StagedFile()), PictureFileExtension(result.Target()));
            if (fresh.picture)
                downloaded = result.Commit();
            else
                refused = fresh.error;
        }
        // A fresh picture that cannot be shown is reported only when no kept
        // copy stands in for it; it never replaces that copy.
        if (!refused.empty() && !IsExistingFile(result.Target())) {
            banner.loaded = false; // the next show tries again
            throw BannerPictureError(refused);
        }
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

void BannerShowSteps::Apply(Banner& banner, bool downloaded)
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
