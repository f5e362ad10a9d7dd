/*
 * Checks an address and passes only absolute http or https URLs with a host to the current opener.
 * The opener is a process-wide function that defaults to QDesktopServices and can be swapped.
 */
#include "platform/qt/url_open.h"

#include <QDesktopServices>
#include <QUrl>

namespace tarnel
{
namespace
{

UrlOpener& CurrentOpener()
{
    static UrlOpener opener;
    return opener;
}

QUrl ParseWebUrl(const std::string& address)
{
    // Surrounding whitespace is trimmed first. StrictMode makes malformed input invalid instead of
    // letting it be repaired silently.
    const QUrl url(QString::fromStdString(address).trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return url;
}

} // namespace

bool IsWebUrl(const std::string& address)
{
    return !ParseWebUrl(address).isEmpty();
}

bool OpenWebUrl(const std::string& address)
{
    const QUrl url = ParseWebUrl(address);
    if (url.isEmpty())
        return false;
    if (const UrlOpener& opener = CurrentOpener())
        opener(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(CurrentOpener());
    CurrentOpener() = std::move(opener);
    return previous;
}

} // namespace tarnel
