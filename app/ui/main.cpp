// The entry of tarnel-calendar: initialise, create the main window, run the
// event loop until the window closes.
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "platform/qt/stop_signals.h"

int main(int argc, char** argv)
{
    tarnel::Application app(argc, argv);

    tarnel::MainWindow window;
    window.show();
    // Asked to stop by the system, the program closes its window as the user
    // would (the typed note is saved, the downloads stop) and ends.
    tarnel::CallOnStopSignals(&window, [&window] {
        window.close();
        tarnel::Application::quit();
    });
    return tarnel::Application::exec();
}
