// Not a test: opens the real window and saves a picture of it, for the
// README. Run under xvfb-run so the picture is what a screen shows:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tests/app/window/window_shot docs/window.png
#include "app/ui/application.h"
#include "app/ui/main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_shot OUTPUT.png\n");
        return 2;
    }
    tarnel::Application app(argc, argv);
    tarnel::MainWindow window;
    window.show();
    const QString out = QString::fromLocal8Bit(argv[1]);
    int rc = 1;
    // Give the window system time to map and paint the window.
    QTimer::singleShot(1500, [&] {
        QPixmap shot =
            window.screen()->grabWindow(0, window.x(), window.y(), window.width(), window.height());
        // Platforms that cannot read the screen back get the window's own rendering.
        if (shot.isNull())
            shot = window.grab();
        rc = shot.save(out) ? 0 : 1;
        QCoreApplication::quit();
    });
    tarnel::Application::exec();
    return rc;
}
