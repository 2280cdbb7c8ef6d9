// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <memory>
#include <QString>

class QTemporaryDir;

namespace pw {

// A disc image made ready for the CD library, which looks for a CUE sheet's data in the BIN file
// named after the sheet (ignoring the sheet's FILE line) and reads a cdrdao TOC file's data files
// relative to the current folder. The sheet's own data file is resolved here, relative to the
// sheet's folder, and the library is given a private folder in which every name points there.
class DiscImage {
public:
    // Throws CdError naming the file that is missing, or when the sheet names more than one data
    // file (which the library cannot read).
    explicit DiscImage(const QString& sheetPath);
    ~DiscImage();

    // The sheet the library opens.
    QString libraryPath() const { return m_libraryPath; }
    // The data file the sheet's tracks are read from (the only one for a CUE sheet).
    QString dataPath() const { return m_dataPath; }
    bool isToc() const { return m_toc; }
    // The library's message with the private folder's names replaced by the user's.
    QString userText(QString libraryMessage) const;

private:
    void prepareCue();
    void prepareToc();

    QString m_sheetPath;
    QString m_libraryPath;
    QString m_dataPath;
    bool m_toc = false;
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace pw
