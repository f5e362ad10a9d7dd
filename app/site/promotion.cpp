/*
 * Derives the site root and the settings and picture paths in the data folder, checks a downloaded
 * settings body, and reads one banner's addresses from the kept file. A banner's local picture
 * name is its key plus an extension cut from the address ReadBannerSettings returns.
 */
#include "app/site/promotion.h"

#include "app/notes/stored_values.h"
#include "platform/core/ini_file.h"
#include "platform/core/text_encoding.h"

#include <cstdlib>

namespace tarnel
{

std::string SiteBaseAddress()
{
    std::string base(kDefaultSiteBase);
    if (const char* forced = std::getenv("TARNEL_SITE_BASE");
        forced != nullptr && forced[0] != '\0')
        base = forced;
    if (base.back() != '/')
        base += '/';
    return base;
}

std::string PromotionSettingsPath()
{
    return DataFolder() + std::string(kPromotionSettingsName);
}

bool IsUsablePromotionSettings(std::string_view body, std::string_view tag)
{
    if (body.size() > kMaxPromotionSettingsBytes)
        return false;
    // UTF-16 text holds zero bytes; the file is read as IniFile reads it.
    const ini_text::FileText file = ini_text::DecodeFile(body);
    if (file.encoding == ini_text::FileEncoding::Bytes && body.find('\0') != std::string_view::npos)
        return false;
    // Tag "abc" looks in section "abcpath"; either of the two banner keys there is enough.
    const std::string section = std::string(tag) + "path";
    return ini_text::Lookup(file.text, section, "fname1") ||
           ini_text::Lookup(file.text, section, "fname2");
}

std::string SafePictureExtension(std::string_view pictureAddress)
{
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
    return DataFolder() + std::string(bannerKey) + SafePictureExtension(pictureAddress);
}

BannerSettings ReadBannerSettings(std::string_view tag, std::string_view bannerKey)
{
    const IniFile settings(PromotionSettingsPath(), kMaxPromotionSettingsBytes);
    const std::string prefix(tag);
    const auto value = [&](const std::string& section) {
        // Stored scrambled, as readScrambled reads it. The file is written on
        // Windows, in code page 936; addresses are almost always ASCII,
        // which the conversion leaves as it is.
        return Gb18030ToUtf8(
            UnscrambleValue(settings.ReadString(section, bannerKey), kScrambleKey));
    };
    // Both values come from sections named after the tag, under the banner key.
    return {value(prefix + "path"), value(prefix + "link")};
}

} // namespace tarnel
