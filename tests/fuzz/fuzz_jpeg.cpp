// The JPEG path of the banner pictures: a downloaded file decoded by libjpeg
// through our error manager, size cap and colour conversion. Any input must
// give an image within the size cap or an error message, never a crash.
#include "platform/qt/picture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const QImage image = tarnel::DecodeJpeg(data, size, &error);
    if (image.isNull() == error.empty())
        std::abort(); // exactly one of picture or message
    if (!image.isNull() &&
        (image.width() > tarnel::kMaxPictureSide || image.height() > tarnel::kMaxPictureSide))
        std::abort();
    return 0;
}
