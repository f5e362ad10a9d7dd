// The promotion settings and banner pictures: what the window downloads from
// the product's web site and keeps next to the notes.
//
// SetConfig.ini holds, scrambled like every stored value, two sections named
// after the product tag: TAG+"path" with the picture address of each banner
// and TAG+"link" with the address a click on it opens; keys "fname1" and
// "fname2" name the two banners. The web site serves that file as TAG+".rar".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnel
{

// The product's web site root, ending in "/": the settings file and the
// pictures come from there, the status bar shows it and the placeholder
// banner links to it. The environment variable TARNEL_SITE_BASE replaces it,
// so a deployment or a test can point the program at its own server.
inline constexpr std::string_view kDefaultSiteBase = "https://tarnel.example.org/";
[[nodiscard]] std::string SiteBaseAddress();

inline constexpr std::string_view kPromotionSettingsName = "SetConfig.ini";

// DataFolder() + "SetConfig.ini".
[[nodiscard]] std::string PromotionSettingsPath();

// The settings file is a few lines; a bigger one is not read.
inline constexpr std::uint64_t kMaxPromotionSettingsBytes = 1 << 20;

// Whether a downloaded body is a settings file the banners can use: text
// (no zero byte) of at most kMaxPromotionSettingsBytes naming the picture of
// at least one banner (TAG+"path", "fname1" or "fname2"). An error page sent
// as a success, an empty or compressed body does not.
[[nodiscard]] bool IsUsablePromotionSettings(std::string_view body, std::string_view tag);

// The extension of a picture address, with its dot: the part from the last
// "." to the end. Empty when there is no dot or when that part holds a path
// separator ("/" or "\"), a drive or scheme colon or "..": the extension is
// glued to a file name in the program's folder and must never lead out of it.
[[nodiscard]] std::string SafePictureExtension(std::string_view pictureAddress);

// DataFolder() + bannerKey + SafePictureExtension(pictureAddress).
[[nodiscard]] std::string LocalPictureFileName(std::string_view bannerKey,
                                               std::string_view pictureAddress);

// The picture address and link address of one banner, read from
// PromotionSettingsPath(); empty when the file, section or key is missing or
// the file cannot be read (not a regular file, over
// kMaxPromotionSettingsBytes).
struct BannerSettings {
    std::string pictureAddress;
    std::string linkAddress;
};
[[nodiscard]] BannerSettings ReadBannerSettings(std::string_view tag, std::string_view bannerKey);

} // namespace tarnel
