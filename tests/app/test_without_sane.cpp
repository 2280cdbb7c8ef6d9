// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// A system without the scanner library: the program starts and designs covers as usual, the library
// is not even looked for until a scan is asked for, and Scan then says that there is no scanner
// support instead of failing.
#include "app/application.h"
#include "app/crash_report.h"
#include "app/main_window.h"
#include "session/cover_session.h"
#include "app/picture_commands.h"
#include "modal_fixture.h"
#include "platform/scanner.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace pw;

namespace {

bool saneLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libsane");
}

} // namespace

class TestWithoutSane : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // A library name that no system has: the scanner library as if it were not installed.
        setScannerLibrary("libsane-not-installed.so.1");
    }
    void cleanupTestCase() { setScannerLibrary({}); }

    void startsAndDesignsWithoutTheScannerLibrary() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(!saneLoaded(), "the scanner library is loaded before any scan");
        form.session().edit(QStringLiteral("Title text"),
                            [](CoverDocument& d) { d.titleText = QStringLiteral("No scanner here"); });
        form.Refresh1Click();
        QCOMPARE(form.document().titleText, QStringLiteral("No scanner here"));
    }

    void scanSaysThatThereIsNoScannerSupport() {
        TForm1 form;
        form.show();
        QString said;
        bool crashReported = false;
        crash::setAskHook([&](const QString&) {
            crashReported = true;
            return false;
        });
        modal_fixture::whenShown(QStringLiteral("NoScannerSupport"), [&](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            said = box->text() + QLatin1Char('\n') + box->informativeText();
            box->accept();
        });
        form.findChild<QPushButton*>(QStringLiteral("scan_back"))->click();
        crash::setAskHook({});
        QVERIFY2(said.contains(QStringLiteral("No scanner support is installed")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("libsane1")), qPrintable(said));
        QVERIFY(!crashReported);
        QVERIFY(!form.document().picture(Side::Back).present());
    }
};

int main(int argc, char** argv) {
    PlatterwiseApplication app(argc, argv);
    TestWithoutSane t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_without_sane.moc"
