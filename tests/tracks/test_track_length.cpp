// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/track_length.h"

#include <QtTest>

using namespace pw;

class TestTrackLength : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What people type into a length, and the "mm:ss" it becomes; an empty result is refused.
    void lengths_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("length");
        QTest::newRow("m:ss") << "3:25"
                              << "03:25";
        QTest::newRow("mm:ss") << "03:25"
                               << "03:25";
        QTest::newRow("leading space") << " 3:25"
                                       << "03:25";
        // Spaces around each colon-separated part are dropped, while a space inside a part, as in
        // the "3 25" row, is refused.
        QTest::newRow("spaces around the parts") << " 3 : 25 "
                                                 << "03:25";
        QTest::newRow("digits as m:ss") << "325"
                                        << "03:25";
        QTest::newRow("digits, seconds only") << "45"
                                              << "00:45";
        QTest::newRow("one digit of seconds") << "3:5"
                                              << "03:05";
        QTest::newRow("h:mm:ss") << "1:02:03"
                                 << "62:03";
        QTest::newRow("100 minutes kept") << "100:00"
                                          << "100:00";
        // Bare digits take the last two as seconds and the rest as minutes: "10000" is 100 minutes
        // and 00 seconds, while "375" is refused because 75 seconds exceeds 59.
        QTest::newRow("digits, 100 minutes") << "10000"
                                             << "100:00";
        // An empty minutes part counts as zero, but an empty hours part, as in ":02:03", is
        // refused.
        QTest::newRow("no minutes") << ":25"
                                    << "00:25";
        // Blank input and the all-space field with only its colon are accepted as 00:00 rather
        // than refused.
        QTest::newRow("blank") << ""
                               << "00:00";
        QTest::newRow("the empty masked field") << "  :  "
                                                << "00:00";
        QTest::newRow("three digits of seconds") << "12:345"
                                                 << "";
        QTest::newRow("60 seconds") << "3:60"
                                    << "";
        QTest::newRow("digits with 75 seconds") << "375"
                                                << "";
        // With hours given, minutes must stay under 60, even though minutes alone may go past it.
        QTest::newRow("60 minutes under hours") << "1:60:00"
                                                << "";
        QTest::newRow("no hours") << ":02:03"
                                  << "";
        QTest::newRow("four parts") << "1:2:3:4"
                                    << "";
        QTest::newRow("letters") << "3m25"
                                 << "";
        QTest::newRow("minus") << "-3:25"
                               << "";
        QTest::newRow("space inside a part") << "3 25"
                                             << "";
        QTest::newRow("decimal point") << "3.25"
                                       << "";
        // Minutes alone may pass 99, as "100:00" shows, yet this many minutes is refused.
        QTest::newRow("more minutes than a recording") << "1234567:00"
                                                       << "";
    }
    void lengths() {
        QFETCH(QString, typed);
        QFETCH(QString, length);
        // value_or maps a refusal to an empty string. No accepted row expects an empty result, so
        // the two cases cannot be confused.
        QCOMPARE(tracklength::normalize(typed).value_or(QString()), length);
    }
};

QTEST_GUILESS_MAIN(TestTrackLength)
#include "test_track_length.moc"
