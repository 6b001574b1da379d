/*
 * Installs an application-wide event filter that calls a handler on each key press or shortcut
 * override whose key is not a modifier. start installs once, stop removes the filter and drops the
 * handler, and the destructor calls stop.
 */
#include "MurvelUI/Controls/KeyboardUseMonitor.hpp"

#include "Platform/Desktop/ModifierKeys.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QThread>

namespace MurvelUI {

KeyboardUseMonitor::KeyboardUseMonitor(QObject* parent) : QObject(parent) {}

KeyboardUseMonitor::~KeyboardUseMonitor() {
    stop();
}

void KeyboardUseMonitor::start(std::function<void()> handler) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // A second start while installed is ignored and keeps the first handler.
    if (installed_)
        return;
    handler_ = std::move(handler);
    QCoreApplication::instance()->installEventFilter(this);
    installed_ = true;
}

void KeyboardUseMonitor::stop() {
    if (!installed_)
        return;
    // The application may already be gone when the destructor runs.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    installed_ = false;
    handler_ = nullptr;
}

bool KeyboardUseMonitor::eventFilter(QObject*, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && handler_ &&
        !Platform::ModifierKeys::contains(static_cast<QKeyEvent*>(event)->key())) {
        // A copy: the handler may stop this monitor.
        const std::function<void()> handler = handler_;
        handler();
    }
    // Returns false, so no event is ever consumed.
    return false;
}

} // namespace MurvelUI
