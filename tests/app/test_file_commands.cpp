// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli.h"
#include "app/file_commands.h"
#include "app/application.h"
#include "app/crash_report.h"
#include "app/main_window.h"
#include "app/unsaved_changes.h"
#include "document/cover_file.h"
#include "base/error.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextStream>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

using namespace pw;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// and fails any startsWith check instead of aborting the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test builds its own window through window(), which resets the counters and installs hooks;
// the hooks read m_saveAnswer and m_openAnswer at the moment of each call, so a test sets them
// before triggering the command and may change them between commands.
class TestFileCommands : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counts calls to the save-path hook, so a test can tell whether a command asked for a path or
    // reused the document's file name.
    int m_saveAsked = 0;
    // An empty optional stands for a cancelled save dialog; the hook returns it unchanged.
    std::optional<FileCommands::SaveChoice> m_saveAnswer;
    // An empty string acts as a cancelled open dialog: loadReadsTheChosenFile shows the document
    // then stays untitled.
    QString m_openAnswer;
    QStringList m_reported; // what reached the crash report's box

    // A window whose dialogs answer from the test; the crash report's box answers No.
    std::unique_ptr<TForm1> window() {
        auto form = std::make_unique<TForm1>();
        m_saveAsked = 0;
        m_reported.clear();
        // Each crash report's text is appended to m_reported and the hook answers false;
        // failedOrCancelledSaveFromTheQuestionCancelsTheClose later installs its own counter and
        // clears the hook when it finishes.
        crash::setAskHook([this](const QString& text) {
            m_reported << text;
            return false;
        });
        // The suggested name and type are ignored; the answer is whatever m_saveAnswer holds at
        // call time.
        form->fileCommands().askSavePath = [this](const QString&, SaveType) {
            ++m_saveAsked;
            return m_saveAnswer;
        };
        form->fileCommands().askOpenPath = [this] { return m_openAnswer; };
        return form;
    }
    // Every file lives in the temporary directory, which QTemporaryDir removes when the test
    // object is destroyed.
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void dialogsOfferTheirFileTypes() {
        QCOMPARE(FileCommands::saveFilters(),
                 (QStringList{QStringLiteral("Platterwise (*.pwx *.plw)"),
                              QStringLiteral("Platterwise - compressed (*.plw.comp)")}));
        // The third open filter is the combined entry listing all three extensions.
        QCOMPARE(FileCommands::openFilters().value(2),
                 QStringLiteral("Všechny soubory aplikace (*.pwx *.plw *.plw.comp)"));
        QFileDialog dialog;
        // Type index 1 (compressed) sets the default suffix to plw.comp; index 0 gives plw, not
        // the pwx that the plain filter lists first.
        FileCommands::SaveDialog1TypeChange(dialog, 1);
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("plw.comp"));
        FileCommands::SaveDialog1TypeChange(dialog, 0);
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("plw"));
    }

    void saveOfUntitledAsksAndCancelWritesNothing() {
        auto form = window();
        m_saveAnswer.reset();
        // Saving an untitled document must ask for a path; with the answer empty, the name stays
        // untitled and the directory gets no file.
        form->Save1Click();
        QCOMPARE(m_saveAsked, 1);
        QCOMPARE(form->document().fileName, form->untitledName());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
    }

    void saveTakesTheChosenNameAndType_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("plain") << int(SaveType::Plain);
        // This row checks that the chosen type wins over the .pwx extension.
        QTest::newRow("compressed, even named pwx") << int(SaveType::Compressed);
    }
    void saveTakesTheChosenNameAndType() {
        QFETCH(int, type);
        auto form = window();
        const QString target = path("chosen.pwx");
        // The type travels through the data table as an int and is cast back here.
        m_saveAnswer = FileCommands::SaveChoice{target, SaveType(type)};
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) { d.titleText = QStringLiteral("First"); });
        form->Save1Click();
        QCOMPARE(form->document().fileName, target);
        QCOMPARE(form->document().saveType, SaveType(type));
        QCOMPARE(form->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Platterwise - chosen.pwx"));
        // A compressed file is recognised by its leading bytes "MSCF"; a plain file must not start
        // with them.
        QCOMPARE(readAll(target).startsWith("MSCF"), type == int(SaveType::Compressed));

        // Ctrl+S again writes back to the same file without a dialog.
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) { d.titleText = QStringLiteral("Second"); });
        form->Save1Click();
        // Still 1: the second save reuses the file name now held by the document and asks no path.
        QCOMPARE(m_saveAsked, 1);
        CoverDocument back;
        // Reading back from disk proves the second title and the original type were written, not
        // just kept in memory.
        loadCoverFile(back, target);
        QCOMPARE(back.titleText, QStringLiteral("Second"));
        QCOMPARE(back.saveType, SaveType(type));
        // The file is removed so later tests that list the directory find nothing left over.
        QFile::remove(target);
    }

    // The failure reaches the crash report, and the caller hears that nothing was saved.
    void failedCompressedSaveReachesTheCaller() {
        auto form = window();
        QStringList& reported = m_reported;
        // The directory "gone" does not exist, so the write fails; the check below also proves the
        // save did not create it.
        m_saveAnswer = FileCommands::SaveChoice{path("gone/x.plw.comp"), SaveType::Compressed};
        // Saveas1Click returns false when nothing was saved.
        QVERIFY(!form->Saveas1Click());
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.front().contains(QStringLiteral("gone/x.plw.comp")), qPrintable(reported.front()));
        QVERIFY(!QFileInfo::exists(path("gone")));
        // A failed save does not adopt the chosen name.
        QCOMPARE(form->document().fileName, form->untitledName());
    }

    void saveAsAlwaysAsksAndCancelChangesNothing() {
        auto form = window();
        // setFile names the document without writing it, which the final check confirms.
        form->session().setFile(path("named.pwx"), SaveType::Plain);
        m_saveAnswer.reset();
        form->Saveas1Click();
        QCOMPARE(m_saveAsked, 1);
        QCOMPARE(form->document().fileName, path("named.pwx"));
        QVERIFY(!QFile::exists(path("named.pwx")));
    }

    void loadReadsTheChosenFile() {
        const QString file = path("load.plw.comp");
        CoverDocument stored;
        stored.titleText = QStringLiteral("Loaded");
        stored.saveType = SaveType::Compressed;
        saveCoverFile(stored, file);

        auto form = window();
        m_openAnswer.clear();
        // A cancelled open leaves the untitled document as it was.
        form->LoadFirst(false);
        QCOMPARE(form->document().fileName, form->untitledName());

        m_openAnswer = file;
        form->LoadFirst(false);
        QCOMPARE(form->document().titleText, QStringLiteral("Loaded"));
        QCOMPARE(form->document().saveType, SaveType::Compressed);
        QCOMPARE(form->document().dataVersion, QStringLiteral("0.8"));
        QCOMPARE(form->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Platterwise - load.plw.comp"));
        QFile::remove(file);
    }

    void failedLoadTakesBackNameTitleAndType() {
        const QString good = path("good.pwx");
        const QString bad = path("bad.pwx");
        auto form = window();
        // The untitled document gets the compressed type, so the save below writes good.pwx
        // compressed.
        form->session().setFile(form->untitledName(), SaveType::Compressed);
        m_saveAnswer = FileCommands::SaveChoice{good, SaveType::Compressed};
        form->Save1Click();
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The content is not a cover file, so loading it must fail.
        f.write("\x03PLX not a cover");
        f.close();
        // The title is taken before the failed load so the check below can show it was restored
        // exactly.
        const QString title = form->windowTitle();

        m_openAnswer = bad;
        // LoadFirst returns false on failure, and the error reaches the crash report once.
        QVERIFY(!form->LoadFirst(false));
        QCOMPARE(m_reported.size(), 1);
        QVERIFY2(m_reported.front().contains(QStringLiteral("No right file format for Platterwise.")),
                 qPrintable(m_reported.front()));
        QCOMPARE(form->document().fileName, good);
        QCOMPARE(form->document().saveType, SaveType::Compressed);
        QCOMPARE(form->windowTitle(), title);

        // The next Ctrl+S goes to the file that was open, never over the one that failed.
        form->Save1Click();
        // The failed file is left byte for byte, while the save went to good.pwx, still
        // compressed.
        QCOMPARE(readAll(bad), QByteArray("\x03PLX not a cover"));
        QVERIFY(readAll(good).startsWith("MSCF"));
    }

    void commandLineFileLoadsAtStart() {
        const QString file = path("start.plw");
        CoverDocument stored;
        stored.note = QStringList{QStringLiteral("from the command line")};
        saveCoverFile(stored, file);
        auto form = window();
        // With true and a path, the given file is loaded directly, as at program start.
        form->LoadFirst(true, file);
        QCOMPARE(form->document().note, stored.note);
        QCOMPARE(form->document().fileName, file);
        // The stored document's default save type comes back as Plain.
        QCOMPARE(form->document().saveType, SaveType::Plain);
    }

    // The modified flag across edit -> save -> edit -> New (Discard) -> Load.
    void modifiedFlagFollowsEditsSavesNewAndLoad() {
        auto form = window();
        QStringList asked;
        // Each question is recorded and answered with Discard, so New and Load go ahead without
        // saving.
        form->unsavedChanges().ask = [&](const QString& text) {
            asked << text;
            return UnsavedChanges::Answer::Discard;
        };
        // FlatEdit2 edits titleText, which is how the load below can show "Edited" again.
        auto* title = form->findChild<QLineEdit*>(QStringLiteral("FlatEdit2"));
        QVERIFY(!form->unsavedChanges().isModified());
        QVERIFY(!form->isWindowModified());

        title->setText(QStringLiteral("Edited"));
        QVERIFY(form->isWindowModified());
        m_saveAnswer = FileCommands::SaveChoice{path("flag.pwx"), SaveType::Plain};
        QVERIFY(form->fileCommands().Save1Click());
        QVERIFY(!form->isWindowModified());
        QVERIFY(!form->unsavedChanges().isModified());

        title->setText(QStringLiteral("Edited again"));
        QVERIFY(form->isWindowModified());
        form->New1Click();
        // New asks once, quoting the saved file's name, because the second edit made the document
        // modified.
        QCOMPARE(asked, QStringList{QStringLiteral("Save changes to \"flag.pwx\"?")});
        QVERIFY(!form->isWindowModified());
        QCOMPARE(form->document().fileName, form->untitledName());

        title->setText(QStringLiteral("Before load"));
        m_openAnswer = path("flag.pwx");
        form->LoadFirst(false);
        // Load on a modified document asks a second time; Discard drops "Before load" and the
        // file's title returns.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(form->document().titleText, QStringLiteral("Edited"));
        QVERIFY(!form->isWindowModified());

        // An edit made by code goes through the session and counts as well.
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) { d.note = QStringList{QStringLiteral("set by code")}; });
        // Edits made by code through the session set the modified flag just as typing does.
        QVERIFY(form->unsavedChanges().isModified());
        QFile::remove(path("flag.pwx"));
    }

    // Save chosen in the question: a cancelled or failed save cancels the close.
    void failedOrCancelledSaveFromTheQuestionCancelsTheClose() {
        auto form = window();
        form->show();
        // Every close question is answered with Save, so the close depends on the save's outcome.
        form->unsavedChanges().ask = [](const QString&) { return UnsavedChanges::Answer::Save; };
        form->findChild<QLineEdit*>(QStringLiteral("FlatEdit2"))->setText(QStringLiteral("Edited"));

        m_saveAnswer.reset(); // the save dialog is cancelled
        // The save dialog is cancelled, so close returns false and the window stays.
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(m_saveAsked, 1);

        int reported = 0;
        // From here on crash reports are only counted; the scope guard below clears both hooks
        // even when a QVERIFY returns early.
        crash::setAskHook([&reported](const QString&) {
            ++reported;
            return false;
        });
        auto* app = PlatterwiseApplication::instance();
        // Exceptions reaching the application go to crash::report, so the failed save below ends
        // in exactly one report.
        app->setExceptionHook([](QObject* sender, const std::exception& e) { crash::report(sender, e, nullptr); });
        const auto restore = qScopeGuard([app] {
            crash::setAskHook({});
            app->setExceptionHook({});
        });
        // The missing directory makes this save fail, which must also cancel the close.
        m_saveAnswer = FileCommands::SaveChoice{path("gone/x.pwx"), SaveType::Plain};
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(reported, 1);

        m_saveAnswer = FileCommands::SaveChoice{path("kept.pwx"), SaveType::Plain};
        // The document stays untitled so this close asks for a path once more and gets kept.pwx.
        form->session().setFile(form->untitledName(), SaveType::Plain);
        QVERIFY(form->close());
        CoverDocument back;
        // The closed window's edit must be in the saved file.
        loadCoverFile(back, path("kept.pwx"));
        QCOMPARE(back.titleText, QStringLiteral("Edited"));
        QFile::remove(path("kept.pwx"));
    }

    // While a compressed save runs, Ctrl+S, Load, New and edits start nothing and change nothing.
    void commandsWaitForABackgroundSave() {
        auto form = window();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        int saves = 0;
        // Counts save starts, proving the Ctrl+S below starts no second save.
        form->fileCommands().onSaveStarted = [&saves] { ++saves; };
        QSemaphore workerMayWrite;
        // The worker blocks on the semaphore before writing, keeping the save in progress while
        // the timer probes the commands; the guard inside the timer releases it even if a check
        // fails, else the worker would wait forever.
        form->fileCommands().beforeBackgroundWrite = [&workerMayWrite] { workerMayWrite.acquire(); };
        form->unsavedChanges().ask = [](const QString&) { return UnsavedChanges::Answer::Discard; };
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) { d.titleText = QStringLiteral("Saved"); });
        form->session().setFile(path("busy.plw.comp"), SaveType::Compressed);

        bool checked = false;
        // The zero timer fires while Save1Click below is waiting for the worker; checked shows the
        // probes ran during the save.
        QTimer::singleShot(0, form.get(), [&] {
            const auto letWorkerWrite = qScopeGuard([&workerMayWrite] { workerMayWrite.release(); });
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            // Each action must be disabled, and triggering it anyway must change nothing.
            for (const char* name : {"Save1", "Saveas1", "New1", "Load1", "Exit1", "Print1"}) {
                auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
                QVERIFY(!action->isEnabled());
                action->trigger();
            }
            auto* title = form->findChild<QLineEdit*>(QStringLiteral("FlatEdit2"));
            QVERIFY(!title->isEnabled());
            QTest::keyClicks(title, QStringLiteral("x"));
            // Closing is refused while the save runs.
            QVERIFY(!form->close());
            checked = true;
        });
        QVERIFY(form->fileCommands().Save1Click());
        QVERIFY(checked);
        QCOMPARE(saves, 1);
        // The typed "x" did not reach the title, and Save1 is enabled again once the save ends.
        QCOMPARE(form->document().titleText, QStringLiteral("Saved"));
        QVERIFY(form->findChild<QAction*>(QStringLiteral("Save1"))->isEnabled());
        CoverDocument back;
        loadCoverFile(back, path("busy.plw.comp"));
        QCOMPARE(back.titleText, QStringLiteral("Saved"));
        QFile::remove(path("busy.plw.comp"));
    }

    void charactersTheCodePageLacksAreNamed_data() {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("question");
        // Code page 1252 lacks ř, so the question names each field holding it, titleText and note,
        // one per line; 1250 has both characters and no question comes.
        QTest::newRow("1252 lacks r with caron") << QByteArray("1252") << "titleText: ř\nnote: ř\n";
        QTest::newRow("1250 has it") << QByteArray("1250") << "";
    }
    void charactersTheCodePageLacksAreNamed() {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, question);
        // The variable chooses the code page; the guard removes it after the row, whatever
        // happens.
        qputenv("PLATTERWISE_CODEPAGE", codePage);
        const auto restore = qScopeGuard([] { qunsetenv("PLATTERWISE_CODEPAGE"); });
        auto form = window();
        QString asked;
        // Answering false declines the lossy save, so nothing is written.
        form->fileCommands().askSaveLossy = [&asked](const QString& text) {
            asked = text;
            return false;
        };
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) {
            d.titleText = QStringLiteral("Dvořák");
            d.note = QStringList{QStringLiteral("ř €")};
        });
        m_saveAnswer = FileCommands::SaveChoice{path("lossy.pwx"), SaveType::Plain};
        const bool saved = form->fileCommands().Save1Click();
        // The save succeeds and the file exists exactly when no question was expected.
        QCOMPARE(saved, question.isEmpty());
        QCOMPARE(QFile::exists(path("lossy.pwx")), question.isEmpty());
        if (!question.isEmpty()) {
            QVERIFY2(asked.contains(question), qPrintable(asked));
        } else {
            QVERIFY(asked.isEmpty());
        }
        QFile::remove(path("lossy.pwx"));
    }

    void batchSaveAs_data() {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << QStringList{} << 0 << false;
        QTest::newRow("compressed") << QStringList{QStringLiteral("--compressed")} << 0 << true;
        // A value that is not a number for titleSize must make the batch fail before writing.
        QTest::newRow("bad edit writes nothing")
            << QStringList{QStringLiteral("--set"), QStringLiteral("titleSize=x")} << 1 << false;
        // The extra argument is taken as an input file that does not exist, so the batch fails.
        QTest::newRow("missing input writes nothing") << QStringList{path("missing.pwx")} << 1 << false;
    }
    void batchSaveAs() {
        QFETCH(QStringList, extra);
        QFETCH(int, exitCode);
        QFETCH(bool, compressed);
        const QString out = path("batch-out.pwx");
        QString outText, errText;
        // Both streams write into strings, so the test reads the batch's output without a console.
        QTextStream o(&outText), e(&errText);
        const int rc =
            cli::runBatch(QStringList{QStringLiteral("platterwise"), QStringLiteral("--set"),
                                      QStringLiteral("titleText=Batch"), QStringLiteral("--save-as"), out}
                              << extra,
                          o, e);
        QCOMPARE(rc, exitCode);
        if (exitCode != 0) {
            // On failure, an error message is written and no output file.
            QVERIFY(!errText.isEmpty());
            QVERIFY(!QFile::exists(out));
            return;
        }
        CoverDocument back;
        loadCoverFile(back, out);
        QCOMPARE(back.titleText, QStringLiteral("Batch"));
        // The compressed flag from the data row must match the type read back.
        QCOMPARE(back.saveType == SaveType::Compressed, compressed);
        QFile::remove(out);
    }
};

int main(int argc, char** argv) {
    // A PlatterwiseApplication is built instead of a plain test main, because the tests call
    // PlatterwiseApplication::instance() and set its exception hook.
    PlatterwiseApplication app(argc, argv);
    TestFileCommands t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_file_commands.moc"
