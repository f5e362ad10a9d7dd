// The entry of tarnel-calendar: initialise, create the main window, run the
// event loop until the window closes.
#include "app/ui/application.h"
#include "app/ui/unit1.h"

int main(int argc, char** argv)
{
    tarnel::TApplication app(argc, argv);

    tarnel::TfrmAd frmAd;
    frmAd.show();
    return tarnel::TApplication::exec();
}
