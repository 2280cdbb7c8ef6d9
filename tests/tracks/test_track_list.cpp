#include "tracks/track_list.h"

#include <QtTest>

using namespace pw;

namespace {

QList<TrackEntry> fourTracks() {
    return {{"A", "01:00", false}, {"B", "02:00", true}, {"C", "03:00", true}, {"D", "04:00", false}};
}

// Titles, lengths and flags as one text per track: "A|01:00|x" for a printed track.
QStringList summary(const QList<TrackEntry>& tracks) {
    QStringList s;
    for (const TrackEntry& t : tracks) {
        s << t.title + QLatin1Char('|') + t.length + (t.print ? QStringLiteral("|x") : QString());
    }
    return s;
}

} // namespace

class TestTrackList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void displayLines_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "Track 01"
                               << "04:35"
                               << "Track 01 (04:35)";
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
        QCOMPARE((TrackEntry{title, length, false}.displayLine()), line);
    }

    void numberedTitlesAndLengths() {
        QCOMPARE(tracklist::numberedTitle(1), QStringLiteral("Track 01"));
        QCOMPARE(tracklist::numberedTitle(10), QStringLiteral("Track 10"));
        QCOMPARE(tracklist::numberedTitle(100), QStringLiteral("Track 100"));
        QCOMPARE(tracklist::lengthText(4, 5), QStringLiteral("04:05"));
        QCOMPARE(tracklist::lengthText(123, 0), QStringLiteral("123:00"));
    }

    void removeInTheMiddleKeepsFlags() {
        QList<TrackEntry> tracks = fourTracks();
        QVERIFY(tracklist::removeTrack(tracks, 1));
        QCOMPARE(summary(tracks), (QStringList{"A|01:00", "C|03:00|x", "D|04:00"}));
        QVERIFY(!tracklist::removeTrack(tracks, 3));
        QVERIFY(!tracklist::removeTrack(tracks, -1));
        QCOMPARE(tracks.size(), 3);
    }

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
        tracklist::replaceTitlesKeepingLengths(tracks, titles);
        QCOMPARE(summary(tracks), result);
    }

    void wholeListRebuildsClearFlags() {
        QList<TrackEntry> tracks = fourTracks();
        tracklist::replaceAllTracks(tracks, {{"Track 01", "04:35", true}});
        QCOMPARE(summary(tracks), QStringList{"Track 01|04:35"});
        tracklist::rebuildFromTrackTexts(tracks, {"a", "1", "b", "2", "dangling"});
        QCOMPARE(summary(tracks), (QStringList{"a|1", "b|2"}));
        tracklist::insertTrack(tracks);
        tracklist::insertTrack(tracks);
        QCOMPARE(summary(tracks).mid(2), (QStringList{"Track XX|00:00", "Track XX|00:00"}));
        QVERIFY(tracklist::applyTrack(tracks, 2, QString(), QStringLiteral(" 5:30")));
        QVERIFY(!tracklist::applyTrack(tracks, 4, QStringLiteral("no"), QStringLiteral("00:00")));
        QCOMPARE(tracks[2].displayLine(), QStringLiteral(" ( 5:30)"));
        tracklist::clear(tracks);
        QVERIFY(tracks.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTrackList)
#include "test_track_list.moc"
