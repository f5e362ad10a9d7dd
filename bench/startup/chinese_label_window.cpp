// The floor for memory: the same window holding one label of Chinese text, so
// that a CJK font is found, loaded and shaped as the calendar must.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("2026年12月13日 星期日 农历冬月初五 丙午年 庚子月"));
    window.resize(681, 444);
    window.show();
    return QApplication::exec();
}
