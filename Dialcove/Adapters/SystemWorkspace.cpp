/*
 * Opens URLs on the desktop, turning a card link into a file first. open strips the card prefix,
 * percent-decodes the rest into a contact identifier, asks the lookup for that contact's file path
 * and opens its file URL. Any other URL is opened as given. hasApplication looks only at the URL's
 * scheme.
 */
#include "Dialcove/Adapters/SystemWorkspace.hpp"

#include "Dialcove/Async/MainThread.hpp"
#include "Platform/Launch/SchemeHandlerLookup.hpp"
#include "Platform/Launch/UrlOpener.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>

namespace Dialcove {

namespace {

const QString cardPrefix = QStringLiteral("addressbook://");

} // namespace

SystemWorkspace::SystemWorkspace(CardFileLookup cardFile, std::chrono::milliseconds openTimeout)
    : cardFile_(std::move(cardFile)), openTimeout_(openTimeout) {}

bool SystemWorkspace::hasApplication(const QString& url) {
    if (!Platform::UrlOpener::isWellFormed(url))
        return false;
    // The scheme is the text before the first colon: for "tel:123" the handler looked up is the
    // one for "tel".
    return Platform::SchemeHandlerLookup::applicationFor(QStringView(url).first(url.indexOf(u':')))
        .has_value();
}

QCoro::Task<bool> SystemWorkspace::open(QString url) {
    assertMainThread();
    const std::chrono::milliseconds timeout = openTimeout_;
    QString target = url;
    if (url.startsWith(cardPrefix, Qt::CaseInsensitive)) {
        if (!cardFile_ || !Platform::UrlOpener::isWellFormed(url))
            co_return false;
        const QByteArray raw = QByteArray::fromPercentEncoding(url.mid(cardPrefix.size()).toLatin1());
        const std::optional<QString> path = cardFile_(DialcoveCore::ContactID(raw.toStdString()));
        const std::optional<QString> file = path ? Platform::UrlOpener::fileUrl(*path) : std::nullopt;
        if (!file)
            co_return false;
        target = *file;
    }
    // Any outcome but failed counts as opened, including a handler still running when the timeout
    // is reached.
    const Platform::UrlOpener::Outcome outcome = co_await Platform::UrlOpener::open(target, timeout);
    co_return outcome != Platform::UrlOpener::Outcome::failed;
}

} // namespace Dialcove
