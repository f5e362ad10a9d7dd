// Loading the two promotion banners of the main window.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace tarnel
{

class TSkinLinkImage;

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
// copy; the banner's URL is then left as it was.
void LoadBanner(TSkinLinkImage* image, const std::string& bannerKey, const std::string& tag);

// The banner steps of the main window's show handler, run at every show:
//   1. fetch the promotion settings (a failure is silent: the copy of an
//      earlier run, if any, serves);
//   2. on the first show only (showCount still 0), load both banners, each
//      on its own: a picture that cannot be shown is handed to
//      reportCurrentError (called inside the catch block) and the other
//      banner still loads;
//   3. count the show once both banners loaded, so a show that hit an error
//      tries both again next time.
void BannerShowSteps(TSkinLinkImage* img1, TSkinLinkImage* img2, const std::string& tag,
                     int& showCount, const std::function<void()>& reportCurrentError);

// Draws the placeholder on a new white canvas of the banner's size: a small
// red-outlined square in the corner and the invitation text.
void DrawBannerPlaceholder(TSkinLinkImage* image);

} // namespace tarnel
