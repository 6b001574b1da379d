/*
 * Checks that SchemeHandlerLookup::applicationFor picks the desktop ID that handles a URL scheme
 * by the XDG default and association rules, inside an XdgSandbox whose folders the tests fill with
 * desktop entries and mimeapps.list files. Each case empties the sandbox, writes only its own
 * files, and sets the current desktop before one lookup. PATH points at the sandbox's bin folder
 * alone, so a TryExec program counts as present only when a case writes it there. chatEntry and
 * defaultsList build the file contents the cases share.
 */
#include "Platform/Launch/SchemeHandlerLookup.hpp"
#include "tests/support/QtPrinters.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using Platform::SchemeHandlerLookup;

namespace {

// A desktop entry for the chat scheme; `extra` adds lines or, coming first, overrides them.
QByteArray chatEntry(const QByteArray& extra = {},
                     const QByteArray& mimeType = "x-scheme-handler/whatsapp;") {
    // With an empty mimeType the MimeType line is dropped, so the entry declares nothing; a case
    // that still expects it chosen shows the choice came from a mimeapps.list group.
    return "[Desktop Entry]\n" + extra + "Type=Application\nName=Chat\nExec=chat %u\n" +
           (mimeType.isEmpty() ? QByteArray() : "MimeType=" + mimeType + "\n");
}

QByteArray defaultsList(const QByteArray& ids) {
    // The IDs are written as given, so callers pass a semicolon-separated list in order:
    // "gone.desktop;chat.desktop;" names an uninstalled entry first and an installed one second.
    return "[Default Applications]\nx-scheme-handler/whatsapp=" + ids + "\n";
}

class SchemeHandlerLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An invalid sandbox would let lookups read the real user's folders, so the test stops
        // here.
        ASSERT_TRUE(xdg.isValid());
        // Only the sandbox's bin folder is on PATH: a TryExec of chat is found only when a case
        // writes bin/chat.
        xdg.setVariable("PATH", QFile::encodeName(xdg.path("bin")));
    }

    // Paths such as config/, data/, share1/, share2/, etc/ and bin/ given to write and path name
    // folders inside this sandbox.
    TestSupport::XdgSandbox xdg;
};

} // namespace

TEST_F(SchemeHandlerLookupTest, FollowsTheXdgDefaultAndAssociationRules) {
    // One lookup per case: the files to write under the sandbox, the desktop name, and the desktop
    // ID expected or nullopt when nothing handles the scheme.
    const struct {
        const char* name;
        std::map<QString, QByteArray> files;
        const char* desktop; // XDG_CURRENT_DESKTOP
        // For an entry in a subfolder the ID joins folder and file with a dash:
        // share1/applications/vendor/chat.desktop is found as vendor-chat.desktop.
        std::optional<QString> expected;
    } cases[] = {
        {"nothing installed", {}, "", std::nullopt},
        {"an unrelated application",
         {{"share1/applications/editor.desktop", chatEntry({}, "text/plain;")}},
         "",
         std::nullopt},
        {"declared by an installed desktop file",
         {{"share2/applications/chat.desktop", chatEntry()}},
         "",
         "chat.desktop"},
        {"the user's default beats a declaring application",
         {{"config/mimeapps.list", defaultsList("other.desktop")},
          {"share1/applications/other.desktop", chatEntry({}, {})},
          {"share1/applications/chat.desktop", chatEntry()}},
         "",
         "other.desktop"},
        {"a default that is not installed is skipped",
         {{"config/mimeapps.list", defaultsList("gone.desktop;chat.desktop;")},
          {"share1/applications/chat.desktop", chatEntry({}, {})}},
         "",
         "chat.desktop"},
        {"the desktop's own list comes first",
         {{"config/mimeapps.list", defaultsList("generic.desktop")},
          {"config/xfce-mimeapps.list", defaultsList("xfce.desktop")},
          {"share1/applications/generic.desktop", chatEntry()},
          {"share1/applications/xfce.desktop", chatEntry()}},
         "XFCE",
         "xfce.desktop"},
        {"a system default under XDG_CONFIG_DIRS",
         {{"etc/mimeapps.list", defaultsList("chat.desktop")},
          {"share2/applications/chat.desktop", chatEntry({}, {})}},
         "",
         "chat.desktop"},
        {"an added association",
         {{"config/mimeapps.list", "[Added Associations]\nx-scheme-handler/whatsapp=chat.desktop;\n"},
          {"share1/applications/chat.desktop", chatEntry({}, {})}},
         "",
         "chat.desktop"},
        {"a removed association hides the declaration",
         {{"config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/whatsapp=chat.desktop;\n"},
          {"share1/applications/chat.desktop", chatEntry()}},
         "",
         std::nullopt},
        {"a desktop ID from a vendor folder",
         {{"config/mimeapps.list", defaultsList("vendor-chat.desktop")},
          {"share1/applications/vendor/chat.desktop", chatEntry({}, {})}},
         "",
         "vendor-chat.desktop"},
        {"the user's hidden copy shadows the system's",
         {{"data/applications/chat.desktop", "[Desktop Entry]\nHidden=true\n"},
          {"share1/applications/chat.desktop", chatEntry()}},
         "",
         std::nullopt},
        {"a hidden entry",
         {{"share1/applications/chat.desktop", chatEntry("Hidden=true\n")}},
         "",
         std::nullopt},
        {"not an application",
         {{"share1/applications/chat.desktop", chatEntry("Type=Link\n")}},
         "",
         std::nullopt},
        {"a TryExec program that is missing",
         {{"share1/applications/chat.desktop", chatEntry("TryExec=chat\n")}},
         "",
         std::nullopt},
        {"a TryExec program on PATH",
         {{"share1/applications/chat.desktop", chatEntry("TryExec=chat\n")}, {"bin/chat", "#!/bin/sh\n"}},
         "",
         "chat.desktop"},
    };
    for (const auto& c : cases) {
        // Cleared first so that no file from the previous case can decide this one.
        ASSERT_TRUE(xdg.clear());
        for (const auto& [path, contents] : c.files)
            ASSERT_TRUE(xdg.write(path, contents));
        // Made executable for the owner only after the writes, since write gives no mode; in cases
        // without bin/chat the call finds no file and its result is ignored.
        QFile::setPermissions(xdg.path("bin/chat"), QFile::ReadOwner | QFile::ExeOwner);
        // An empty value asks for no desktop-specific list; "XFCE" makes config/xfce-mimeapps.list
        // be read ahead of config/mimeapps.list, as the case expects.
        xdg.setVariable("XDG_CURRENT_DESKTOP", c.desktop);
        // The lookup takes the scheme alone, without a colon, as UTF-16 text.
        EXPECT_EQ(SchemeHandlerLookup::applicationFor(u"whatsapp"), c.expected) << c.name;
    }
}

TEST_F(SchemeHandlerLookupTest, MatchesTheSchemeCaseInsensitivelyAndRefusesOtherText) {
    ASSERT_TRUE(xdg.write("share1/applications/chat.desktop", chatEntry()));
    // The entry declares the lower-case scheme, yet the mixed-case spelling finds it.
    EXPECT_EQ(SchemeHandlerLookup::applicationFor(u"WhatsApp"), "chat.desktop");
    // Empty text, a space, a slash and a leading digit each make the text no scheme, so nothing is
    // found even though chat.desktop is installed.
    for (const char16_t* text : {u"", u"whats app", u"whatsapp/../x", u"1whatsapp"})
        EXPECT_EQ(SchemeHandlerLookup::applicationFor(text), std::nullopt);
}
