// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli.h"
#include "cli/cli_layout.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pw;

namespace {

struct Run {
    int code;
    QString out;
    QString err;
};

// Prepends the program name as the first argument, so every entry in args is parsed as an option;
// both streams are flushed before the strings are returned because QTextStream buffers what it
// writes.
Run batch(const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = cli::runBatch(QStringList{QStringLiteral("platterwise")} + args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

// Only tracks at even 0-based positions are marked for printing, so seven tracks give the pattern
// x.x.x.x: the start state that printFlags_data transforms and badPrintFlags expects to find
// unchanged.
QList<TrackEntry> tracks(int n) {
    QList<TrackEntry> list;
    for (int i = 0; i < n; ++i) {
        list.append({QStringLiteral("T"), QStringLiteral("01:00"), i % 2 == 0});
    }
    return list;
}

// One character per track, 'x' for printed and '.' for not, so a whole list compares as a single
// string.
QString flags(const QList<TrackEntry>& list) {
    QString s;
    for (const TrackEntry& t : list) {
        s += t.print ? QLatin1Char('x') : QLatin1Char('.');
    }
    return s;
}

} // namespace

class TestCliLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Numbers are 1-based and a selection replaces the flags rather than adding to them: "1-3,7"
    // on x.x.x.x gives xxx...x, clearing the odd positions it leaves out. Overlapping ranges 2-4
    // and 3-5 join into 2..5, and spaces around items are ignored.
    void printFlags_data() {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("result"); // start: x.x.x.x
        QTest::newRow("all") << "all"
                             << "xxxxxxx";
        QTest::newRow("none") << "none"
                              << ".......";
        QTest::newRow("invert") << "invert"
                                << ".x.x.x.";
        QTest::newRow("list") << "1-3,7"
                              << "xxx...x";
        QTest::newRow("single") << "2"
                                << ".x.....";
        QTest::newRow("overlap") << "2-4,3-5"
                                 << ".xxxx..";
        QTest::newRow("spaces") << " 6 , 1 "
                                << "x....x.";
    }
    void printFlags() {
        QFETCH(QString, selection);
        QFETCH(QString, result);
        QList<TrackEntry> list = tracks(7);
        cli::setPrintFlags(list, selection);
        QCOMPARE(flags(list), result);
    }

    // usage=true marks malformed text, which must raise cli::UsageError; usage=false marks
    // well-formed numbers outside 1..7, which must raise ValueError. A leading minus counts as
    // malformed, not as a negative value.
    void badPrintFlags_data() {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("usage");
        QTest::newRow("word") << "some" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("empty item") << "1,,2" << true;
        QTest::newRow("reversed") << "3-1" << true;
        QTest::newRow("open range") << "2-" << true;
        QTest::newRow("negative") << "-2" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("past the end") << "1,8" << false;
    }
    void badPrintFlags() {
        QFETCH(QString, selection);
        QFETCH(bool, usage);
        QList<TrackEntry> list = tracks(7);
        try {
            cli::setPrintFlags(list, selection);
            // Reached only if setPrintFlags returned without throwing.
            QFAIL("accepted");
        } catch (const cli::UsageError&) {
            QVERIFY(usage);
        } catch (const ValueError&) {
            QVERIFY(!usage);
        }
        // Even "1,8", whose first item is valid, leaves every flag as it was, so the whole
        // selection is checked before the list is touched.
        QCOMPARE(flags(list), QStringLiteral("x.x.x.x")); // nothing changed
    }

    // A null frontCorner skips the pixel checks. At zoom 100 the front square starts at (37, 57);
    // the inlay view moves it to (113, 77) and is 11 pixels shorter.
    void exportPng_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("frontCorner"); // the front square's top-left corner on the image
        QTest::newRow("default") << QStringList{} << QSize(720, 1060) << QPoint();
        QTest::newRow("100") << QStringList{QStringLiteral("--zoom"), QStringLiteral("100")}
                             << QSize(720, 1060) << QPoint(37, 57);
        QTest::newRow("inlay") << QStringList{QStringLiteral("--view"), QStringLiteral("inlay"),
                                              QStringLiteral("--zoom"), QStringLiteral("100")}
                               << QSize(720, 1049) << QPoint(113, 77);
    }
    void exportPng() {
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        QFETCH(QPoint, frontCorner);
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("cover"));
        // The path given is a prefix; the image is written at prefix + ".png".
        const Run r = batch(QStringList{QStringLiteral("--export-png"), prefix} + options);
        QCOMPARE(r.code, 0);
        QImage img(prefix + QStringLiteral(".png"));
        QCOMPARE(img.size(), size);
        if (frontCorner.isNull()) {
            return; // half size: the outline is blended into the white
        }
        // Dark at the corner, light 10 px inside it and light 2 px up and left: the outline starts
        // exactly at frontCorner.
        QVERIFY(qGray(img.pixel(frontCorner)) < 100);
        QVERIFY(qGray(img.pixel(frontCorner + QPoint(10, 10))) > 200);
        QVERIFY(qGray(img.pixel(frontCorner - QPoint(2, 2))) > 200);
    }

    void badTrackNumberWritesNothing() {
        QTemporaryDir dir;
        const QString listed = dir.filePath(QStringLiteral("listed"));
        // The start document has no tracks: a track number is refused and nothing is written.
        const Run refused =
            batch({QStringLiteral("--print-tracks"), QStringLiteral("1"), QStringLiteral("--export-png"),
                   listed, QStringLiteral("--set"), QStringLiteral("backTrackList=1")});
        // Exit code 1 is used for value errors, while usage errors give 2.
        QCOMPARE(refused.code, 1);
        QVERIFY(refused.err.contains(QStringLiteral("Track 1")));
        QVERIFY(!QFile::exists(listed + QStringLiteral(".png")));
    }

    void badModifiersAreUsageErrors_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("view") << QStringList{QStringLiteral("--view"), QStringLiteral("back")};
        QTest::newRow("zoom") << QStringList{QStringLiteral("--zoom"), QStringLiteral("33")};
    }
    void badModifiersAreUsageErrors() {
        QFETCH(QStringList, options);
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("cover"));
        // Checked before anything runs: the earlier output (--dump) prints nothing either.
        const Run r =
            batch(QStringList{QStringLiteral("--export-png"), prefix, QStringLiteral("--dump")} + options);
        // Code 2 and empty output show that the options are checked before the earlier --dump
        // action produces anything.
        QCOMPARE(r.code, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(prefix + QStringLiteral(".png")));
    }

    void unwritablePathFails() {
        const Run r = batch({QStringLiteral("--export-png"), QStringLiteral("/nonexistent-dir/x")});
        QCOMPARE(r.code, 1);
        // The message names the full file, with ".png" appended to the prefix.
        QVERIFY(r.err.contains(QStringLiteral("/nonexistent-dir/x.png")));
    }
};

QTEST_MAIN(TestCliLayout)
#include "test_cli_layout.moc"
