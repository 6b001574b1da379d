/*
 * Adapts the app's settings and panel to the shared preferences and welcome window classes. Each
 * function passes a title, an empty hook and a builder lambda that creates the view.
 */
#include "Dialcove/Shell/AppWindows.hpp"

#include "Dialcove/Views/AppBrand.hpp"
#include "Dialcove/Views/ContactsPreferencesView.hpp"
#include "Dialcove/Views/ContactsWelcomeView.hpp"
#include "MurvelUI/Windows/PreferencesWindow.hpp"
#include "MurvelUI/Windows/WelcomeStepsWindow.hpp"
#include "Platform/Desktop/SyncFolderChoice.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"

#include <QCoreApplication>
#include <QWindow>

namespace Dialcove {

QWidget* showPreferencesWindow(ContactSettings& settings, const DesktopRoutes* routes,
                               const PanelKeyboard* keyboard) {
    return MurvelUI::PreferencesWindow::show(
        QCoreApplication::translate("ContactsPreferencesView", "Preferences"), false, [] {},
        [&settings, routes, keyboard] {
            auto* view = new ContactsPreferencesView(
                settings, false, [](QWidget* parent) { Platform::chooseSyncFolder(parent); });
            view->setShortcutRoutes(routes, keyboard);
            // The sync-folder place reads the configured folder, and clears it by storing no
            // folder.
            view->setSyncFolderPlace({&Platform::SyncFolderStore::configuredFolder,
                                      [] { Platform::SyncFolderStore::setConfiguredFolder(std::nullopt); }});
            return view;
        });
}

QWidget* showWelcomeWindow(ContactsPanel& panel, std::function<void()> finish,
                           const std::function<void(QWindow& window)>& beforeShow) {
    const QString title = appBrand().name;
    // `finish` is moved into the builder, which passes it to each view it makes.
    const MurvelUI::FixedWindow::ContentBuilder content = [&panel, finish = std::move(finish)] {
        return new ContactsWelcomeView(panel, false, finish);
    };
    // With a hook, the window is made first so that the hook can act on its native window before
    // show maps it. The window is then shown exactly as it would be without a hook.
    if (beforeShow) {
        QWidget* window = MurvelUI::WelcomeStepsWindow::makeWindow(title, [] {}, content);
        // The X window exists from here; what is set on it now is there when it maps.
        window->winId();
        beforeShow(*window->windowHandle());
    }
    return MurvelUI::WelcomeStepsWindow::show(title, [] {}, content);
}

void closeWelcomeWindow() {
    MurvelUI::WelcomeStepsWindow::close();
}

} // namespace Dialcove
