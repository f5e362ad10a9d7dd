// The entry of tarnel-calendar: initialise, create the main window, run the
// event loop until the window closes. With --tray (the login entry's option)
// the window starts hidden in the tray, where the reminders still come.
#include "app/reminders/autostart.h"
#include "app/ui/anniversary_parts.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"

int main(int argc, char** argv)
{
    tarnel::Application app(argc, argv);

    tarnel::MainWindow window;
    window.Anniversaries().StartReminders();
    if (tarnel::Application::arguments().contains(QString::fromLatin1(tarnel::kTrayOption)))
        window.Anniversaries().StartInTray();
    else
        window.show();
    return tarnel::Application::exec();
}
