#include "Platform/Desktop/FloatingPanel.hpp"
#include "Platform/X11/X11ClipboardHandover.hpp"
#include "Platform/X11/X11EventHub.hpp"
#include "X11TestClient.hpp"
#include "XTestSupport.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>

using namespace Platform;

namespace {

// The hub reads whether it runs under XWayland when it is made: a session variable says so here.
struct PretendSession {
    explicit PretendSession(bool wayland) : before(qgetenv("WAYLAND_DISPLAY")) {
        if (wayland)
            qputenv("WAYLAND_DISPLAY", "wayland-test");
        else
            qunsetenv("WAYLAND_DISPLAY");
    }
    ~PretendSession() {
        if (before.isEmpty())
            qunsetenv("WAYLAND_DISPLAY");
        else
            qputenv("WAYLAND_DISPLAY", before);
    }
    QByteArray before;
};

void copy(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    syncWithX();
}

// Under XWayland a copy is owed to the desktop until another client asks for the clipboard; asking
// for another selection does not pay it, and on an X server of its own nothing is owed.
TEST(X11ClipboardHandover, IsOwedFromACopyUntilAnotherClientAsksForTheClipboard) {
    for (const bool wayland : {true, false}) {
        SCOPED_TRACE(wayland ? "XWayland" : "an X server of its own");
        const PretendSession session(wayland);
        X11EventHub hub;
        X11ClipboardHandover handover(hub);
        QSignalSpy taken(&handover, &ClipboardHandover::taken);
        EXPECT_FALSE(handover.isOwed());
        copy(QStringLiteral("+55 21 98765-4321"));
        ASSERT_EQ(handover.isOwed(), wayland);
        if (!wayland)
            continue;

        X11TestClient desktop;
        desktop.convertSelection("PRIMARY", "TARGETS");
        syncWithX();
        EXPECT_TRUE(handover.isOwed());
        desktop.convertSelection("CLIPBOARD", "TARGETS");
        ASSERT_TRUE(waitUntil([&] { return !taken.isEmpty(); }));
        EXPECT_FALSE(handover.isOwed());
        EXPECT_EQ(taken.size(), 1);

        // Owed again by the next copy.
        copy(QStringLiteral("ana@example.com"));
        EXPECT_TRUE(handover.isOwed());
    }
}

// The panel a desktop manages keeps the focus after a copy until the desktop took it, and no
// longer than the bound when it never asks; shown again meanwhile, it stays.
TEST(X11ClipboardHandover, ThePanelGoesOnceTheDesktopTookTheCopy) {
    const PretendSession session(true);
    X11EventHub hub;
    FloatingPanel panel(hub);
    ASSERT_TRUE(panel.isManaged());
    const auto present = [&] {
        panel.present(QRect(100, 100, 300, 200));
        return waitUntil([&] { return panel.isVisible(); });
    };
    X11TestClient desktop;

    ASSERT_TRUE(present());
    copy(QStringLiteral("first"));
    panel.dismiss();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isDismissing());
    desktop.convertSelection("CLIPBOARD", "TARGETS");
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
    EXPECT_FALSE(panel.isDismissing());

    // Nothing owed: it goes at once.
    ASSERT_TRUE(present());
    panel.dismiss();
    EXPECT_FALSE(panel.isVisible());

    // Shown again while it waits: it stays, and the desktop's late request changes nothing.
    ASSERT_TRUE(present());
    copy(QStringLiteral("second"));
    panel.dismiss();
    ASSERT_TRUE(panel.isDismissing());
    ASSERT_TRUE(present());
    EXPECT_FALSE(panel.isDismissing());
    desktop.convertSelection("CLIPBOARD", "TARGETS");
    syncWithX();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.isVisible());

    // A desktop that never asks: gone within the bound all the same.
    copy(QStringLiteral("third"));
    panel.dismiss();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
}

} // namespace
