// Opening a web address with the desktop's default handler.
//
// Addresses come from a downloaded settings file, so only http and https
// addresses with a host are ever handed on: a file path, a program, or any
// other scheme (file:, javascript:, mailto:, a custom handler ...) is refused
// and nothing happens.
#pragma once

#include <functional>
#include <string>

class QUrl;

namespace tarnel
{

// True for an absolute http or https URL with a host.
[[nodiscard]] bool IsWebUrl(const std::string& address);

// Opens the address when IsWebUrl holds; returns whether it was handed on.
bool OpenWebUrl(const std::string& address);

// What actually opens a URL. The default asks QDesktopServices; tests
// install their own to observe the calls without starting a browser.
using UrlOpener = std::function<void(const QUrl&)>;

// Installs `opener` (an empty function restores the default) and returns
// the one it replaces.
UrlOpener SetUrlOpener(UrlOpener opener);

} // namespace tarnel
