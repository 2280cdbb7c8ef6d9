// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"
#include "session/cover_session.h"

#include <exception>
#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

class QFileDialog;

namespace pw {

class TForm1;

// The main window's file commands: Save, Save as, Load and the command-line load. They run the
// dialogs and questions and call the session's commands, which report their failures themselves.
class FileCommands {
public:
    explicit FileCommands(TForm1& form);

    // Both return true when the document was saved, false when a dialog or question was cancelled or
    // the save failed.
    bool Save1Click();
    bool Saveas1Click();
    // The Load command (open dialog), LoadFirst with its flag clear; true when a file was loaded.
    bool loadCommand();
    // LoadFirst with its flag set: opens the file named on the command line, no dialog.
    bool loadCommandLineFile(const QString& path);
    // Reads the file at `path` into the session's document.
    bool Load_Soubor(const QString& path);
    // Opens a recent or dropped cover file, after the unsaved-changes question; a file that has gone
    // is said so and left out of the recent covers.
    void openCover(const QString& path);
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
    // Asked before a save that would replace characters the cover file cannot hold; true saves anyway.
    std::function<bool(const QString& text)> askSaveLossy;
    // Hear each save as it starts, and a background save's worker before it writes (tests).
    std::function<void()> onSaveStarted;
    std::function<void()> beforeBackgroundWrite;

private:
    bool chooseTarget(SaveJob& job);
    bool save(const SaveJob& job);
    bool confirmLossyText();
    bool saveInBackground(const SaveJob& job);
    // Hands the outcome to the session; a saved file joins the recent covers.
    bool finishSave(const SaveJob& job, const std::exception_ptr& failure);

    std::optional<SaveChoice> showSaveDialog(const QString& currentName, SaveType currentType);
    QString showOpenDialog();

    TForm1& m_form;
};

} // namespace pw
