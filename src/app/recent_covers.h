// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <functional>
#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

namespace pw {

// The "Recent covers" of the File menu: the cover files last opened or saved, newest first, kept in
// the user's settings. The menu offers only files that still exist.
namespace recent {

constexpr int MaxCovers = 8;

// The list with `path` (made absolute) put first, once, and cut to MaxCovers.
QStringList withCover(const QStringList& list, const QString& path);

// Notes a cover file that was opened or saved.
void noteCover(const QString& path);
// The remembered covers that still exist, newest first.
QStringList existingCovers();
void clearCovers();

// Fills `menu` anew each time it opens: one entry per existing cover ("&1 name", its path as tip),
// a separator and "Clear list"; disabled entry "(none)" when there is nothing to offer.
void attachMenu(QMenu* menu, std::function<void(const QString& path)> open);

// Whether a file name is a cover file's (.pwx, .plw, .plw.comp).
bool isCoverFileName(const QString& path);

// Lets cover files be dropped on the window: one local cover file dropped anywhere but a picture
// box (which takes pictures) is handed to `open`.
class CoverDropTarget : public QObject {
public:
    CoverDropTarget(QWidget* window, std::function<void(const QString& path)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> m_open;
};

} // namespace recent
} // namespace pw
