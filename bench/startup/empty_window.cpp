// The lower bound of a start: an empty Qt Widgets window of the calendar's
// designed size, built with the same Qt and flags as tarnel-calendar.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(681, 444);
    window.show();
    return QApplication::exec();
}
