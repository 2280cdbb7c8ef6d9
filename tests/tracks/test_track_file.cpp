// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Track lists given as text, and lengths as people type them.
#include "tests/tracks/track_summary.h"
#include "tracks/track_file.h"
#include "tracks/track_length.h"

#include <QtTest>

using namespace pw;

// Track lists parsed from text bytes, typed lengths normalized to mm:ss, and single-track edits
// that throw ValueError.
class TestTrackFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Lengths are normalized to mm:ss. Bare digits are split with the last two as seconds, so
    // "325" gives 03:25 and "45" gives 00:45. Every refused input expects an empty string.
    void lengths_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("length"); // empty: refused
        QTest::newRow("m:ss") << "3:25" << "03:25";
        QTest::newRow("mm:ss") << "03:25" << "03:25";
        QTest::newRow("leading space") << " 3:25" << "03:25";
        QTest::newRow("digits as m:ss") << "325" << "03:25";
        QTest::newRow("seconds only") << "45" << "00:45";
        // Hours fold into minutes: 1 hour and 2 minutes make 62, and the seconds stay 03. Minutes
        // are not capped at 99, as the next row shows.
        QTest::newRow("hours") << "1:02:03" << "62:03";
        QTest::newRow("100 minutes kept") << "100:00" << "100:00";
        QTest::newRow("three-digit seconds") << "12:345" << "";
        QTest::newRow("seconds past 59") << "3:75" << "";
        QTest::newRow("minutes past 59 with hours") << "1:60:00" << "";
        QTest::newRow("words") << "abc" << "";
        QTest::newRow("sign") << "-3:25" << "";
    }
    void lengths() {
        QFETCH(QString, typed);
        QFETCH(QString, length);
        // The result is empty when the typed text is refused.
        const std::optional<QString> got = tracklength::normalize(typed);
        // value_or turns a refusal (std::nullopt) into an empty string, so refused rows compare
        // against the empty column value.
        QCOMPARE(got.value_or(QString()), length);
    }

    // Each expected track is a trackSummary string "title|length|x", where the trailing x marks
    // the print flag. Every track parsed here comes out printed.
    void forms_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("tracks");
        QTest::newRow("tab") << QByteArray("Intro\t3:25\n") << QStringList{"Intro|03:25|x"};
        QTest::newRow("parenthesised")
            << QByteArray("Intro (live) (1:02:03)\nSong(4:05)\n") << QStringList{"Intro (live)|62:03|x", "Song|04:05|x"};
        // A line without a length gets 00:00, and parentheses whose content is no length stay part
        // of the title.
        QTest::newRow("title alone keeps other parentheses")
            << QByteArray("Intro (live)\nYear (2001)") << QStringList{"Intro (live)|00:00|x", "Year (2001)|00:00|x"};
        // The byte order mark is skipped, CR LF ends lines, and blank and space-only lines are
        // dropped. The title bytes must decode as UTF-8, and a tab with nothing after it gives
        // 00:00.
        QTest::newRow("BOM, CR LF, blank lines, UTF-8")
            << QByteArray("\xEF\xBB\xBFK\xC5\xAF\xC5\x88\t325\r\n\r\n  \r\nB\t\r\n")
            << QStringList{QStringLiteral("Kůň|03:25|x"), "B|00:00|x"};
        // Once a line has a tab, the text after it is the length, and any parenthesised length
        // before the tab stays in the title.
        QTest::newRow("tab beats parentheses") << QByteArray("A (1:00)\t2:00") << QStringList{"A (1:00)|02:00|x"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void forms() {
        QFETCH(QByteArray, text);
        QTEST(test::trackSummary(trackfile::parse(text)), "tracks");
    }

    void errorsNameTheLine_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad tab length") << QByteArray("A\t1:00\n\nB\t12:345\n")
                                        << "Line 3 of the track list: \"12:345\" is not a track length (m:ss).";
        QTest::newRow("bad parenthesised length") << QByteArray("A (3:75)")
                                                  << "Line 1 of the track list: \"3:75\" is not a track length (m:ss).";
        QTest::newRow("not UTF-8") << QByteArray("A\nB\xff\n") << "Line 2 of the track list is not UTF-8 text.";
    }
    void errorsNameTheLine() {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        try {
            trackfile::parse(text);
            // parse must throw ValueError for these rows, so reaching this line means bad input
            // was accepted.
            QFAIL("no error");
        } catch (const ValueError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    // Track numbers start at 1. The number one past the end appends a printed track with 00:00,
    // while 0 and two past the end are refused.
    void setOneTrack_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("length"); // "-": not given
        QTest::addColumn<QStringList>("tracks"); // empty: refused, nothing changed
        QTest::newRow("title keeps length and flag") << 2 << "New" << "-" << QStringList{"A|01:00", "New|02:00|x"};
        QTest::newRow("title and a length that is none") << 1 << "New" << "12:345" << QStringList{};
        // A typed length is normalized, so "405" becomes 04:05, and track 1 keeps its unset print
        // flag.
        QTest::newRow("typed length") << 1 << "New" << "405" << QStringList{"New|04:05", "B|02:00|x"};
        QTest::newRow("append") << 3 << "C" << "-" << QStringList{"A|01:00", "B|02:00|x", "C|00:00|x"};
        QTest::newRow("two past the end") << 4 << "D" << "-" << QStringList{};
        QTest::newRow("zero") << 0 << "D" << "-" << QStringList{};
    }
    void setOneTrack() {
        QFETCH(int, number);
        QFETCH(QString, title);
        QFETCH(QString, length);
        QFETCH(QStringList, tracks);
        QList<TrackEntry> list{{"A", "01:00", false}, {"B", "02:00", true}};
        const QList<TrackEntry> before = list;
        try {
            // The "-" marker becomes std::nullopt, which leaves the track's length as it was.
            trackfile::setTrack(list, number, title,
                                length == QLatin1String("-") ? std::nullopt : std::optional<QString>(length));
            QCOMPARE(test::trackSummary(list), tracks);
        } catch (const ValueError&) {
            QVERIFY(tracks.isEmpty());
            // On refusal the list must equal the copy taken before, so setTrack throws before
            // changing anything.
            QCOMPARE(list, before);
        }
    }
};

QTEST_APPLESS_MAIN(TestTrackFile)
#include "test_track_file.moc"
