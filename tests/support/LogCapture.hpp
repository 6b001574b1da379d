#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QtGlobal>

namespace TestSupport {

// Collects the messages logged while it lives, on any thread. `messages` is read on the test's
// thread once what logs has answered; `of` may be read at any time.
class LogCapture {
public:
    LogCapture() {
        {
            const QMutexLocker lock(&mutex);
            current = this;
        }
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                const QMutexLocker lock(&mutex);
                if (current)
                    current->messages.append({QString::fromLatin1(context.category), text, type});
            });
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        const QMutexLocker lock(&mutex);
        current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Message {
        QString category;
        QString text;
        QtMsgType type;
    };
    QList<Message> messages;

    // The messages of one category at one level.
    QList<Message> of(const QString& category, QtMsgType type) const {
        const QMutexLocker lock(&mutex);
        QList<Message> found;
        for (const Message& message : messages)
            if (message.category == category && message.type == type)
                found.append(message);
        return found;
    }

private:
    static inline QMutex mutex;
    static inline LogCapture* current = nullptr;
    QtMessageHandler previous_;
};

} // namespace TestSupport
