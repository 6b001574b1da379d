#include "Platform/Settings/UserDefaults.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using Platform::UserDefaults;

namespace {

// Each test gets its own fixture instance, so every test starts with an empty directory and a copy
// counter at zero.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp ends the test before the environment variable is set, so a failed
        // temporary directory never points the store at the real home.
        ASSERT_TRUE(home.isValid());
        // This must run before any UserDefaults is built, because standard() derives its path from
        // this variable; QFile::encodeName gives the path in the local 8-bit file name encoding.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    }

    // The file as the next launch reads it: a path this process has not cached.
    std::unique_ptr<UserDefaults> reopened(const UserDefaults& defaults) {
        // QFile::copy refuses to overwrite an existing file, so each call needs a fresh name: the
        // first call writes reopened-1.ini, the second reopened-2.ini.
        const QString copy = home.filePath(QString("reopened-%1.ini").arg(++copies));
        // The copy holds only what the original has already put on disk, so every test that reads
        // through it also shows that setters persist without an explicit sync.
        EXPECT_TRUE(QFile::copy(defaults.path(), copy));
        return std::make_unique<UserDefaults>(copy);
    }

    // QTemporaryDir deletes the directory and everything in it when the fixture is destroyed.
    QTemporaryDir home;
    int copies = 0;
};

// Plays the part of another process or of a damaged file: the file is truncated first, so nothing
// of a previous text remains after the new bytes.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

TEST_F(UserDefaultsTest, StandardFileLivesUnderTheConfigHome) {
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::standard();
    EXPECT_EQ(defaults->path(), home.path() + "/dialcove/dialcove.ini");
    // While defaults holds the pointer, a second call returns the very same object rather than a
    // new store for the same file.
    EXPECT_EQ(UserDefaults::standard(), defaults); // shared while held
    defaults->setBool("hasSeenWelcome", true);
    // The setter creates both the directory and the file; before the write neither has to exist.
    EXPECT_TRUE(QFile::exists(home.path() + "/dialcove/dialcove.ini"));
}

TEST_F(UserDefaultsTest, TypedReadsGiveBackWhatWasStoredAfterReopening) {
    UserDefaults defaults(home.filePath("d.ini"));
    // All 256 byte values, including NUL and bytes that are not valid text, must survive the INI
    // encoding unchanged.
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += char(i);
    // Milliseconds and a UTC time spec are both set, so a round trip that dropped either one would
    // compare unequal.
    const QDateTime when = QDateTime(QDate(2024, 5, 17), QTime(8, 30, 15, 250), Qt::UTC);

    defaults.setBool("yes", true);
    defaults.setBool("no", false);
    defaults.setData("bytes", everyByte);
    // The empty cases are stored explicitly so they can be told apart from a missing key, which
    // reads as nullopt.
    defaults.setData("empty bytes", QByteArray());
    defaults.setString("comma", "a,b");
    // This value imitates the INI file's own type prefix; it must come back as the literal text,
    // not as bytes.
    defaults.setString("looks typed", "@ByteArray(x)");
    defaults.setString("word true", "true");
    defaults.setString("empty", "");
    // Lists at the edges: no items, one item, one empty item, and an item that holds the comma a
    // joined form would split on.
    defaults.setStringArray("none", {});
    defaults.setStringArray("one", {"C1"});
    defaults.setStringArray("blank one", {""});
    defaults.setStringArray("two", {"a,b", "c"});
    defaults.setObject("date", when);

    const std::unique_ptr<UserDefaults> next = reopened(defaults);
    // The same expectations run against the writer and against the copy a later launch would read.
    for (const UserDefaults* read : {&defaults, next.get()}) {
        EXPECT_TRUE(read->boolValue("yes"));
        EXPECT_FALSE(read->boolValue("no"));
        // A missing key reads as false for booleans, while the lines for missing lists and objects
        // below check for no value at all.
        EXPECT_FALSE(read->boolValue("missing"));
        EXPECT_EQ(read->data("bytes"), everyByte);
        EXPECT_EQ(read->data("empty bytes"), QByteArray());
        EXPECT_EQ(read->string("comma"), "a,b");
        EXPECT_EQ(read->string("looks typed"), "@ByteArray(x)");
        EXPECT_EQ(read->string("word true"), "true");
        EXPECT_EQ(read->string("empty"), "");
        EXPECT_EQ(read->stringArray("none"), QStringList());
        EXPECT_EQ(read->stringArray("one"), QStringList{"C1"});
        EXPECT_EQ(read->stringArray("blank one"), QStringList{""});
        EXPECT_EQ(read->stringArray("two"), (QStringList{"a,b", "c"}));
        EXPECT_EQ(read->object("date"), QVariant(when));
        EXPECT_FALSE(read->stringArray("missing").has_value());
        EXPECT_FALSE(read->object("missing").has_value());
    }
}

TEST_F(UserDefaultsTest, ReadOfAnotherKindGivesNothing) {
    UserDefaults defaults(home.filePath("d.ini"));
    defaults.setString("text", "x");
    // The const char* becomes a QByteArray, so this key holds bytes, not a string.
    defaults.setData("bytes", "x");
    defaults.setStringArray("list", {"a", "b"});
    const std::unique_ptr<UserDefaults> read = reopened(defaults);
    // Reads are strict about the stored kind: text, bytes and lists each come back only through
    // their own getter.
    EXPECT_FALSE(read->data("text").has_value()); // a string is not bytes
    EXPECT_FALSE(read->string("bytes").has_value());
    EXPECT_FALSE(read->stringArray("bytes").has_value());
    EXPECT_FALSE(read->string("list").has_value());
    // Text is not read as a boolean, even though the file stores it as text.
    EXPECT_FALSE(read->boolValue("text"));
}

TEST_F(UserDefaultsTest, RemoveForgetsTheKey) {
    UserDefaults defaults(home.filePath("d.ini"));
    defaults.setData("k", "v");
    defaults.remove("k");
    EXPECT_FALSE(defaults.contains("k"));
    // The removal must reach the file too, not only this instance's view of it.
    EXPECT_FALSE(reopened(defaults)->contains("k"));
}

TEST_F(UserDefaultsTest, SeesAnotherProcessWritesAfterSync) {
    const QString path = home.filePath("d.ini");
    UserDefaults defaults(path);
    // The instance writes first, so it has its own view of "recent" before the file changes
    // underneath it.
    defaults.setString("recent", "old");
    // Another process rewrites the file.
    writeFile(path, "[General]\nrecent=newer value\nhasSeenWelcome=true\n");
    // The reads come only after sync, which is the call that brings the outside edit into this
    // instance.
    defaults.sync();
    EXPECT_EQ(defaults.string("recent"), "newer value");
    EXPECT_TRUE(defaults.boolValue("hasSeenWelcome"));
}

TEST_F(UserDefaultsTest, FileThatDoesNotParseIsKeptAside) {
    const QString path = home.filePath("d.ini");
    // Holds an unclosed section header and an unclosed quote.
    const QByteArray broken = "[sec\nkey=\"unterminated\n";
    writeFile(path, broken);
    UserDefaults defaults(path);
    // The write still succeeds on a broken file and reads back, instead of failing or throwing.
    defaults.setBool("hasSeenWelcome", true);
    EXPECT_TRUE(defaults.boolValue("hasSeenWelcome"));

    // The pattern matches every timestamped copy of d.ini; exactly one must exist, holding the
    // original bytes.
    const QStringList copies = QDir(home.path()).entryList({"d.ini.corrupt-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(home.filePath(copies.front()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), broken);
}

TEST_F(UserDefaultsTest, EachDamagedFileKeepsACopyOfItsOwnEvenWithinOneSecond) {
    // Copies are named after the second; whatever already holds a name stays as it is.
    const QString path = home.filePath("d.ini");
    const QDateTime start = QDateTime::currentDateTimeUtc();
    QStringList earlier;
    // Takes all 121 names from the current second onward (0 through 120 added seconds), so any
    // second the two loads below fall in already has a file, and the code has to pick another name
    // without overwriting it.
    for (int second = 0; second <= 120; ++second) {
        earlier << path + ".corrupt-" + start.addSecs(second).toString("yyyyMMdd-HHmmss");
        writeFile(earlier.back(), "earlier");
    }
    // Each text holds a line that is not key=value; "first" sorts before "second", which the final
    // comparison relies on.
    const QByteArray damaged[] = {"[General]\nfirst\n", "[General]\nsecond\n"};
    for (const QByteArray& text : damaged) {
        writeFile(path, text);
        // Scoped to one iteration, so the first instance is gone before the second damaged text
        // replaces the file.
        UserDefaults defaults(path);
        defaults.setString("written", "x");
    }

    QStringList copies = QDir(home.path()).entryList({"d.ini.corrupt-*"}, QDir::Files);
    for (const QString& name : earlier) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "earlier");
        // Drops the pre-made names from the listing, so whatever remains are the copies the two
        // loads made.
        copies.removeAll(QFileInfo(name).fileName());
    }
    ASSERT_EQ(copies.size(), 2);
    QList<QByteArray> kept;
    for (const QString& name : copies) {
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        kept << file.readAll();
    }
    // The test does not fix which fallback name each copy gets, so contents are compared in sorted
    // order.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (QList<QByteArray>{damaged[0], damaged[1]}));
}

TEST_F(UserDefaultsTest, FileOfBytesThatAreNotTextIsKeptAside) {
    // QSettings takes these without a word, and the next write would replace them.
    const struct {
        const char* name;
        QByteArray bytes;
        bool keptAside;
    } cases[] = {
        {"zeros", QByteArray(64, '\0'), true},
        {"binary", QByteArray("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR", 16), true},
        {"latin1", "[General]\nname=Jos\xE9\n", true},
        {"utf8", "[General]\nname=Jos\xC3\xA9\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        // Each case gets its own file, so one case's copies never match another case's pattern.
        const QString file = QString("%1.ini").arg(c.name);
        writeFile(home.filePath(file), c.bytes);
        UserDefaults defaults(home.filePath(file));
        defaults.setBool("hasSeenWelcome", true);
        EXPECT_TRUE(defaults.boolValue("hasSeenWelcome")) << c.name;

        const QStringList copies = QDir(home.path()).entryList({file + ".corrupt-*"}, QDir::Files);
        // A file in a single-byte encoding is kept aside while the same text in UTF-8 is not; an
        // empty file gives no copy.
        ASSERT_EQ(copies.size(), c.keptAside ? 1 : 0) << c.name;
        if (c.keptAside) {
            QFile copy(home.filePath(copies.front()));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), c.bytes) << c.name;
        }
    }
}

TEST_F(UserDefaultsTest, FileThatTheNextWriteWouldAlterIsKeptAsideAndOnlyThen) {
    // QSettings parses at its first read, folds what follows an open quote into the value, and
    // turns a value it cannot decode into another; the next write stores what it made of them.
    // A value that does not decode is also taken out of the file (the copy keeps it), so it reads
    // as nothing stored and QSettings never decodes it.
    const struct {
        const char* name;
        QByteArray text;
        bool keptAside;
        const char* undecodable; // the key taken out, if any
    } cases[] = {
        {"a line that is not a key", "[General]\nk=1\nhello\nj=2\n", true, nullptr},
        {"an unterminated quote", "[General]\nk=\"a\nj=2\n", true, nullptr},
        {"a value that does not stream back",
         "[General]\nk=1\nhasSeenWelcome=@Variant(\\0\\0\\0\\teArray@DateTime(x)\n", true, "hasSeenWelcome"},
        {"a list of four billion items", "[General]\nk=1\nv=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n",
         true, "v"},
        {"the same behind escapes and in a list",
         "[General]\nk=1\nv=a, \\x40Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n", true, "v"},
        {"a date cut short", "[General]\nk=1\nd=@DateTime(\\0\\0\\0\\x10\\0)\n", true, "d"},
        {"a date in a named zone",
         "[General]\nk=1\nd=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x8b "
         "\\x1\\xd2\\xeb@\\x3\\xff\\xff\\xff\\xff)\n",
         true, "d"},
        {"a date of an unknown time spec",
         "[General]\nk=1\nd=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x8b \\x1\\xd2\\xeb@\\xc)\n", true,
         "d"},
        {"a quoted value of an unknown type", "[General]\nk=1\nv=\"@Variant(\\0\\0\\x3\\xe8)\"\n", true, "v"},
        {"half a surrogate pair", "[General]\nk=1\ns=a\\xdddd\n", true, "s"},
        {"a rectangle of words", "[General]\nk=1\nr=@Rect(a b c d)\n", true, "r"},
        // QSettings drops the byte, and so reads a date that does not stream back.
        {"a stray byte after the end of a value", "[General]\nk=1\nw=@DateTime(\\0\\0\\0)\xE7\n", true,
         "w"},
        {"comments, blank lines and spaces", "[General]\n; a \"note\n\n  k = 1 \n", false, nullptr},
        {"an escaped quote", "[General]\nk=\"a\\\"b\"\n", false, nullptr},
        {"a value continued on the next line", "[General]\nk=a\\\n b\n", false, nullptr},
        {"an empty list and a literal at sign", "[General]\nl=@Invalid()\nt=@@Variant(x)\n", false, nullptr},
        {"a date and bytes as written",
         "[General]\nd=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x8b "
         "\\x1\\xd2\\xeb@\\x1)\nb=@ByteArray(\\0\\x1\\xff)\n",
         false, nullptr},
        {"keys in sections", "[General]\nk=1\n[recent]\nids=a, b\n", false, nullptr},
    };
    // Numbered file names, because the case names contain spaces.
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QString("case-%1.ini").arg(++run);
        writeFile(home.filePath(file), c.text);
        UserDefaults defaults(home.filePath(file));
        // Values are captured before the write so the sound cases can prove the write changed
        // nothing; "recent/ids" reaches the key inside the [recent] section.
        std::map<QString, std::optional<QVariant>> before;
        for (const QString key : {"k", "j", "d", "b", "l", "t", "recent/ids"})
            before[key] = defaults.object(key);
        // The single write after which damage must already have been kept aside.
        defaults.setString("written", "x");

        const QStringList copies = QDir(home.path()).entryList({file + ".corrupt-*"}, QDir::Files);
        // Exactly one copy for a damaged file, and none for a sound one.
        ASSERT_EQ(copies.size(), c.keptAside ? 1 : 0);
        if (c.keptAside) {
            QFile copy(home.filePath(copies.front()));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), c.text);
        } else {
            // Nothing kept aside, nothing lost: the write left every value as it read.
            const std::unique_ptr<UserDefaults> next = reopened(defaults);
            for (const auto& [key, value] : before)
                EXPECT_EQ(next->object(key), value) << key.toStdString();
        }
        // Only the undecodable key is missing after the write; "k" and the new "written" show the
        // rest of the file was kept.
        if (c.undecodable) {
            const std::unique_ptr<UserDefaults> next = reopened(defaults);
            EXPECT_FALSE(next->contains(c.undecodable));
            EXPECT_EQ(next->string("k"), "1"); // the rest of the file as it was
            EXPECT_EQ(next->string("written"), "x");
        }
        // What the write left is taken as it is at the next launch.
        const std::unique_ptr<UserDefaults> next = reopened(defaults);
        // Loading the rewritten file must not judge it damaged in turn, or every launch would add
        // another copy.
        EXPECT_TRUE(QDir(home.path()).entryList({QFileInfo(next->path()).fileName() + ".corrupt-*"}).isEmpty());
    }
}

TEST_F(UserDefaultsTest, HandWrittenValuesReadTheSameBeforeAndAfterTheNextWrite) {
    // QSettings gives these back as one type from the file and as another once it has written
    // them: a list with an item that begins with "@" as variants, then as strings; a streamed
    // number as a number, then as text.
    const struct {
        const char* name;
        QByteArray line;
        const char* key;
        std::optional<QStringList> list;
        bool isTrue;
    } cases[] = {
        {"a list with an at sign", "ids=a, @b\n", "ids", QStringList{"a", "@b"}, false},
        {"a streamed number", "n=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n", "n", QStringList{"5"}, true},
        {"a streamed zero", "z=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0)\n", "z", QStringList{"0"}, false},
    };
    // Numbered file names, as in the test above.
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QString("typed-%1.ini").arg(++run);
        // Every case has the same header, so a case supplies only its one line.
        writeFile(home.filePath(file), "[General]\n" + c.line);
        UserDefaults defaults(home.filePath(file));
        // The same list and boolean expectations must hold before the write and after it: "5"
        // reads as true, "0" and a plain list as false.
        const auto check = [&](const UserDefaults& read) {
            EXPECT_EQ(read.stringArray(c.key), c.list);
            EXPECT_EQ(read.boolValue(c.key), c.isTrue);
        };
        check(defaults);
        defaults.setString("written", "x");
        check(*reopened(defaults));
        // None of these values counts as damage, so no copy is made.
        EXPECT_TRUE(QDir(home.path()).entryList({file + ".corrupt-*"}, QDir::Files).isEmpty());
    }
}
