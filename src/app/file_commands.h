#pragma once

#include "document/cover_document.h"

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

class QFileDialog;

namespace pw {

class TForm1;

// The main window's file commands: Save, Save as, Load and the command-line load. Errors are not
// caught here: they travel on to the application's crash report.
class FileCommands {
public:
    explicit FileCommands(TForm1& form);

    void Save1Click();
    void Saveas1Click();
    // The Load command (open dialog), LoadFirst with its flag clear.
    void loadCommand();
    // LoadFirst with its flag set: opens the file named on the command line, no dialog.
    void loadCommandLineFile(const QString& path);
    // Reads the file named by the document's fileName into the document.
    void Load_Soubor();
    // The save dialog's file type changed to `typeIndex` (0 plain, 1 compressed).
    static void SaveDialog1TypeChange(QFileDialog& dialog, int typeIndex);

    static QStringList saveFilters();
    static QStringList openFilters();

    // What the save dialog returned.
    struct SaveChoice {
        QString path;
        SaveType type = SaveType::Plain;
    };
    // The dialogs, replaceable so that tests can answer them without showing them. An empty
    // optional or an empty path means the dialog was cancelled.
    std::function<std::optional<SaveChoice>(const QString& currentName, SaveType currentType)> askSavePath;
    std::function<QString()> askOpenPath;

private:
    bool runSaveDialog();
    void save();
    void saveInBackground(const CoverDocument& doc);
    void loadNamed(const QString& path);

    std::optional<SaveChoice> showSaveDialog(const QString& currentName, SaveType currentType);
    QString showOpenDialog();

    TForm1& m_form;
};

} // namespace pw
