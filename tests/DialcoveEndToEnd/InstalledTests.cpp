#include "Dialcove/Shell/StatusIconArt.hpp"
#include "EndToEndFixture.hpp"
#include "Platform/Installation/DesktopEntryFile.hpp"
#include "Platform/Installation/DesktopIdentity.hpp"
#include "tests/support/FakeStatusNotifierWatcher.hpp"
#include "tests/support/FakeSettingsPortal.hpp"
#include "tests/support/PrivateBus.hpp"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QSize>

namespace {

using namespace EndToEndTest;
using DialcoveCore::MenuStatus;
using TestSupport::FakeStatusNotifierWatcher;

// One entry of a com.canonical.dbusmenu layout, (ia{sv}av), with those below it.
struct MenuNode {
    int id = 0;
    QString label;
    std::vector<MenuNode> children;
};

MenuNode readMenuNode(const QDBusArgument& argument) {
    MenuNode node;
    QVariantMap properties;
    argument.beginStructure();
    argument >> node.id >> properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children.push_back(readMenuNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    node.label = properties.value(QStringLiteral("label")).toString();
    return node;
}

// The build installed into a prefix of the test's home as `cmake --install` puts it, and the
// environment of a session that knows it: its bin/ first on PATH, its share/ among the data folders.
class InstalledCopy : public EndToEnd {
protected:
    InstalledCopy() {
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(CMAKE_COMMAND),
                      {"--install", QStringLiteral(DIALCOVE_BUILD_DIR), "--prefix", prefix()});
        installed = install.waitForFinished(60000) && install.exitStatus() == QProcess::NormalExit &&
                    install.exitCode() == 0;
        installLog = install.readAll();
    }

    QString prefix() const { return xdg.path("prefix"); }
    QString program() const { return prefix() + "/bin/dialcove"; }

    QProcessEnvironment installedEnvironment() const {
        QProcessEnvironment session = environment();
        session.insert("PATH", prefix() + "/bin:" + session.value("PATH"));
        session.insert("XDG_DATA_DIRS", prefix() + "/share:/usr/share");
        return session;
    }

    // The icon's menu while it is open: a popup of the program, taller than a tooltip.
    std::optional<DesktopWindow> menu() const {
        for (const DesktopWindow& window : viewableWindows(client.connection(), client.root()))
            if (window.belongsTo("dialcove") && window.parent == client.root() && window.overrideRedirect &&
                window.frame.width() != 368 && window.frame.height() >= 48)
                return window;
        return std::nullopt;
    }

    // Clicks the `index`th of the open menu's three entries.
    bool clickMenuEntry(int index) {
        const QRect frame = menu()->frame;
        constexpr int entries = 4; // Search Contacts, Preferences, Getting Started, Quit
        const int y = frame.top() + frame.height() * (2 * index + 1) / (2 * entries);
        return xdotool({"mousemove", QString::number(frame.center().x()), QString::number(y), "click", "1"});
    }

    bool rightClickOn(const DesktopWindow& window) {
        const QPoint centre = window.frame.center();
        return xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "3"});
    }

    bool installed = false;
    QByteArray installLog;
};

// The colours of a window's pixels, as another client reads them from the screen.
QSet<QRgb> coloursOf(const DesktopWindow& window) {
    QProcess import;
    import.start(QStringLiteral("import"), {"-window", QString::number(window.id), "png:-"});
    import.waitForFinished(10000);
    const QImage image = QImage::fromData(import.readAllStandardOutput(), "PNG");
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

TEST_F(InstalledCopy, EveryStatusHasItsSymbolicIconWhereTheThemeLooks) {
    ASSERT_TRUE(installed) << installLog.constData();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    // The theme's folders are those of hicolor's index.theme, which the system's copy holds.
    QIcon::setThemeSearchPaths({prefix() + "/share/icons", "/usr/share/icons"});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    for (const MenuStatus status : {MenuStatus::ready, MenuStatus::disabled, MenuStatus::needsPermission,
                                    MenuStatus::shortcutConflict, MenuStatus::copied}) {
        const QString name = Dialcove::StatusIconArt::themeName(status);
        EXPECT_TRUE(QIcon::hasThemeIcon(name)) << name.toStdString();
        EXPECT_FALSE(QIcon::fromTheme(name).pixmap(22, 22).isNull()) << name.toStdString();
    }
    EXPECT_TRUE(QIcon::hasThemeIcon(Platform::DesktopIdentity::appId()));
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(theme);
}

TEST_F(InstalledCopy, ItsTrayIconShowsAndItsMenuOpensPreferencesWhereOpenAtLoginNamesIt) {
    ASSERT_TRUE(installed) << installLog.constData();
    startTray();
    DialcoveRun run(installedEnvironment(), program());
    ASSERT_TRUE(run.waitUntilRunning()) << run.log().constData();
    ASSERT_TRUE(waitLong([&] { return icon().has_value(); })) << windowList() << run.log().constData();
    const DesktopWindow trayIcon = settledIcon();
    // The symbol is drawn on the tray's background, once the icon has painted.
    EXPECT_TRUE(waitLong([&] { return coloursOf(trayIcon).size() >= 2; }));

    // A right click opens the menu, not the panel; its second entry opens the preferences.
    ASSERT_TRUE(rightClickOn(trayIcon));
    ASSERT_TRUE(waitUntil([&] { return menu().has_value(); })) << windowList();
    QTest::qWait(200);
    EXPECT_FALSE(panel().has_value());
    ASSERT_TRUE(clickMenuEntry(1));
    ASSERT_TRUE(waitUntil([&] { return otherWindow().has_value(); })) << windowList();
    EXPECT_EQ(otherWindow()->frame.width(), 560) << "the preferences window";

    // Open at Login, switched on with the keyboard, writes an entry that starts the installed copy
    // by the name PATH finds it under, with the menu entry's name, comment and icon. The window opens
    // with the focus on its first control, that switch.
    QTest::qWait(300);
    const QString entry = xdg.path("config/autostart/works.murvel.dialcove.desktop");
    ASSERT_TRUE(key("space"));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(entry); })) << run.log().constData();
    const QHash<QString, QString> keys =
        Platform::DesktopEntryFile::read(entry).value_or(QHash<QString, QString>());
    EXPECT_EQ(keys.value("Exec"), "dialcove --autostart");
    EXPECT_EQ(keys.value("Name"), "Dialcove");
    EXPECT_EQ(keys.value("Icon"), "works.murvel.dialcove");
    EXPECT_EQ(keys.value("Comment"), Platform::DesktopIdentity::summary());
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().constData();

    // The menu's last entry quits.
    ASSERT_TRUE(rightClickOn(trayIcon));
    ASSERT_TRUE(waitUntil([&] { return menu().has_value(); })) << windowList();
    QTest::qWait(200);
    const std::string shown = windowList();
    ASSERT_TRUE(clickMenuEntry(3));
    EXPECT_EQ(run.exitWithin(10000), 0) << shown << run.log().constData();
}

TEST_F(InstalledCopy, ItsStartRenewsTheOpenAtLoginEntryABuildFolderCopyWrote) {
    ASSERT_TRUE(installed) << installLog.constData();
    // `make run` turned Open at Login on, then the build folder went away.
    const QString entry = xdg.path("config/autostart/works.murvel.dialcove.desktop");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).absolutePath()));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Dialcove\nExec=\"" +
               QFile::encodeName(xdg.path("gone/build-run/Dialcove/dialcove")) +
               "\" --autostart\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    file.close();

    DialcoveRun run(installedEnvironment(), program());
    ASSERT_TRUE(run.waitUntilRunning()) << run.log().constData();
    const QHash<QString, QString> keys =
        Platform::DesktopEntryFile::read(entry).value_or(QHash<QString, QString>());
    EXPECT_EQ(keys.value("Exec"), "dialcove --autostart");
    EXPECT_EQ(keys.value("Icon"), "works.murvel.dialcove");
}

TEST_F(InstalledCopy, AStatusNotifierHostGetsTheInstalledIconByNameAndTheMenusEntriesWork) {
    ASSERT_TRUE(installed) << installLog.constData();
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    FakeStatusNotifierWatcher watcher(bus.connect());
    ASSERT_TRUE(watcher.isRegistered());
    // A desktop that says it prefers dark: its tray draws a symbolic icon in its own colours.
    TestSupport::FakeSettingsPortal portal(bus.connect());
    ASSERT_TRUE(portal.isRegistered());
    portal.colorScheme = 1;
    QProcessEnvironment session = installedEnvironment();
    session.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    DialcoveRun run(session, program());
    ASSERT_TRUE(run.waitUntilRunning()) << run.log().constData();
    ASSERT_TRUE(waitLong([&] { return !watcher.items.isEmpty(); })) << run.log().constData();

    QDBusConnection host = bus.connect();
    const QString item = watcher.items.front();
    const auto call = [&](const QString& path, const QString& interface, const QString& member,
                          const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(item, path, interface, member);
        message.setArguments(arguments);
        return host.call(message, QDBus::Block, 10000);
    };
    const auto property = [&](const char* name) {
        const QDBusMessage reply = call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                                        {"org.kde.StatusNotifierItem", QString::fromLatin1(name)});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    };
    // Named once the desktop said its colours.
    EXPECT_TRUE(waitLong([&] { return property("IconName").toString() == "works.murvel.dialcove-ready-symbolic"; }))
        << property("IconName").toString().toStdString();

    const QString menuPath = property("Menu").value<QDBusObjectPath>().path();
    ASSERT_FALSE(menuPath.isEmpty());
    const QDBusMessage layout = call(menuPath, "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()});
    ASSERT_EQ(layout.arguments().size(), 2) << layout.errorMessage().toStdString();
    const MenuNode menu = readMenuNode(layout.arguments()[1].value<QDBusArgument>());
    QStringList labels;
    for (const MenuNode& entry : menu.children)
        labels << entry.label;
    ASSERT_EQ(labels, (QStringList{"Search Contacts", "Preferences", "Getting Started", "Quit"}));
    const auto click = [&](int entry) {
        call(menuPath, "com.canonical.dbusmenu", "Event",
             {menu.children[std::size_t(entry)].id, "clicked", QVariant::fromValue(QDBusVariant(QString())),
              0u});
    };

    // The host's left click toggles the panel; the menu's third entry opens the welcome window, its
    // first the panel again.
    call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", {0, 0});
    ASSERT_TRUE(waitUntil([&] { return panel().has_value(); })) << windowList() << run.log().constData();
    click(2);
    EXPECT_TRUE(waitUntil([&] { return !panel() && otherWindow().has_value(); })) << windowList();
    click(0);
    EXPECT_TRUE(waitUntil([&] { return panel().has_value(); })) << windowList() << run.log().constData();
    click(3);
    EXPECT_EQ(run.exitWithin(10000), 0) << run.log().constData();
}

} // namespace

namespace {

// The StatusNotifierItem's icon as a host reads it: its name, and the sizes of the pixmaps it sends.
struct SentIcon {
    QString name;
    QList<QSize> pixmaps;
};

SentIcon sentIcon(const QDBusConnection& host, const QString& item) {
    const auto property = [&](const char* name) {
        QDBusMessage message = QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                              "org.freedesktop.DBus.Properties", "Get");
        message.setArguments({"org.kde.StatusNotifierItem", QString::fromLatin1(name)});
        return host.call(message, QDBus::Block, 10000).arguments().value(0).value<QDBusVariant>().variant();
    };
    SentIcon sent{property("IconName").toString(), {}};
    const QDBusArgument pixmaps = property("IconPixmap").value<QDBusArgument>();
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> bytes;
        pixmaps.endStructure();
        if (bytes.size() == qsizetype(width) * height * 4)
            sent.pixmaps << QSize(width, height);
    }
    pixmaps.endArray();
    return sent;
}

TEST_F(InstalledCopy, UnderAPrefixTheDesktopDoesNotSearchTheTrayGetsTheDrawnIcon) {
    ASSERT_TRUE(installed) << installLog.constData();
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    FakeStatusNotifierWatcher watcher(bus.connect());
    ASSERT_TRUE(watcher.isRegistered());
    // A desktop that says nothing of its colours may not recolour a symbolic icon either (sway's bar
    // draws it dark on black): it gets the drawn one, edged to read on any bar.
    const struct {
        const char* dataDirs; // %1: the prefix
        std::optional<uint> colorScheme;
        bool byName;
    } cases[] = {{"%1/share:/usr/share", 2, true}, {"/usr/share", 2, false}, {"%1/share:/usr/share", {}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dataDirs << ", scheme " << c.colorScheme.value_or(99));
        watcher.items.clear();
        std::optional<TestSupport::FakeSettingsPortal> portal;
        if (c.colorScheme) {
            portal.emplace(bus.connect());
            ASSERT_TRUE(portal->isRegistered());
            portal->colorScheme = c.colorScheme;
        }
        QProcessEnvironment session = installedEnvironment();
        session.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        session.insert("XDG_DATA_DIRS", QString::fromLatin1(c.dataDirs).arg(prefix()));
        DialcoveRun run(session, program());
        ASSERT_TRUE(run.waitUntilRunning()) << run.log().constData();
        ASSERT_TRUE(waitLong([&] { return !watcher.items.isEmpty(); })) << run.log().constData();
        SentIcon sent = sentIcon(bus.connect(), watcher.items.front());
        // Named once the desktop said its colours.
        if (c.byName)
            waitLong([&] { return (sent = sentIcon(bus.connect(), watcher.items.front())).name != ""; });
        EXPECT_EQ(sent.name, c.byName ? "works.murvel.dialcove-ready-symbolic" : "");
        // The drawn icon goes along either way: a host draws it where it finds no such name.
        EXPECT_FALSE(sent.pixmaps.isEmpty());
    }
}

} // namespace
