/*
 * Checks IniFileText, a reader of INI bytes, against QSettings: for each sample the items it gives
 * under every key must equal what QSettings reads from the same bytes put in a file. Further cases
 * check that it flags lines that do not parse and a quote left open, and that each KeyLine keeps
 * the byte range of its line and the value with its escapes decoded but an @-form left as text.
 */
#include "Platform/Settings/IniFileText.hpp"
#include "tests/support/QtPrinters.hpp"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using Platform::IniFileText;

namespace {

// What QSettings reads under each key of the file, as text items.
std::map<QString, QStringList> settingsOf(const QByteArray& text) {
    // QSettings reads a real file, so the text goes to a file in a temporary folder that lives
    // until the map is built.
    QTemporaryDir folder;
    QFile file(folder.filePath("t.ini"));
    // EXPECT rather than ASSERT: an ASSERT cannot end a function that returns a value, so a failed
    // write is recorded and the map is still returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    file.close();
    const QSettings settings(file.fileName(), QSettings::IniFormat);
    std::map<QString, QStringList> values;
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        // A single value becomes a one-item list, so it compares with KeyLine::items, which is
        // always a list.
        values[key] =
            value.typeId() == QMetaType::QStringList ? value.toStringList() : QStringList{value.toString()};
    }
    return values;
}

} // namespace

TEST(IniFileText, ReadsEveryValueAsQSettingsDoes) {
    // The samples cover spacing, quotes, escapes, lists, comments, continued lines, CRLF with a
    // byte-order mark, and bytes that are not UTF-8 next to an escape, a comma or a quote.
    const QByteArray texts[] = {
        "[General]\nplain=value\n  spaced  =  two words  \n\ttabbed\t=\tx\t\n",
        "[General]\nquoted=\" kept spaces \"\nhalf=a\"b c\"d\nempty=\nbare=\"\"\n",
        "[General]\nescapes=\\t\\n\\\\\\\"\\'\\?\\a|\\x41\\x4a2|\\101\\0|\\q|\\ \n",
        "[General]\nlist=a, b ,c\nquotedComma=\"a,b\"\ntrailing=a,\nsingle=\"x\" , \"y\"\n",
        "[General]\n; a comment with = and \"\nk=1 ; the rest is a comment\nj=\"in ; quotes\"\n",
        "[General]\ncontinued=one\\\n two\\\r\n three\nnext=4\n",
        "\xEF\xBB\xBF[General]\r\ncrlf=yes\r\nother=no\r\n",
        "[General]\nunicode=Jos\xC3\xA9 \xE2\x82\xAC\nhexWide=\\x20ac\n",
        // Bytes that are not UTF-8, cut short by the end, an escape, a comma or a quote.
        "[General]\nmiddle=a\xE7"
        "b\nend=a\xE7\nbeforeEscape=a\xE7\\x41\nbeforeComma=a\xE7,b\nbeforeQuote=a\xE7\"b\"\n"
        "cutTwice=\xE7\x80\\\\b\nlone=\xFF"
        "b\n",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const IniFileText parsed(text);
        // Every sample is one QSettings reads in full, so none may be flagged.
        EXPECT_FALSE(parsed.hasLinesThatDoNotParse());
        EXPECT_FALSE(parsed.hasOpenQuote());
        std::map<QString, QStringList> read;
        for (const IniFileText::KeyLine& line : parsed.keyLines())
            read[QString::fromUtf8(line.key)] = line.items;
        EXPECT_EQ(read, settingsOf(text));
    }
}

TEST(IniFileText, TellsLinesThatDoNotParseAndQuotesLeftOpen) {
    const struct {
        QByteArray text;
        bool doNotParse;
        bool openQuote;
    } cases[] = {
        {"[General]\nk=1\nhello\n", true, false},        {"[General\nk=1\n", true, false},
        {"[General]\nk=\"a\nj=2\n", false, true},        {"[General]\nk=\"a", false, true},
        {"[General]\nk=\"a\\\"\nj=2\n", false, true}, // the escaped quote closes nothing
        {"[General]\nk=\"a\\\"\"\nj=2\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const IniFileText parsed(c.text);
        EXPECT_EQ(parsed.hasLinesThatDoNotParse(), c.doNotParse);
        EXPECT_EQ(parsed.hasOpenQuote(), c.openQuote);
    }
}

// KeyLine::begin and end are byte offsets into the text, end exclusive; for the second key they
// span "v=@Variant(...)" without its newline.
TEST(IniFileText, GivesEachKeyLinesBytesAndTheValueUndecoded) {
    const QByteArray text = "[General]\nk=1\nv=@Variant(\\0\\0\\0\\t\\xff)\nw=a, \\x40Rect(1 2 3 4)\n";
    const IniFileText parsed(text);
    ASSERT_EQ(parsed.keyLines().size(), 3u);
    const IniFileText::KeyLine& variant = parsed.keyLines()[1];
    EXPECT_EQ(text.mid(variant.begin, variant.end - variant.begin), "v=@Variant(\\0\\0\\0\\t\\xff)");
    // Escapes become characters, \t as 9 and \xff as 0xFF, but the @Variant text stays text and is
    // not turned into a value.
    EXPECT_EQ(variant.items, QStringList{QString("@Variant(") + QChar(0) + QChar(0) + QChar(0) + QChar(9) +
                                         QChar(0xFF) + ')'});
    // The \x40 escape yields '@', so the second item reads as "@Rect(1 2 3 4)" and stays text; the
    // comma still splits the value into two items.
    EXPECT_EQ(parsed.keyLines()[2].items, (QStringList{"a", "@Rect(1 2 3 4)"}));
}
