// The application object and its default error handler: an error that
// escapes an event handler is shown in a message box (the message, the
// application title as caption, an error icon, OK) and the program goes on.
#pragma once

#include <QApplication>
#include <QIcon>

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnel
{

class Application : public QApplication
{
    Q_OBJECT
  public:
    Application(int& argc, char** argv);

    // Catches what a handler threw and shows it, so one failed action does
    // not end the program.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The program's icon (the one its desktop entry installs).
[[nodiscard]] QIcon ProgramIcon();

// The application title: the executable's file name without its extension.
[[nodiscard]] QString ApplicationTitle();

// The message as the box shows it: a full stop is added when the last
// character sorts after "." (so "… config.ini" gains one, "Done." and
// "Failed!" do not). Characters are compared as Unicode code points.
[[nodiscard]] std::string ErrorBoxText(std::string message);

// Shows the box for an error. The presenter is where the box appears: by
// default a modal message box; tests install their own to catch it.
using ErrorPresenter = std::function<void(const QString& caption, const QString& text)>;
void SetErrorPresenter(ErrorPresenter presenter); // empty: the message box
void ShowException(const std::exception& error);
void ShowCurrentException(); // inside a catch block: shows whatever was thrown
// For failures that come back on their own (a file watcher's reload, the
// same file read at start): shows what was thrown unless it is the message
// last shown for this source, so the user hears of each failure once, not
// at every change. ForgetShownError(source) once the source works again.
void ShowCurrentExceptionOnce(std::string_view source);
void ForgetShownError(std::string_view source);

// Runs a handler and shows anything it throws: how the window's buttons and
// show handler reach the default error handler without unwinding through Qt.
template <class Handler> void RunGuarded(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ShowCurrentException();
    }
}

} // namespace tarnel
