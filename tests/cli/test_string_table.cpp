// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/error.h"
#include "cli/string_table.h"
#include "fixtures/pe_fixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pw;

namespace {

// Every entry is chosen to sit on a block edge: blocks hold sixteen numbers each, so 15 and 16
// fall on either side of a boundary, 114 has empty slots before it in its block, and 65535 is the
// highest number. The non-ASCII entries check that texts come back as the same UTF-16.
const std::map<int, QString> Texts = {
    {0, "zero"},        {15, "last of block 1"}, {16, "first of block 2"},
    {114, "bez názvu"}, {196, "Konec"},          {65535, "the very last"},
};

// QVERIFY returns only from this helper, so a failed open does not stop the calling test by
// itself; the comparison that follows then fails instead.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestStringTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void peTexts_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        for (const auto& [n, text] : Texts) {
            QTest::addRow("%d", n) << n << text;
        }
    }
    void peTexts() {
        QFETCH(int, number);
        QFETCH(QString, text);
        // Each row rebuilds the library from all of Texts, so every lookup also has to skip the
        // neighbours that share its block.
        const StringTable table = StringTable::fromPe(fixture::peWithTexts(Texts));
        QCOMPARE(table.text(number), std::optional<QString>(text));
    }

    void peMissingNumbersHaveNoText() {
        const StringTable table = StringTable::fromPe(fixture::peWithTexts(Texts));
        // 1, 14 and 17 are empty slots inside blocks that do hold texts, 113 and 115 surround 114,
        // and 900 lies in a block that was never written. Both an empty slot and a missing block
        // must give no text at all.
        for (int n : {1, 14, 17, 113, 115, 900}) {
            QVERIFY2(!table.text(n), qPrintable(QString::number(n)));
        }
    }

    // The limit is 255 UTF-16 units. Text 2 is 254 units plus a surrogate pair, 256 in all;
    // cutting at 255 would leave half a pair, so the whole pair is dropped and 254 units remain.
    // Text 3 is exactly 255 units and stays whole. The text-file reader applies the same limit.
    void longTextsAreCut() {
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        const StringTable table = StringTable::fromPe(fixture::peWithTexts(
            {{1, QString(300, 'x')}, {2, QString(254, 'y') + smile}, {3, QString(255, 'z')}}));
        QCOMPARE(table.text(1)->size(), 255);
        QCOMPARE(*table.text(2), QString(254, 'y')); // the pair is not split
        QCOMPARE(*table.text(3), QString(255, 'z'));
        const StringTable plain = StringTable::fromText("7=" + QByteArray(400, 'a'));
        QCOMPARE(plain.text(7)->size(), 255);
    }

    void peWithoutStringsIsAnEmptyTable() {
        // A library with no resources, and one whose only resource is a version record, give an
        // empty table, not an error.
        QVERIFY(StringTable::fromPe(fixture::peFile({})).isEmpty());
        QVERIFY(StringTable::fromPe(fixture::peFile(fixture::versionResource(fixture::versionBlock(1, 2))))
                    .isEmpty());
    }

    // Damaged or hostile libraries: the reader gives up with an error, never reads past the bytes.
    void hostilePe_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = fixture::peWithTexts({{114, "word"}});
        // Each row is a copy of the good file with `with.size()` bytes overwritten at `at`, so
        // every row breaks exactly one field.
        auto patched = [&](qsizetype at, const QByteArray& with) {
            QByteArray b = good;
            b.replace(at, with.size(), with);
            return b;
        };
        // The offsets below count from the start of the resource section. A directory header is 16
        // bytes, with its count of ID entries at +14, and an entry is 8 bytes whose second word
        // sets the high bit for a subdirectory. That puts the root's first entry offset at +20 and
        // the language entry offset at +68. The data entry sits at +72, with its size at +76, and
        // the string data starts at +88. The block holding 114 begins with two empty strings of 2
        // bytes each, so the length of 114 lies at +88 + 4.
        const qsizetype rsrc = fixture::SectionFileOffset;
        // Tree: root (16 + 8), type dir (16 + 8), language dir (16 + 8), data entry (16), data.
        QTest::newRow("not PE") << QByteArray("MZ");
        // 0x3C is where the DOS header stores the offset of the PE header; the fixture places that
        // header at 0x40, so the section count lies at 0x46 and the optional header starts at
        // 0x58.
        QTest::newRow("header far away") << patched(0x3C, fixture::le32(0x7FFFFFF0));
        QTest::newRow("no PE mark") << patched(0x40, "XX");
        QTest::newRow("unknown optional header") << patched(0x58, fixture::le16(0x999));
        QTest::newRow("huge section count") << patched(0x46, fixture::le16(0xFFFF));
        QTest::newRow("resources outside sections") << patched(0x58 + 112, fixture::le32(0x9000));
        QTest::newRow("directory count past the tree") << patched(rsrc + 14, fixture::le16(0xFFFF));
        QTest::newRow("type is not a directory") << patched(rsrc + 20, fixture::le32(24));
        QTest::newRow("subdirectory past the tree") << patched(rsrc + 20, fixture::le32(0x8000FFF0));
        QTest::newRow("data entry is a directory") << patched(rsrc + 24 + 24 + 20, fixture::le32(0x80000000));
        QTest::newRow("data past the section")
            << patched(rsrc + 72, fixture::le32(fixture::SectionRva + 0x10000));
        QTest::newRow("data longer than the section") << patched(rsrc + 76, fixture::le32(0xFFFFFFFF));
        QTest::newRow("string longer than its block") << patched(rsrc + 88 + 2 * 2, fixture::le16(0xFFFF));
        // +40 is the ID of the only entry in the type directory. No block 0 exists, because block
        // n holds numbers 16(n-1) to 16(n-1)+15.
        QTest::newRow("block 0") << patched(rsrc + 40, fixture::le32(0));
    }
    void hostilePe() {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(Error, StringTable::fromPe(bytes));
    }

    // 65535 string blocks that all share one language directory of 131070 entries: read in one pass,
    // not one pass over the shared directory per block (which took minutes).
    void largeSharedLanguageDirectory() {
        using namespace fixture;
        // 0xFFFF is the largest block ID, so the type directory lists every possible block from 1
        // to 65535.
        constexpr std::uint32_t Blocks = 0xFFFF;
        auto dirHead = [](std::uint32_t named, std::uint32_t ids) {
            return le32(0) + le32(0) + le16(4) + le16(0) + le16(named) + le16(ids);
        };
        // These are offsets within the tree. The root is one header plus one entry, 24 bytes. The
        // type directory is a header plus 65535 entries, and the language directory a header plus
        // 131070 entries, followed by the 16-byte data entry.
        const std::uint32_t typeDir = 16 + 8;
        const std::uint32_t langDir = typeDir + 16 + 8 * Blocks;
        const std::uint32_t dataEntry = langDir + 16 + 8 * 2 * Blocks;
        const std::uint32_t data = dataEntry + 16;
        // Each block is one string "x", whose length is 1, followed by fifteen empty strings of
        // two zero bytes each. Every block therefore has text only at its first number.
        QByteArray block = le16(1) + utf16(QStringLiteral("x"));
        block += QByteArray(15 * 2, '\0');
        // The root's single ID entry is resource type 6, the standard ID for string tables.
        QByteArray tree = dirHead(0, 1) + le32(6) + le32(0x80000000u | typeDir);
        tree += dirHead(0, Blocks);
        for (std::uint32_t id = 1; id <= Blocks; ++id) {
            tree += le32(id) + le32(0x80000000u | langDir);
        }
        // Every block entry above points at this one language directory, which declares 65535
        // named entries and 65535 ID entries.
        tree += dirHead(Blocks, Blocks);
        for (std::uint32_t i = 0; i < 2 * Blocks; ++i) {
            // The first half are named entries and the second half are language 0x409. All 131070
            // of them point to the same data entry.
            tree += le32(i < Blocks ? 0x80000000u : 0x409) + le32(dataEntry);
        }
        // The data entry holds the data's address (section RVA plus offset), its size and two zero
        // words, followed directly by the block bytes.
        tree += le32(SectionRva + data) + le32(std::uint32_t(block.size())) + le32(0) + le32(0) + block;
        const StringTable table = StringTable::fromPe(peFileWithSection(tree));
        QCOMPARE(table.text(0), std::optional<QString>(QStringLiteral("x")));
        // Block 65535 begins at number 65534 × 16; reading it shows the last block of the shared
        // directory was reached as well.
        QCOMPARE(table.text(int(Blocks - 1) * 16), std::optional<QString>(QStringLiteral("x")));
        QVERIFY(!table.text(1));
    }

    void everyTruncationFails() {
        const QByteArray good = fixture::peWithTexts(Texts);
        // Every prefix is tried, from empty up to one byte short. Each cut must be caught by a
        // bounds check and raise Error, not yield a partial table.
        for (qsizetype n = 0; n < good.size(); ++n) {
            QVERIFY_THROWS_EXCEPTION(Error, StringTable::fromPe(good.left(n)));
        }
    }

    void textFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("196=Konec\n") << 196 << "Konec";
        // Spaces around the number are dropped, but everything after the first '=' is the text,
        // trailing space included.
        QTest::newRow("spaces around the number, kept in the text")
            << QByteArray("  192 =Načíst \n") << 192 << QString::fromUtf8("Načíst ");
        QTest::newRow("CRLF") << QByteArray("1=a\r\n2=b\r\n") << 2 << "b";
        QTest::newRow("equals sign in the text") << QByteArray("5=a=b") << 5 << "a=b";
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "7=x")
                                         << 7 << "x";
        QTest::newRow("first of two wins") << QByteArray("9=one\n9=two\n") << 9 << "one";
        QTest::newRow("empty text") << QByteArray("3=\n") << 3 << "";
        // All three rows use the same unordered file. The late "10=x" loses to the earlier "10=a"
        // even though 20 and 30 come between them.
        QTest::newRow("out of order, later number") << QByteArray("30=c\n10=a\n20=b\n10=x\n") << 20 << "b";
        QTest::newRow("out of order, first of two wins") << QByteArray("30=c\n10=a\n20=b\n10=x\n") << 10 << "a";
        QTest::newRow("out of order, last") << QByteArray("30=c\n10=a\n20=b\n10=x\n") << 30 << "c";
    }
    void textFile() {
        QFETCH(QByteArray, file);
        QFETCH(int, number);
        QFETCH(QString, text);
        QCOMPARE(StringTable::fromText(file).text(number), std::optional<QString>(text));
    }

    void textFileSkipsWhatIsNoText_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("comment") << QByteArray("# 100=comment\n");
        QTest::newRow("indented comment") << QByteArray("   #100=comment\n");
        QTest::newRow("no equals sign") << QByteArray("100 Platterwise\n");
        QTest::newRow("no number") << QByteArray("abc=Platterwise\n=x\n");
        // Numbers are valid only from 0 to 65535; both 65536 and -1 are skipped, not rejected.
        QTest::newRow("number out of range") << QByteArray("65536=x\n-1=y\n");
    }
    void textFileSkipsWhatIsNoText() {
        QFETCH(QByteArray, file);
        // Each skipped line ends in a newline, so "2=kept" stands on its own line. Reading it
        // shows that a skipped line does not end the parse.
        QVERIFY(StringTable::fromText(file + "2=kept").text(2));
        QVERIFY(StringTable::fromText(file).isEmpty());
    }

    void textFileMustBeUtf8_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("Latin-1 letter") << QByteArray("114=bez n\xE1zvu\n");
        // Any invalid UTF-8 rejects the whole file, even a sequence cut off by a line end, a bad
        // byte in the 5001st line, or one inside a comment.
        QTest::newRow("sequence cut by a line break") << QByteArray("1=a\xC3\n\xA9=b\n");
        QTest::newRow("sequence cut by CR LF") << QByteArray("1=a\xE2\x82\r\n2=b\n");
        QTest::newRow("bad byte on the last of many lines")
            << QByteArray("1=a\n").repeated(5000) + QByteArray("2=\xFF\n");
        QTest::newRow("bad byte in a comment") << QByteArray("# \xC0\x80\n1=a\n");
    }
    void textFileMustBeUtf8() {
        QFETCH(QByteArray, file);
        QVERIFY_THROWS_EXCEPTION(Error, StringTable::fromText(file));
    }

    // A file of 100,000 lines: every number keeps its first text, whole, and the last line counts too.
    void largeTextFile() {
        QByteArray file;
        // Every tenth line is a comment. Numbers repeat once i passes 60000: for example, 1 comes
        // from i = 1 ("t1") and again from i = 60001, and the first one is kept. 10 comes only
        // from i = 10 and i = 60010, both comments, and 60000 is never produced. The final line
        // has no line end.
        for (int i = 0; i < 100000; ++i) {
            file += i % 10 == 0 ? QByteArray("# note\r\n")
                                : QByteArray::number(i % 60000) + "=t" + QByteArray::number(i) + " \xC5\xAF\r\n";
        }
        file += "65535=last";
        const StringTable table = StringTable::fromText(file);
        const QString u = QString::fromUtf8("\xC5\xAF");
        QCOMPARE(table.text(1), std::optional<QString>("t1 " + u)); // not "t60001"
        QCOMPARE(table.text(59999), std::optional<QString>("t59999 " + u));
        QCOMPARE(table.text(65535), std::optional<QString>("last"));
        QVERIFY(!table.text(10)); // lines 10 and 60010 are comments
        QVERIFY(!table.text(60000));
    }

    // With neither file present there is no table. language.dll wins over language.txt. A damaged
    // library falls back to the text file, and when the text file is also unreadable the result is
    // again no table.
    void folderPrefersTheLibrary() {
        QTemporaryDir dir;
        QVERIFY(!StringTable::loadFromFolder(dir.path()));
        write(dir.filePath("language.txt"), "114=from text\n");
        QCOMPARE(StringTable::loadFromFolder(dir.path())->text(114), std::optional<QString>("from text"));
        write(dir.filePath("language.dll"), fixture::peWithTexts({{114, "from library"}}));
        QCOMPARE(StringTable::loadFromFolder(dir.path())->text(114), std::optional<QString>("from library"));
        // A library that cannot be read leaves the text file to speak.
        write(dir.filePath("language.dll"), "MZ damaged");
        QCOMPARE(StringTable::loadFromFolder(dir.path())->text(114), std::optional<QString>("from text"));
        write(dir.filePath("language.txt"), "\xFF\xFE not UTF-8");
        QVERIFY(!StringTable::loadFromFolder(dir.path()));
    }

    void folderIgnoresWhatIsNotAFile() {
        QTemporaryDir dir;
        // A folder named language.dll is not read as a library, and with no text file the result
        // is no table.
        QVERIFY(QDir(dir.path()).mkdir("language.dll"));
        QVERIFY(!StringTable::loadFromFolder(dir.path()));
    }
};

QTEST_GUILESS_MAIN(TestStringTable)
#include "test_string_table.moc"
