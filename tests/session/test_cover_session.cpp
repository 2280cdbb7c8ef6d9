// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The cover session without any widget: its commands, their failures and the undo history. This
// program links no Qt Widgets.
#include "document/cover_file.h"
#include "session/cover_session.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace pw;

namespace {

// Sends a title change through CoverSession::edit under the step name "Title text"; edits that
// share a nonzero mergeKey merge into one step, as typingInOneFieldMerges shows.
void setTitle(CoverSession& s, const QString& text, int mergeKey = 0) {
    s.edit(QStringLiteral("Title text"), [&](CoverDocument& d) { d.titleText = text; }, mergeKey);
}

// Every pixel gets the same colour, so a test can tell pictures apart by a single pixel; for
// example, bigPicture(100, ...) is 1024 × 25600 pixels, 100 MB.
QImage bigPicture(int megabytes, QRgb fill) {
    QImage img(1024, megabytes * 256, QImage::Format_RGB32); // 4 bytes a pixel: 1 MB per 256 rows
    img.fill(fill);
    return img;
}

} // namespace

// Each test drives a CoverSession directly and checks its document, the changed and failed
// signals, the modified flag and the QUndoStack it exposes.
class TestCoverSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // init runs before every test, but all tests share the one folder, so each test that writes
    // files uses names of its own.
    void init() { QVERIFY(m_dir.isValid()); }

    void anEditIsOneNamedStepAndEmitsOnce() {
        CoverSession s;
        QSignalSpy changed(&s, &CoverSession::changed);
        QVERIFY(!s.isModified());
        setTitle(s, QStringLiteral("Blue"));
        // An edit that changes the document must emit changed exactly once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.document().titleText, QStringLiteral("Blue"));
        QCOMPARE(s.undoStack()->undoText(), QStringLiteral("Title text"));
        QVERIFY(s.isModified());
        // An edit that changes nothing is no step.
        setTitle(s, QStringLiteral("Blue"));
        QCOMPARE(s.undoStack()->count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    void typingInOneFieldMerges() {
        CoverSession s;
        // The four title edits share key 1 and merge into one step; the subtitle edit's key 2
        // starts a second step, so the count is 2.
        for (const char* text : {"B", "Bl", "Blu", "Blue"}) {
            setTitle(s, QString::fromLatin1(text), 1);
        }
        s.edit(QStringLiteral("Subtitle text"), [](CoverDocument& d) { d.subtitleText = QStringLiteral("S"); }, 2);
        QCOMPARE(s.undoStack()->count(), 2);
        s.undo();
        s.undo();
        // Two undos remove both merged steps, which brings back the default title, not "Blu" or an
        // earlier keystroke.
        QCOMPARE(s.document().titleText, CoverDocument{}.titleText);
    }

    void anEditThatThrowsChangesNothing() {
        CoverSession s;
        // The lambda assigns titleText before it throws; the exception must reach the caller, and
        // that half-done assignment must not show in the document.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, s.edit(QStringLiteral("Front picture"), [](CoverDocument& d) {
            d.titleText = QStringLiteral("half");
            throw std::runtime_error("read failed");
        }));
        // A fresh session's document is the reference for "nothing changed".
        QCOMPARE(s.document(), CoverSession().document());
        QCOMPARE(s.undoStack()->count(), 0);
    }

    // Undo and redo across a text edit, a picture, a track edit and New; the modified flag follows the
    // history's clean step, also back to the saved state.
    void undoRedoFollowTheCleanState() {
        CoverSession s;
        // Saving first makes the empty history the clean state, so undoing back to it must clear
        // the modified flag.
        QVERIFY(s.saveAs(path("a.pwx"), SaveType::Plain));
        QVERIFY(!s.isModified());
        setTitle(s, QStringLiteral("Edited"));
        const QImage picture = bigPicture(1, 0xff336699);
        s.edit(QStringLiteral("Front picture"), [&](CoverDocument& d) {
            d.picture(Side::Front).pictureSource = QStringLiteral("/front.jpg");
            d.picture(Side::Front).image = picture;
        });
        s.edit(QStringLiteral("Track 1"), [](CoverDocument& d) {
            d.tracks = {TrackEntry{QStringLiteral("One"), QStringLiteral("01:00"), true}};
        });
        const CoverDocument edited = s.document();
        s.undo();
        s.undo();
        // After two undos, the picture and track steps are gone and the title step is on top.
        QCOMPARE(s.undoStack()->undoText(), QStringLiteral("Title text"));
        s.undo();
        QCOMPARE(s.document().titleText, CoverDocument{}.titleText);
        QVERIFY2(!s.isModified(), "back at the saved state");
        s.redo();
        QCOMPARE(s.document().titleText, QStringLiteral("Edited"));
        QVERIFY(s.isModified());
        s.redo();
        s.redo();
        QCOMPARE(s.document(), edited);

        // New is a step of its own: the new cover counts as unmodified, and undoing it brings the
        // edited cover back with its file.
        s.newDocument();
        // After New, the document carries the session's untitled name in place of a.pwx.
        QCOMPARE(s.document().fileName, s.untitledName());
        QVERIFY(s.document().tracks.isEmpty());
        QVERIFY(!s.isModified());
        s.undo();
        QCOMPARE(s.document(), edited);
        QCOMPARE(s.document().fileName, path("a.pwx"));
        QVERIFY(s.isModified());
        // The picture is shared with the step, not copied.
        QCOMPARE(s.document().picture(Side::Front).image.cacheKey(), picture.cacheKey());
    }

    void undoKeepsTheFileSavedSinceTheStep() {
        CoverSession s;
        setTitle(s, QStringLiteral("Before the save"));
        // Undoing the title edit made before the save keeps the file name and save type from the
        // save, and the document no longer matches the saved one, so it is modified.
        QVERIFY(s.saveAs(path("kept.plw.comp"), SaveType::Compressed));
        s.undo();
        QCOMPARE(s.document().fileName, path("kept.plw.comp"));
        QCOMPARE(s.document().saveType, SaveType::Compressed);
        QVERIFY(s.isModified());
    }

    void loadClearsTheHistory() {
        CoverSession s;
        setTitle(s, QStringLiteral("On disk"));
        QVERIFY(s.saveAs(path("b.pwx"), SaveType::Plain));
        setTitle(s, QStringLiteral("Not saved"));
        QSignalSpy changed(&s, &CoverSession::changed);
        // Loading emits changed once, drops every undo step and counts as unmodified, even though
        // the unsaved title edit came before it.
        QVERIFY(s.load(path("b.pwx")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.document().titleText, QStringLiteral("On disk"));
        QCOMPARE(s.undoStack()->count(), 0);
        QVERIFY(!s.isModified());
    }

    void failures_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("load of a file that is no cover") << "load" << "No right file format for Platterwise.";
        QTest::newRow("load of a missing file") << "load-missing" << "Cannot open file";
        QTest::newRow("save into a missing folder") << "save" << "Cannot create file";
        QTest::newRow("PDF into a missing folder") << "pdf" << "Cannot create file";
        QTest::newRow("PNG into a missing folder") << "png" << "Cannot create file";
    }

    // A failing command says why through the session, and the document, its name and the history
    // stay as they were.
    void failures() {
        QFETCH(QString, command);
        QFETCH(QString, message);
        CoverSession s;
        setTitle(s, QStringLiteral("Unsaved work"));
        const CoverDocument before = s.document();
        QSignalSpy failed(&s, &CoverSession::failed);
        // The 64-byte junk file is written for every row, but only the "load" row reads it.
        QFile junk(path("junk.pwx"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(64, 'x'));
        junk.close();
        // The two missing folder levels make every write below fail when the file is created.
        const QString nowhere = m_dir.filePath(QStringLiteral("missing/folder/out"));
        bool ok = true;
        if (command == QLatin1String("load")) {
            ok = s.load(path("junk.pwx"));
        } else if (command == QLatin1String("load-missing")) {
            ok = s.load(path("absent.pwx"));
        } else if (command == QLatin1String("save")) {
            ok = s.saveAs(nowhere + QStringLiteral(".pwx"), SaveType::Plain);
        } else if (command == QLatin1String("pdf")) {
            ok = s.exportPdf(nowhere + QStringLiteral(".pdf"));
        } else {
            ok = s.exportPng(nowhere + QStringLiteral(".png"), PreviewView::FrontBack, 25);
        }
        QVERIFY(!ok);
        QCOMPARE(failed.count(), 1);
        // The first argument of the single failed emission carries the CommandFailure.
        const auto failure = failed.front().front().value<CommandFailure>();
        QVERIFY2(failure.message.startsWith(message), qPrintable(failure.message));
        QCOMPARE(s.lastError(), failure.message);
        QVERIFY(!failure.typeName.isEmpty());
        // After the failure, the document still matches its earlier state, remains modified and
        // keeps its one title step.
        QCOMPARE(s.document(), before);
        QVERIFY(s.isModified());
        QCOMPARE(s.undoStack()->count(), 1);
    }

    void exportsWriteTheirFiles() {
        CoverSession s;
        QVERIFY(s.exportPdf(path("c.pdf")));
        QVERIFY(s.exportPng(path("c.png"), PreviewView::Inlay, 25));
        QFile pdf(path("c.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A real PDF starts with the five bytes "%PDF-".
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(!QImage(path("c.png")).isNull());
    }

    void historyKeepsAtMostItsLimit() {
        CoverSession s;
        for (int i = 0; i < CoverSession::HistoryLimit + 20; ++i) {
            // i % 2 alternates the size between 10 and 11, so every edit changes the document and
            // makes a step; 20 edits past the limit must leave exactly HistoryLimit steps.
            s.edit(QStringLiteral("Title size"), [i](CoverDocument& d) { d.titleSize = 10 + i % 2; });
        }
        QCOMPARE(s.undoStack()->count(), CoverSession::HistoryLimit);
    }

    // Pictures that only the history holds are bounded: the oldest steps go first, and what stays
    // still undoes to the right documents.
    void historyDropsOldestStepsOverItsPictureBudget() {
        CoverSession s;
        // Eight edits of 100 MB pictures each; every edit replaces the front picture, so the
        // earlier ones are held only by the history.
        const int mb = 100;
        for (int i = 0; i < 8; ++i) {
            const QImage img = bigPicture(mb, qRgb(i, i, i));
            s.edit(QStringLiteral("Front picture"), [&](CoverDocument& d) {
                d.picture(Side::Front).pictureSource = QStringLiteral("/p%1.bmp").arg(i);
                d.picture(Side::Front).image = img;
            });
        }
        // 7 earlier pictures of 100 MB: only five fit the budget.
        QVERIFY(s.undoStack()->count() < 8);
        QVERIFY(s.undoStack()->count() >= 5);
        QCOMPARE(s.document().picture(Side::Front).pictureSource, QStringLiteral("/p7.bmp"));
        // The step just below the top must still hold picture 6 with its pixels, not only its
        // source name.
        s.undo();
        QCOMPARE(s.document().picture(Side::Front).pictureSource, QStringLiteral("/p6.bmp"));
        QCOMPARE(s.document().picture(Side::Front).image.pixel(0, 0), qRgb(6, 6, 6));
        s.redo();
        QCOMPARE(s.document().picture(Side::Front).pictureSource, QStringLiteral("/p7.bmp"));
        QVERIFY(s.isModified());
    }

private:
    // Every test file goes into the shared temporary folder.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestCoverSession)
#include "test_cover_session.moc"
