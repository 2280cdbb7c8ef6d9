#include "app/cli.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "document/cover_file.h"
#include "base/error.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace pw;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_saveAsked = 0;
    std::optional<FileCommands::SaveChoice> m_saveAnswer;
    QString m_openAnswer;

    // A window whose dialogs answer from the test.
    std::unique_ptr<TForm1> window() {
        auto form = std::make_unique<TForm1>();
        m_saveAsked = 0;
        form->fileCommands().askSavePath = [this](const QString&, SaveType) {
            ++m_saveAsked;
            return m_saveAnswer;
        };
        form->fileCommands().askOpenPath = [this] { return m_openAnswer; };
        return form;
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void dialogsOfferTheirFileTypes() {
        QCOMPARE(FileCommands::saveFilters(),
                 (QStringList{QStringLiteral("Platterwise (*.pwx *.plw)"),
                              QStringLiteral("Platterwise - compressed (*.plw.comp)")}));
        QCOMPARE(FileCommands::openFilters().value(2),
                 QStringLiteral("Všechny soubory aplikace (*.pwx *.plw *.plw.comp)"));
        QFileDialog dialog;
        FileCommands::SaveDialog1TypeChange(dialog, 1);
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("plw.comp"));
        FileCommands::SaveDialog1TypeChange(dialog, 0);
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("plw"));
    }

    void saveOfUntitledAsksAndCancelWritesNothing() {
        auto form = window();
        m_saveAnswer.reset();
        form->Save1Click();
        QCOMPARE(m_saveAsked, 1);
        QCOMPARE(form->document().fileName, form->untitledName());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
    }

    void saveTakesTheChosenNameAndType_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("plain") << int(SaveType::Plain);
        QTest::newRow("compressed, even named pwx") << int(SaveType::Compressed);
    }
    void saveTakesTheChosenNameAndType() {
        QFETCH(int, type);
        auto form = window();
        const QString target = path("chosen.pwx");
        m_saveAnswer = FileCommands::SaveChoice{target, SaveType(type)};
        form->document().titleText = QStringLiteral("First");
        form->Save1Click();
        QCOMPARE(form->document().fileName, target);
        QCOMPARE(form->document().saveType, SaveType(type));
        QCOMPARE(form->windowTitle(), QStringLiteral("Platterwise - chosen.pwx"));
        QCOMPARE(readAll(target).startsWith("MSCF"), type == int(SaveType::Compressed));

        // Ctrl+S again writes back to the same file without a dialog.
        form->document().titleText = QStringLiteral("Second");
        form->Save1Click();
        QCOMPARE(m_saveAsked, 1);
        CoverDocument back;
        loadCoverFile(back, target);
        QCOMPARE(back.titleText, QStringLiteral("Second"));
        QCOMPARE(back.saveType, SaveType(type));
        QFile::remove(target);
    }

    void failedCompressedSaveReachesTheCaller() {
        auto form = window();
        m_saveAnswer = FileCommands::SaveChoice{path("gone/x.plw.comp"), SaveType::Compressed};
        QVERIFY_THROWS_EXCEPTION(FileError, form->Saveas1Click());
        QVERIFY(!QFileInfo::exists(path("gone")));
    }

    void saveAsAlwaysAsksAndCancelChangesNothing() {
        auto form = window();
        form->document().fileName = path("named.pwx");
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
        form->LoadFirst(false);
        QCOMPARE(form->document().fileName, form->untitledName());

        m_openAnswer = file;
        form->LoadFirst(false);
        QCOMPARE(form->document().titleText, QStringLiteral("Loaded"));
        QCOMPARE(form->document().saveType, SaveType::Compressed);
        QCOMPARE(form->document().dataVersion, QStringLiteral("0.8"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Platterwise - load.plw.comp"));
        QFile::remove(file);
    }

    void failedLoadTakesBackNameTitleAndType() {
        const QString good = path("good.pwx");
        const QString bad = path("bad.pwx");
        auto form = window();
        form->document().saveType = SaveType::Compressed;
        m_saveAnswer = FileCommands::SaveChoice{good, SaveType::Compressed};
        form->Save1Click();
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x03PLX not a cover");
        f.close();
        const QString title = form->windowTitle();

        m_openAnswer = bad;
        QVERIFY_THROWS_EXCEPTION(Error, form->LoadFirst(false));
        QCOMPARE(form->document().fileName, good);
        QCOMPARE(form->document().saveType, SaveType::Compressed);
        QCOMPARE(form->windowTitle(), title);

        // The next Ctrl+S goes to the file that was open, never over the one that failed.
        form->Save1Click();
        QCOMPARE(readAll(bad), QByteArray("\x03PLX not a cover"));
        QVERIFY(readAll(good).startsWith("MSCF"));
    }

    void commandLineFileLoadsAtStart() {
        const QString file = path("start.plw");
        CoverDocument stored;
        stored.note = QStringList{QStringLiteral("from the command line")};
        saveCoverFile(stored, file);
        auto form = window();
        form->LoadFirst(true, file);
        QCOMPARE(form->document().note, stored.note);
        QCOMPARE(form->document().fileName, file);
        QCOMPARE(form->document().saveType, SaveType::Plain);
    }

    void batchSaveAs_data() {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << QStringList{} << 0 << false;
        QTest::newRow("compressed") << QStringList{QStringLiteral("--compressed")} << 0 << true;
        QTest::newRow("bad edit writes nothing")
            << QStringList{QStringLiteral("--set"), QStringLiteral("titleSize=x")} << 1 << false;
        QTest::newRow("missing input writes nothing") << QStringList{path("missing.pwx")} << 1 << false;
    }
    void batchSaveAs() {
        QFETCH(QStringList, extra);
        QFETCH(int, exitCode);
        QFETCH(bool, compressed);
        const QString out = path("batch-out.pwx");
        QString outText, errText;
        QTextStream o(&outText), e(&errText);
        const int rc =
            cli::runBatch(QStringList{QStringLiteral("platterwise"), QStringLiteral("--set"),
                                      QStringLiteral("titleText=Batch"), QStringLiteral("--save-as"), out}
                              << extra,
                          o, e);
        QCOMPARE(rc, exitCode);
        if (exitCode != 0) {
            QVERIFY(!errText.isEmpty());
            QVERIFY(!QFile::exists(out));
            return;
        }
        CoverDocument back;
        loadCoverFile(back, out);
        QCOMPARE(back.titleText, QStringLiteral("Batch"));
        QCOMPARE(back.saveType == SaveType::Compressed, compressed);
        QFile::remove(out);
    }
};

QTEST_MAIN(TestFileCommands)
#include "test_file_commands.moc"
