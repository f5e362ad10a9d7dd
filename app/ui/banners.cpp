#include "app/ui/banners.h"

#include "app/communal/promotion.h"
#include "platform/qt/picture.h"
#include "platform/qt/skin_link_image.h"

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

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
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
    painter.setPen(Qt::black);
    painter.drawText(canvas.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromUtf8("点击领取神秘大奖！"));
    painter.end();
    image->SetPicture(std::make_unique<Picture>(std::move(canvas)));
}

void LoadBanner(TSkinLinkImage* image, const std::string& bannerKey, const std::string& tag)
{
    image->SetHeight(kBannerHeight);
    const BannerSettings banner = ReadBannerSettings(tag, bannerKey);
    const std::string localFile = LocalPictureFileName(bannerKey, banner.pictureAddress);

    // A banner shows its picture at natural size from the corner, clipped to
    // the banner's height (its width follows the window), so only that strip
    // is decoded into memory.
    DecodeOptions shown;
    shown.visible = QSize(kMaxPictureSide, kBannerHeight);
    // A download replaces the copy kept from an earlier run only when it
    // decodes completely: an error page sent as a success, a cut-off or
    // compressed body must not take a good picture's place.
    DecodeOptions fresh = shown;
    fresh.require_complete = true;
    const std::string extension = PictureFileExtension(localFile);
    PictureLoadResult downloaded;
    const auto decodes = [&](std::string_view body) {
        downloaded = DecodePicture(QByteArray(body.data(), static_cast<qsizetype>(body.size())),
                                   extension, fresh);
        return downloaded.picture != nullptr;
    };

    PictureLoadResult loaded;
    if (DownloadToFile(banner.pictureAddress, localFile, decodes))
        loaded = std::move(downloaded);
    else if (IsExistingFile(localFile))
        loaded = LoadPictureFile(localFile, shown);
    else if (!downloaded.error.empty())
        loaded = std::move(downloaded); // it arrived, cannot be shown, and nothing replaces it
    if (loaded.picture || !loaded.error.empty()) {
        if (!loaded.picture)
            throw BannerPictureError(loaded.error);
        image->SetPicture(std::move(loaded.picture));
        image->SetURL(banner.linkAddress);
        return;
    }
    DrawBannerPlaceholder(image);
    image->SetURL(SiteBaseAddress());
}

void BannerShowSteps(TSkinLinkImage* img1, TSkinLinkImage* img2, const std::string& tag,
                     int& showCount, const std::function<void()>& reportCurrentError)
{
    FetchPromotionSettings(tag);
    if (showCount >= 1)
        return;
    bool allLoaded = true;
    const std::pair<TSkinLinkImage*, const char*> banners[] = {{img1, "fname1"}, {img2, "fname2"}};
    for (const auto& [image, key] : banners) {
        try {
            LoadBanner(image, key, tag);
        } catch (...) {
            allLoaded = false;
            reportCurrentError();
        }
    }
    if (allLoaded)
        ++showCount;
}

} // namespace tarnel
