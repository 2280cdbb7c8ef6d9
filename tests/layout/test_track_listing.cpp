// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/composition.h"
#include "layout/scaled_picture_cache.h"
#include "layout/layout_form.h"
#include "layout/track_listing.h"

#include <QtTest>

using namespace pw;

namespace {

// Tracks are named T1, T2 and so on, each lasting 01:00, and all share the given print flag.
QList<TrackEntry> tracks(int n, bool print = true) {
    QList<TrackEntry> list;
    for (int i = 1; i <= n; ++i) {
        list.append({QStringLiteral("T%1").arg(i), QStringLiteral("01:00"), print});
    }
    return list;
}

// Every listing line ends with CRLF, so counting CRLFs counts lines.
int lines(const QString& column) {
    return int(column.count(QStringLiteral("\r\n")));
}

} // namespace

class TestTrackListing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // At this face, one listing line measures 13 pixels, the height the other tests pass to
    // assignListing.
    void oldScreenFaceMeasuresThirteen() {
        QCOMPARE(
            GetTextHeight(listingFont(QStringLiteral("MS Sans Serif")), QStringLiteral("1.Track (04:35)")),
            13);
    }

    // With 13-pixel lines, the rows expect at most 32 lines in the first column and 33 in the
    // second. From 66 tracks on, the extra tracks go into neither column.
    void columns_data() {
        QTest::addColumn<int>("flagged");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("32") << 32 << 32 << 0;
        QTest::newRow("33") << 33 << 32 << 1;
        QTest::newRow("65") << 65 << 32 << 33;
        QTest::newRow("66") << 66 << 32 << 33;
        QTest::newRow("80") << 80 << 32 << 33;
    }
    void columns() {
        QFETCH(int, flagged);
        QFETCH(int, first);
        QFETCH(int, second);
        // The measure lambda gives every line the same height of 13, so only the line count
        // decides the split.
        const ListingColumns c = assignListing(
            tracks(flagged), 1, [](const QString&) { return 13; }, 425, 425);
        QCOMPARE(lines(c.first), first);
        QCOMPARE(lines(c.second), second);
        if (second > 0) {
            // The second column continues the numbering, starting at track 33.
            QVERIFY(c.second.startsWith(QStringLiteral("33.T33 (01:00)\r\n")));
        }
    }

    // Unflagged tracks are skipped, but each printed track keeps its place in the list as its
    // number, so 2 and 4 rather than 1 and 2.
    void numbersKeepGaps() {
        QList<TrackEntry> list = tracks(5, false);
        list[1].print = true;
        list[3].print = true;
        const ListingColumns c = assignListing(
            list, 1, [](const QString&) { return 13; }, 425, 425);
        QCOMPARE(c.first, QStringLiteral("2.T2 (01:00)\r\n4.T4 (01:00)\r\n"));
        QVERIFY(c.second.isEmpty());
    }

    // Style 2 runs the entries together, separated by two spaces. Even 100 tracks stay in the
    // first column.
    void styleTwoRunsOnInOneColumn() {
        const ListingColumns c = assignListing(
            tracks(100), 2, [](const QString&) { return 13; }, 425, 425);
        QVERIFY(c.second.isEmpty());
        QVERIFY(c.first.startsWith(QStringLiteral("1.T1 (01:00)  2.T2 (01:00)  ")));
        QVERIFY(c.first.endsWith(QStringLiteral("100.T100 (01:00)  ")));
    }

    // The measure callback sees only the name and duration, without the "n." prefix that the
    // column text adds.
    void onlyTheDisplayLineIsMeasured() {
        QStringList measured;
        assignListing(
            tracks(2), 1,
            [&measured](const QString& s) {
                measured << s;
                return 13;
            },
            425, 425);
        QCOMPARE(measured, (QStringList{QStringLiteral("T1 (01:00)"), QStringLiteral("T2 (01:00)")}));
    }

    // The column boxes as composition leaves them.
    void composedColumns_data() {
        QTest::addColumn<bool>("listingOn");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("flagged");
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("x2");
        QTest::addColumn<int>("width1");
        QTest::addColumn<bool>("secondUsed");
        // With the listing off, both boxes sit at x 580. With it on, they sit at 28 and 288. The
        // first box is 517 wide except in style 1, where it is 257 whenever the listing is off or
        // two columns are used.
        QTest::newRow("off") << false << 1 << 40 << 580 << 580 << 257 << false;
        QTest::newRow("off style 2") << false << 2 << 40 << 580 << 580 << 517 << false;
        QTest::newRow("nothing flagged") << true << 1 << 0 << 28 << 288 << 517 << false;
        QTest::newRow("one column") << true << 1 << 10 << 28 << 288 << 517 << false;
        QTest::newRow("two columns") << true << 1 << 40 << 28 << 288 << 257 << true;
        QTest::newRow("style 2") << true << 2 << 40 << 28 << 288 << 517 << false;
    }
    void composedColumns() {
        QFETCH(bool, listingOn);
        QFETCH(int, style);
        QFETCH(int, flagged);
        QFETCH(int, x1);
        QFETCH(int, x2);
        QFETCH(int, width1);
        QFETCH(bool, secondUsed);
        CoverDocument doc;
        doc.backFont = QStringLiteral("MS Sans Serif");
        doc.backTrackList = listingOn;
        doc.trackListStyle = style;
        // All 45 tracks start unflagged, and the loop flags the first `flagged` of them.
        doc.tracks = tracks(45, false);
        for (int i = 0; i < flagged; ++i) {
            doc.tracks[i].print = true;
        }
        const ComposedPages layout = Composition::compose(doc);
        QList<QStringList> notices;
        // The listing, when present, carries the display lines of all 45 tracks, whether they are
        // flagged or not.
        if (layout.listing) {
            notices << *layout.listing;
        }
        const LayoutBox& l1 = layout.LightRep1.box(FrontBackBox::Listing);
        const LayoutBox& l2 = layout.LightRep1.box(FrontBackBox::Listing2);
        QCOMPARE(l1.left, x1);
        QCOMPARE(l2.left, x2);
        QCOMPARE(l1.width, width1);
        QCOMPARE(l2.width, 257);
        QCOMPARE(l1.font.name, QStringLiteral("MS Sans Serif"));
        QCOMPARE(!l2.text.isEmpty(), secondUsed);
        QCOMPARE(l1.text.isEmpty(), !listingOn || flagged == 0);
        // The box shows the whole list, flagged or not, and only when the listing is on.
        QCOMPARE(notices.size(), listingOn ? 1 : 0);
        if (listingOn) {
            QCOMPARE(notices.front().size(), 45);
            QCOMPARE(notices.front().front(), QStringLiteral("T1 (01:00)"));
        }
        // A second run starts afresh instead of adding to the last one's columns.
        QCOMPARE(Composition::compose(doc).LightRep1.box(FrontBackBox::Listing).text, l1.text);
    }
};

QTEST_MAIN(TestTrackListing)
#include "test_track_listing.moc"
