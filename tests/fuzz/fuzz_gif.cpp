// The GIF path of the banner pictures: the blocks checked, the frames decoded,
// then the animation stepped through as the banner would play it.
#include "platform/qt/picture.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's GIF reader may hand frames through QPixmap, which needs a GUI
    // application.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const tarnel::PictureLoadResult result = tarnel::DecodePicture(bytes, "gif");
    if (!result.picture == result.error.empty())
        std::abort();
    if (!result.picture)
        return 0;
    tarnel::Picture& movie = *result.picture;
    for (int frame = 0; frame < 64 && movie.JumpToNextFrame(); ++frame) {
        if (movie.FrameDelay(movie.CurrentFrame()) < tarnel::kMinFrameDelayMs)
            std::abort();
        const QImage image = result.picture->CurrentImage();
        if (image.width() > tarnel::kMaxPictureSide || image.height() > tarnel::kMaxPictureSide)
            std::abort();
    }
    return 0;
}
