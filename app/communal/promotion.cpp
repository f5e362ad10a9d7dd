/*
 * Builds the addresses and local file names for the site's promotion material. These are the site
 * base, which the TARNEL_SITE_BASE environment variable can override, the promotion settings file
 * beside the executable, and a banner picture's local name made of its key and the address's
 * extension. Downloads go through DownloadToFile, which turns any exception into false.
 * ReadBannerSettings reads a banner's path and link entries from the downloaded settings with
 * IniValue and converts them from GB18030 to UTF-8.
 */
#include "app/communal/promotion.h"

#include "app/communal/communal.h"
#include "platform/core/download.h"
#include "platform/core/text_encoding.h"

#include <cstdlib>

namespace tarnel
{

std::string SiteBaseAddress()
{
    std::string base(kDefaultSiteBase);
    // An unset or empty variable keeps the built-in base.
    if (const char* forced = std::getenv("TARNEL_SITE_BASE");
        forced != nullptr && forced[0] != '\0')
        base = forced;
    // A trailing '/' is added when missing, so callers can append a file name directly.
    if (base.back() != '/')
        base += '/';
    return base;
}

std::string PromotionSettingsPath()
{
    return ExeDir() + std::string(kPromotionSettingsName);
}

bool DownloadToFile(const std::string& address, const std::string& fileName)
{
    try {
        return DownloadUrlToFile(address, fileName);
    } catch (...) {
        // A download only ever answers yes or no; the caller falls back.
        return false;
    }
}

bool FetchPromotionSettings(const std::string& tag)
{
    return DownloadToFile(SiteBaseAddress() + tag + ".rar", PromotionSettingsPath());
}

std::string SafePictureExtension(std::string_view pictureAddress)
{
    // The extension starts at the last dot: "pics/banner.gif" gives ".gif". In "a.b/c" the part
    // after the dot is ".b/c", which holds a separator and gives empty, and so does an address
    // with no dot at all.
    const auto dot = pictureAddress.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    const std::string_view extension = pictureAddress.substr(dot);
    if (extension.find_first_of("/\\:") != std::string_view::npos ||
        extension.find("..") != std::string_view::npos)
        return {};
    return std::string(extension);
}

std::string LocalPictureFileName(std::string_view bannerKey, std::string_view pictureAddress)
{
    // When the extension is refused, the file name is the bare banner key beside the executable.
    return ExeDir() + std::string(bannerKey) + SafePictureExtension(pictureAddress);
}

BannerSettings ReadBannerSettings(std::string_view tag, std::string_view bannerKey)
{
    const std::string settings = PromotionSettingsPath();
    const std::string prefix(tag);
    // The file is written on Windows, in code page 936; addresses are almost
    // always ASCII, which the conversion leaves as it is.
    return {Gb18030ToUtf8(IniValue(settings, kIniRead, prefix + "path", bannerKey)),
            Gb18030ToUtf8(IniValue(settings, kIniRead, prefix + "link", bannerKey))};
}

} // namespace tarnel
