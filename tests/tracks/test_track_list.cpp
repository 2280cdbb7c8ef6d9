// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tests/tracks/track_summary.h"
#include "tracks/track_list.h"

#include <QtTest>

using namespace pw;

namespace {

// A and D are not printed while B and C are, so the flag pattern "-xx-" is the starting point that
// the flag and move checks trace from.
QList<TrackEntry> fourTracks() {
    return {{"A", "01:00", false}, {"B", "02:00", true}, {"C", "03:00", true}, {"D", "04:00", false}};
}

} // namespace

class TestTrackList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A display line is the title, a space, and the length in parentheses, with neither part
    // trimmed or normalized.
    void displayLines_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "Track 01"
                               << "04:35"
                               << "Track 01 (04:35)";
        // An empty title still gets the separating space, so the line starts with " (".
        QTest::newRow("empty title") << ""
                                     << "00:00"
                                     << " (00:00)";
        QTest::newRow("leading space") << "Song"
                                       << " 5:30"
                                       << "Song ( 5:30)";
        QTest::newRow("parentheses kept") << "Intro (live)"
                                          << "01:02"
                                          << "Intro (live) (01:02)";
    }
    void displayLines() {
        QFETCH(QString, title);
        QFETCH(QString, length);
        QFETCH(QString, line);
        QCOMPARE(tracklist::displayLine(title, length), line);
        // The free function and TrackEntry::displayLine must build the same text.
        QCOMPARE((TrackEntry{title, length, false}.displayLine()), line);
    }

    // numberedTitle pads the number to at least two digits. lengthText pads minutes and seconds to
    // two digits each, and keeps every digit of minutes above 99.
    void numberedTitlesAndLengths() {
        QCOMPARE(tracklist::numberedTitle(1), QStringLiteral("Track 01"));
        QCOMPARE(tracklist::numberedTitle(10), QStringLiteral("Track 10"));
        QCOMPARE(tracklist::numberedTitle(100), QStringLiteral("Track 100"));
        QCOMPARE(tracklist::lengthText(4, 5), QStringLiteral("04:05"));
        QCOMPARE(tracklist::lengthText(123, 0), QStringLiteral("123:00"));
    }

    void removeInTheMiddleKeepsFlags() {
        QList<TrackEntry> tracks = fourTracks();
        // removeTrack takes a 0-based index, so 1 removes B. C and D shift down and keep their own
        // flags.
        QVERIFY(tracklist::removeTrack(tracks, 1));
        QCOMPARE(test::trackSummary(tracks), (QStringList{"A|01:00", "C|03:00|x", "D|04:00"}));
        // Three tracks remain, so index 3 and index -1 are out of range: they return false and
        // leave the list unchanged.
        QVERIFY(!tracklist::removeTrack(tracks, 3));
        QVERIFY(!tracklist::removeTrack(tracks, -1));
        QCOMPARE(tracks.size(), 3);
    }

    // Choices are applied in order to the starting flags "-xx-". For example, Invert turns "-xx-"
    // into "x--x", and a second Invert restores "-xx-".
    void printChoices_data() {
        QTest::addColumn<QList<int>>("choices"); // PrintChoice values in order
        QTest::addColumn<QString>("flags");      // one letter a track after them: x printed, - not
        QTest::newRow("all") << QList<int>{int(tracklist::PrintChoice::All)} << "xxxx";
        QTest::newRow("none") << QList<int>{int(tracklist::PrintChoice::None)} << "----";
        QTest::newRow("invert") << QList<int>{int(tracklist::PrintChoice::Invert)} << "x--x";
        QTest::newRow("invert twice") << QList<int>{2, 2} << "-xx-";
        QTest::newRow("all then invert") << QList<int>{0, 2} << "----";
    }
    void printChoices() {
        QFETCH(QList<int>, choices);
        QFETCH(QString, flags);
        QList<TrackEntry> tracks = fourTracks();
        for (int c : choices) {
            // Every choice in these rows alters at least one flag, so each call must report a
            // change.
            QVERIFY(tracklist::choosePrint(tracks, tracklist::PrintChoice(c)));
        }
        QString got;
        for (const TrackEntry& t : tracks) {
            got += t.print ? QLatin1Char('x') : QLatin1Char('-');
        }
        QCOMPARE(got, flags);
        // "None" changes something exactly when a track was printed.
        QCOMPARE(tracklist::choosePrint(tracks, tracklist::PrintChoice::None),
                 flags.contains(QLatin1Char('x')));
    }

    // Titles are replaced by position and every length is kept. Missing titles leave the remaining
    // tracks' titles alone, and extra titles are dropped.
    void titlesReplacedKeepingLengths_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("as many") << QStringList{"w", "x", "y", "z"}
                                 << QStringList{"w|01:00", "x|02:00", "y|03:00", "z|04:00"};
        QTest::newRow("fewer keep the rest")
            << QStringList{"w", "x"} << QStringList{"w|01:00", "x|02:00", "C|03:00", "D|04:00"};
        QTest::newRow("more are ignored") << QStringList{"w", "x", "y", "z", "extra"}
                                          << QStringList{"w|01:00", "x|02:00", "y|03:00", "z|04:00"};
    }
    void titlesReplacedKeepingLengths() {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, result);
        QList<TrackEntry> tracks = fourTracks();
        for (TrackEntry& t : tracks) {
            // Clearing the flags first keeps "|x" out of the summaries, so only titles and lengths
            // are compared.
            t.print = false;
        }
        tracklist::replaceTitlesKeepingLengths(tracks, titles);
        QCOMPARE(test::trackSummary(tracks), result);
    }

    // A title source names the tracks and leaves the user's choice of printed tracks alone.
    void titlesKeepPrintFlags() {
        QList<TrackEntry> tracks = fourTracks();
        tracklist::replaceTitlesKeepingLengths(tracks, {"w", "x", "y", "z"});
        // B and C still end in x after their titles change.
        QCOMPARE(test::trackSummary(tracks), (QStringList{"w|01:00", "x|02:00|x", "y|03:00|x", "z|04:00"}));
    }

    // A disc's tracks and new tracks are printed; a list rebuilt from texts waits for the file's flags.
    void newTracksArePrinted() {
        QList<TrackEntry> tracks = fourTracks();
        // The new tracks are given with print false, yet replaceAllTracks marks each one printed.
        tracklist::replaceAllTracks(tracks, {{"Track 01", "04:35", false}, {"Track 02", "01:00", false}});
        QCOMPARE(test::trackSummary(tracks), (QStringList{"Track 01|04:35|x", "Track 02|01:00|x"}));
        // Texts are read as title and length pairs. The odd last text has no length and is
        // dropped, the lengths are kept as given rather than normalized, and the rebuilt tracks
        // are not printed.
        tracklist::rebuildFromTrackTexts(tracks, {"a", "1", "b", "2", "dangling"});
        QCOMPARE(test::trackSummary(tracks), (QStringList{"a|1", "b|2"}));
        tracklist::insertTrack(tracks);
        tracklist::appendTrack(tracks, QStringLiteral("Typed"), QStringLiteral("03:25"));
        // After the two rebuilt tracks, insertTrack has added a printed "Track XX" placeholder
        // with 00:00 at index 2, and appendTrack a printed typed track at the end.
        QCOMPARE(test::trackSummary(tracks).mid(2), (QStringList{"Track XX|00:00|x", "Typed|03:25|x"}));
        // applyTrack takes a 0-based index here, with 2 being the placeholder. It stores an empty
        // title and the unnormalized " 5:30" as given, as the display line below shows.
        QVERIFY(tracklist::applyTrack(tracks, 2, QString(), QStringLiteral(" 5:30")));
        // Four tracks exist, so index 4 is out of range and applyTrack returns false.
        QVERIFY(!tracklist::applyTrack(tracks, 4, QStringLiteral("no"), QStringLiteral("00:00")));
        QCOMPARE(tracks[2].displayLine(), QStringLiteral(" ( 5:30)"));
        tracklist::clear(tracks);
        QVERIFY(tracks.isEmpty());
    }

    // Indexes are 0-based. The track at "from" is taken out and put back at "to", so moving 0 to 3
    // gives BCDA. Moving to the same place or out of range changes nothing.
    void moveTrack_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order"); // titles after the move; unchanged when refused
        QTest::newRow("down") << 0 << 1 << "BACD";
        QTest::newRow("up") << 3 << 2 << "ABDC";
        QTest::newRow("to the end") << 0 << 3 << "BCDA";
        QTest::newRow("same place") << 1 << 1 << "ABCD";
        QTest::newRow("past the end") << 3 << 4 << "ABCD";
        QTest::newRow("before the start") << 0 << -1 << "ABCD";
    }
    void moveTrack() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        QList<TrackEntry> tracks = fourTracks();
        // The call must return true exactly when the order changed.
        QCOMPARE(tracklist::moveTrack(tracks, from, to), order != QLatin1String("ABCD"));
        QString got;
        for (const TrackEntry& t : tracks) {
            got += t.title;
            // Each track keeps its own length and flag.
            QCOMPARE(t, fourTracks().at(t.title.at(0).unicode() - 'A'));
        }
        QCOMPARE(got, order);
    }

    // A length is taken after a tab, or from the last parenthesised group, only when it
    // normalizes. Otherwise the line stays whole as the title, the tab or parentheses included.
    void trackLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("length"); // empty: the line gives none
        QTest::newRow("title alone") << "Intro"
                                     << "Intro"
                                     << "";
        QTest::newRow("tab") << "Intro\t3:25"
                             << "Intro"
                             << "03:25";
        QTest::newRow("tab, digits") << "Intro\t325"
                                     << "Intro"
                                     << "03:25";
        QTest::newRow("tab, no length") << "Intro\tlive"
                                        << "Intro\tlive"
                                        << "";
        QTest::newRow("brackets") << "Intro (3:25)"
                                  << "Intro"
                                  << "03:25";
        QTest::newRow("brackets, hours") << "Suite (1:02:03)"
                                         << "Suite"
                                         << "62:03";
        QTest::newRow("brackets in the title") << "Intro (live) (04:05)"
                                               << "Intro (live)"
                                               << "04:05";
        QTest::newRow("brackets, no length") << "Intro (live)"
                                             << "Intro (live)"
                                             << "";
        // After a tab, bare digits such as "325" are read as a length, but in parentheses the
        // digits-only "2011" is not.
        QTest::newRow("a year is no length") << "Song (2011)"
                                             << "Song (2011)"
                                             << "";
        QTest::newRow("brackets, refused length") << "Song (12:345)"
                                                  << "Song (12:345)"
                                                  << "";
        // Spaces around the line are trimmed from the title.
        QTest::newRow("spaces around") << "  Outro (10:00)  "
                                       << "Outro"
                                       << "10:00";
    }
    void trackLines() {
        QFETCH(QString, line);
        QFETCH(QString, title);
        QFETCH(QString, length);
        const tracklist::TrackLine got = tracklist::parseTrackLine(line);
        QCOMPARE(got.title, title);
        QCOMPARE(got.length.value_or(QString()), length);
    }

    // start is a 0-based index. Each line replaces the title of the next track and replaces the
    // length only when the line gives one. Flags are kept, and tracks past the end are appended as
    // printed.
    void pasteLines_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("titles from the current track")
            << 1 << QStringList{"x", "y"} << QStringList{"A|01:00", "x|02:00|x", "y|03:00|x", "D|04:00"};
        QTest::newRow("lengths where given") << 0 << QStringList{"x\t3:25", "y (1:02:03)", "z"}
                                             << QStringList{"x|03:25", "y|62:03|x", "z|03:00|x", "D|04:00"};
        // From index 3, "x" takes over D, keeping 04:00 and D's unset flag. The empty line uses up
        // no track, and "y" is appended, printed, with 00:30.
        QTest::newRow("past the end appends, printed")
            << 3 << QStringList{"x", "", "y\t0:30"}
            << QStringList{"A|01:00", "B|02:00|x", "C|03:00|x", "x|04:00", "y|00:30|x"};
    }
    void pasteLines() {
        QFETCH(int, start);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, result);
        QList<TrackEntry> tracks = fourTracks();
        tracklist::pasteLines(tracks, start, lines);
        QCOMPARE(test::trackSummary(tracks), result);
    }

    // Reading a disc over typed work asks first; over its own tracks or new placeholders it does not.
    void typedText_data() {
        // A "Track NN" title with no length entered, or with the lengths in the "from a disc" row,
        // does not count as typed work, and neither do the placeholders that insertTrack makes.
        QTest::addColumn<QList<TrackEntry>>("tracks");
        QTest::addColumn<bool>("typed");
        QTest::newRow("empty") << QList<TrackEntry>{} << false;
        QTest::newRow("from a disc") << QList<TrackEntry>{{"Track 01", "04:35", true},
                                                          {"Track 02", "01:00", true}}
                                     << false;
        QTest::newRow("inserted") << QList<TrackEntry>{{"Track XX", "00:00", true}, {"", " 0:00", true}}
                                  << false;
        QTest::newRow("a typed title")
            << QList<TrackEntry>{{"Track 01", "04:35", true}, {"Song", "01:00", true}} << true;
        QTest::newRow("a typed length") << QList<TrackEntry>{{"Track XX", "03:25", true}} << true;
        // A numbered title counts as untouched only where its number matches its position: "Track
        // 02" as the first track counts as typed.
        QTest::newRow("numbers out of place") << QList<TrackEntry>{{"Track 02", "04:35", true}} << true;
    }
    void typedText() {
        QFETCH(QList<TrackEntry>, tracks);
        QFETCH(bool, typed);
        QCOMPARE(tracklist::holdsTypedText(tracks), typed);
    }
};

QTEST_GUILESS_MAIN(TestTrackList)
#include "test_track_list.moc"
