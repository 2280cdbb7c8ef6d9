// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Runs with a scanner configuration that names no scanner at all.
#include "pictures/scan_acquisition.h"

#include <QtTest>

using namespace pw;

class TestNoScanner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noScannerMeansNoSource() {
        ScanAcquisition acq;
        bool asked = false;
        QVERIFY(!acq.selectSource([&](const QList<ScannerSource>&) {
            asked = true;
            return std::optional<QString>(QStringLiteral("test:0"));
        }));
        QVERIFY(!asked);
        QImage target;
        QVERIFY(!acq.acquire(target, true, {}));
        QVERIFY(target.isNull());
    }
};

QTEST_GUILESS_MAIN(TestNoScanner)
#include "test_no_scanner.moc"
