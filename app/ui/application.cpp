#include "app/ui/application.h"

#include "annotations/utf8.h"
#include "platform/qt/fonts.h"

#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <map>

// The icon lives in this static library's resources, which are linked in
// only when referenced.
static void InitAppResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(app);
        return true;
    }();
    (void)registered;
}

namespace tarnel
{

namespace
{

ErrorPresenter& Presenter()
{
    static ErrorPresenter presenter;
    return presenter;
}

void Present(const std::string& message)
{
    const QString caption = ApplicationTitle();
    const QString text = QString::fromStdString(ErrorBoxText(message));
    if (const ErrorPresenter& presenter = Presenter()) {
        presenter(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // No application name is set: Qt's default, the executable's name, is
    // the title. The version is the program's own, for the status bar.
    setApplicationVersion(QStringLiteral(TARNEL_VERSION));
    // The task bar entry's icon (the caption shows none), and the desktop
    // entry the window belongs to.
    setWindowIcon(ProgramIcon());
    setDesktopFileName(QStringLiteral("org.tarnel.calendar"));
    // The window's fonts are named as on the system the design was made on.
    RegisterFontSubstitutions();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

QIcon ProgramIcon()
{
    InitAppResources();
    return QIcon(QStringLiteral(":/tarnel/app/icon.svg"));
}

QString ApplicationTitle()
{
    // completeBaseName drops only the last extension, as a title taken from
    // "name.exe" would.
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

std::string ErrorBoxText(std::string message)
{
    if (message.empty())
        return message;
    // The last character of the UTF-8 text; a broken one reads as U+FFFD.
    const Utf8Char last =
        DecodeUtf8(std::string_view(message).substr(Utf8CharStart(message, message.size() - 1)));
    const char32_t codePoint = last.length != 0 ? last.codePoint : U'\uFFFD';
    if (codePoint > U'.')
        message += '.';
    return message;
}

void SetErrorPresenter(ErrorPresenter presenter)
{
    Presenter() = std::move(presenter);
}

void ShowException(const std::exception& error)
{
    Present(error.what());
}

namespace
{

// The message last shown for each source of repeating failures.
std::map<std::string, std::string, std::less<>>& ShownErrors()
{
    static std::map<std::string, std::string, std::less<>> shown;
    return shown;
}

std::string CurrentMessage()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

} // namespace

void ShowCurrentExceptionOnce(std::string_view source)
{
    const std::string message = CurrentMessage();
    auto& shown = ShownErrors();
    const auto it = shown.find(source);
    if (it != shown.end() && it->second == message)
        return;
    shown.insert_or_assign(std::string(source), message);
    Present(message);
}

void ForgetShownError(std::string_view source)
{
    auto& shown = ShownErrors();
    if (const auto it = shown.find(source); it != shown.end())
        shown.erase(it);
}

void ShowCurrentException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        Present("Unknown error");
    }
}

} // namespace tarnel
