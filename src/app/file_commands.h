#pragma once

#include <QString>

namespace pw {

class TForm1;

// The main window's file commands: Save, Save as, Load and the command-line load.
class FileCommands {
public:
    explicit FileCommands(TForm1& form) : m_form(form) {}

    void Save1Click();
    void Saveas1Click();
    // The Load command (open dialog), LoadFirst with its flag clear.
    void loadCommand();
    // LoadFirst with its flag set: opens the file named on the command line, no dialog.
    void loadCommandLineFile(const QString& path);
    // Reads the file named by the document's fileName into the document.
    void Load_Soubor();

private:
    TForm1& m_form;
};

} // namespace pw
