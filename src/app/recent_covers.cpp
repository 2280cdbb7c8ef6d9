// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/recent_covers.h"

#include "app/user_settings.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QWidget>

namespace pw::recent {

namespace {

QString droppedCover(const QMimeData* mime) {
    // Exactly one local URL is required: several dropped files, or a remote URL, give an empty
    // result, so the drop is not taken.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().front().isLocalFile()) {
        return {};
    }
    const QString path = mime->urls().front().toLocalFile();
    // The file only needs a cover file name here; whether it exists is not checked.
    return isCoverFileName(path) ? path : QString();
}

} // namespace

QStringList withCover(const QStringList& list, const QString& path) {
    // Only the new path is made absolute; stored entries are compared as they stand, so an equal
    // but differently spelled entry stays as a duplicate.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList out{absolute};
    // Example: list [b, a, c] with path a gives [a, b, c]; with eight entries and a new path, the
    // last stored entry drops out, keeping MaxCovers.
    for (const QString& p : list) {
        if (p != absolute && out.size() < MaxCovers) {
            out << p;
        }
    }
    return out;
}

void noteCover(const QString& path) {
    // An empty path is ignored; otherwise the stored list is read, updated and written back in one
    // step.
    if (!path.isEmpty()) {
        settings::setRecentCovers(withCover(settings::recentCovers(), path));
    }
}

QStringList existingCovers() {
    QStringList out;
    for (const QString& p : settings::recentCovers()) {
        // Vanished files are hidden from this result only; they stay in the stored list until it
        // is cleared.
        if (QFileInfo(p).isFile()) {
            out << p;
        }
    }
    return out;
}

void clearCovers() {
    settings::setRecentCovers({});
}

void attachMenu(QMenu* menu, std::function<void(const QString& path)> open) {
    // The menu is rebuilt each time it is about to show, so files deleted since the last time are
    // left out.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, open] {
        menu->clear();
        const QStringList covers = existingCovers();
        for (int i = 0; i < covers.size(); ++i) {
            // Doubling "&" shows "Rock & Roll.pwx" literally, while the leading "&%1" gives the
            // entries the mnemonics 1, 2 and so on.
            const QString name = QFileInfo(covers[i]).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
            a->setObjectName(QStringLiteral("RecentCover%1").arg(i + 1));
            a->setToolTip(QDir::toNativeSeparators(covers[i]));
            a->setStatusTip(QDir::toNativeSeparators(covers[i]));
            // The path is captured by value, so each entry opens its own file after the loop has
            // moved on.
            QObject::connect(a, &QAction::triggered, menu, [open, path = covers[i]] { open(path); });
        }
        if (covers.isEmpty()) {
            menu->addAction(QStringLiteral("(none)"))->setEnabled(false);
        }
        menu->addSeparator();
        QAction* clear = menu->addAction(QStringLiteral("Clear list"));
        clear->setObjectName(QStringLiteral("ClearRecentCovers"));
        clear->setEnabled(!covers.isEmpty());
        QObject::connect(clear, &QAction::triggered, menu, [] { clearCovers(); });
    });
}

bool isCoverFileName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // The comparison ignores case, so "Disc.PLW.COMP" is taken as a cover file.
    for (const char* ext : {".pwx", ".plw", ".plw.comp"}) {
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

CoverDropTarget::CoverDropTarget(QWidget* window, std::function<void(const QString& path)> open)
    : QObject(window), m_open(std::move(open)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool CoverDropTarget::eventFilter(QObject* watched, QEvent* event) {
    // A drag is accepted and consumed only while it carries one local cover file; every other drag
    // is passed on unchanged.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* e = static_cast<QDropEvent*>(event);
        if (!droppedCover(e->mimeData()).isEmpty()) {
            e->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        const QString path = droppedCover(e->mimeData());
        if (!path.isEmpty()) {
            // The event is consumed and the file opened only when the drop holds exactly one local
            // cover file.
            e->acceptProposedAction();
            m_open(path);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pw::recent
