// Loading the two promotion banners of the main window.
#pragma once

#include <stdexcept>
#include <string>

namespace tarnel {

class TSkinLinkImage;

// Raised when a banner's picture file cannot be shown: an unknown extension
// ("Unknown picture file extension (.png)") or a file its decoder refuses.
class BannerPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills one banner from the promotion settings, in this order of preference:
//   1. the picture downloaded afresh from the address in the settings;
//   2. the copy of that picture kept from an earlier run;
//   3. the placeholder, linking to the product's web site.
// With a picture, the banner's URL becomes the settings' link for it (empty:
// a click opens nothing). Throws BannerPictureError when a picture file is
// there but cannot be shown; the banner's URL is then left as it was.
void LoadBanner(TSkinLinkImage* image, const std::string& bannerKey, const std::string& tag);

// Draws the placeholder on a new white canvas of the banner's size: a small
// red-outlined square in the corner and the invitation text.
void DrawBannerPlaceholder(TSkinLinkImage* image);

} // namespace tarnel
