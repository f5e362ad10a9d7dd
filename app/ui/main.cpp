// The entry of tarnel-calendar: initialise, create the main window, run the
// event loop until the window closes.
#include "app/ui/application.h"
#include "app/ui/main_window.h"

int main(int argc, char** argv)
{
    tarnel::Application app(argc, argv);

    tarnel::MainWindow window;
    window.show();
    return tarnel::Application::exec();
}
