#include "app/file_commands.h"

#include "app/main_window.h"
#include "document/cover_file.h"

namespace pw {

void FileCommands::Save1Click() {}
void FileCommands::Saveas1Click() {}
void FileCommands::loadCommand() {}

void FileCommands::loadCommandLineFile(const QString& path) {
    m_form.document().fileName = path;
    m_form.updateTitle();
    m_form.document().saveType = SaveType::Plain;
    Load_Soubor();
}

void FileCommands::Load_Soubor() { loadCoverFile(m_form.document(), m_form.document().fileName); }

} // namespace pw
