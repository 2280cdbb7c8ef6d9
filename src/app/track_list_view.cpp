// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/track_list_view.h"

#include <algorithm>
#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace pw {

TrackListView::TrackListView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TrackList"));
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("No."), QStringLiteral("Title"), QStringLiteral("Length")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Any key typed on a row opens an editor, so typing over a selected track starts its title at
    // once; edit() below sends number-cell edits to the title.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // InternalMove makes the list both drag source and drop target, but dropEvent never lets Qt
    // move an item: it only emits moveRequested.
    setDragDropMode(QAbstractItemView::InternalMove);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(NumberColumn, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    // A length of 100 minutes or more widens its column instead of being cut.
    header()->setSectionResizeMode(LengthColumn, QHeaderView::ResizeToContents);
    header()->setSectionsMovable(false);
    // The delegate is parented to the view; its event filter is what turns Tab, Backtab and Enter
    // in an editor into cellTyped with a Next value.
    setItemDelegate(new TrackCellDelegate(this));

    // The context menu's commands; their keys are the list's own (keyPressEvent).
    const auto action = [this](const char* name, const QString& text, const QKeySequence& keys) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut); // shown in the menu only: the keys reach keyPressEvent
        return a;
    };
    m_paste = action("pasteTracks", QStringLiteral("&Paste titles"), QKeySequence::Paste);
    m_moveUp = action("moveTrackUp", QStringLiteral("Move &up"), QKeySequence(Qt::ALT | Qt::Key_Up));
    m_moveDown = action("moveTrackDown", QStringLiteral("Move &down"), QKeySequence(Qt::ALT | Qt::Key_Down));
    m_remove = action("removeTrack", QStringLiteral("&Remove track"), QKeySequence::Delete);
    // Gives -1 when no row is current; contextMenuEvent disables Move and Remove when there is no
    // track row, so a menu item never fires with -1.
    const auto current = [this] { return currentIndex().isValid() ? currentIndex().row() : -1; };
    connect(m_paste, &QAction::triggered, this, &TrackListView::pasteRequested);
    connect(m_moveUp, &QAction::triggered, this,
            [this, current] { Q_EMIT moveRequested(current(), current() - 1); });
    connect(m_moveDown, &QAction::triggered, this,
            [this, current] { Q_EMIT moveRequested(current(), current() + 1); });
    connect(m_remove, &QAction::triggered, this, [this, current] { Q_EMIT removeRequested(current()); });
}

// The menu acts on the row under the pointer (which becomes the current one); on the empty part of
// the list only Paste is offered.
void TrackListView::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened from the keyboard acts on the current row rather than on whatever lies under
    // the pointer.
    QTreeWidgetItem* item =
        event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
    const int row = item ? indexOfTopLevelItem(item) : -1;
    // The typed new row is not a track yet, so the menu treats it like empty space: only Paste.
    const bool track = row >= 0 && row != m_newRow;
    if (track && item != currentItem()) {
        setCurrentItem(item, TitleColumn);
    }
    // The index of the last real track, leaving out the new row: with 4 tracks and a new row open,
    // count 5 gives last = 3, so Move down is off on row 3.
    const int last = topLevelItemCount() - (m_newRow >= 0 ? 1 : 0) - 1;
    m_moveUp->setEnabled(track && row > 0);
    m_moveDown->setEnabled(track && row < last);
    m_remove->setEnabled(track);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("trackListMenu"));
    menu.addAction(m_paste);
    menu.addSeparator();
    menu.addAction(m_moveUp);
    menu.addAction(m_moveDown);
    menu.addSeparator();
    menu.addAction(m_remove);
    // exec blocks until the menu closes; a chosen action emits the signal connected in the
    // constructor.
    menu.exec(event->globalPos());
    event->accept();
}

// The single format this list drags and accepts; drags in any other format are refused by
// dragMoveEvent and dropEvent.
QString TrackListView::rowMimeType() {
    return QStringLiteral("application/x-platterwise-track-row");
}

// Does nothing for a row that does not exist; a number cell passed here still ends up on its title
// through the edit() override.
void TrackListView::editCell(int row, Column column) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) {
        return;
    }
    setCurrentItem(item, column);
    QAbstractItemView::edit(indexFromItem(item, column));
}

// Only one new row exists at a time; a second call reuses it. The number is 1-based: with 3 tracks
// the new item makes the count 4, shows "4" and m_newRow becomes 3. Its flags leave out dragging,
// so the new row cannot be dragged.
void TrackListView::startNewRow(QKeyEvent* key) {
    if (m_newRow < 0) {
        auto* item = new QTreeWidgetItem(this);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        item->setText(NumberColumn, QString::number(topLevelItemCount()));
        m_newRow = topLevelItemCount() - 1;
    }
    QTreeWidgetItem* item = topLevelItem(m_newRow);
    setCurrentItem(item, TitleColumn);
    scrollToItem(item);
    const QModelIndex index = indexFromItem(item, TitleColumn);
    // Passing the key as an AnyKeyPressed event lets that first keystroke land in the editor
    // instead of being lost.
    if (key) {
        edit(index, AnyKeyPressed, key);
    } else {
        QAbstractItemView::edit(index);
    }
}

void TrackListView::dropNewRow() {
    if (m_newRow < 0) {
        return;
    }
    // m_newRow is cleared before the item is taken out, so no handler reached during removal still
    // sees the row as open.
    const int row = m_newRow;
    m_newRow = -1;
    delete takeTopLevelItem(row);
}

bool TrackListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Typing on an empty list begins its first track.
    if (!index.isValid() && trigger == AnyKeyPressed && topLevelItemCount() == 0 && event &&
        event->type() == QEvent::KeyPress) {
        startNewRow(static_cast<QKeyEvent*>(event));
        return true;
    }
    // The number column holds the print check box (Space toggles it); everything else edits the title.
    if (index.isValid() && index.column() == NumberColumn) {
        const auto* key =
            event && event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        // Space, SelectedClicked, CurrentChanged and non-key events other than a double-click stay
        // on the number cell, where createEditor opens no editor. Other keys and double-clicks go
        // on to edit the title.
        if ((key && key->key() == Qt::Key_Space) || trigger == SelectedClicked || trigger == CurrentChanged ||
            (event && event->type() != QEvent::KeyPress && trigger != DoubleClicked)) {
            return QTreeWidget::edit(index, trigger, event);
        }
        return QTreeWidget::edit(index.siblingAtColumn(TitleColumn), trigger, event);
    }
    return QTreeWidget::edit(index, trigger, event);
}

// Alt+Up and Alt+Down emit even at the ends (row 0 up gives 0 and -1); the view does not check the
// range.
void TrackListView::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (event->modifiers() == Qt::AltModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        if (row >= 0) {
            Q_EMIT moveRequested(row, event->key() == Qt::Key_Up ? row - 1 : row + 1);
        }
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Q_EMIT pasteRequested();
        event->accept();
        return;
    }
    // Delete on the new row is not a removal and falls through to the base class.
    if (event->matches(QKeySequence::Delete) && row >= 0 && row != m_newRow) {
        Q_EMIT removeRequested(row);
        event->accept();
        return;
    }
    // Enter edits the current title, or begins the first track on an empty list. When rows exist
    // but none is current, the key is only swallowed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        if (row >= 0) {
            editCell(row, TitleColumn);
        } else if (topLevelItemCount() == 0) {
            startNewRow();
        }
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// An editor closed with RevertModelCache (Escape) while a new row is open reports the row as
// abandoned. finish() closes with NoHint, so its closes never send this signal.
void TrackListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTreeWidget::closeEditor(editor, hint);
    if (hint == QAbstractItemDelegate::RevertModelCache && m_newRow >= 0) {
        Q_EMIT newRowAbandoned();
    }
}

QStringList TrackListView::mimeTypes() const {
    return {rowMimeType()};
}

// Only the first item's row number travels, as text such as "2"; single selection means there is
// one item.
QMimeData* TrackListView::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.isEmpty()) {
        return nullptr;
    }
    auto* mime = new QMimeData;
    mime->setData(rowMimeType(), QByteArray::number(indexOfTopLevelItem(items.first())));
    return mime;
}

// Worked example: 5 rows, from 1, dropped above the middle of row 3 gives before 3. Since before >
// from, to becomes 2. A drop below every row finds no item, so before = 5 and to = 4. The open new
// row cannot be dragged from.
void TrackListView::dropRow(int from, const QPoint& pos) {
    const int count = topLevelItemCount();
    if (from < 0 || from >= count || from == m_newRow) {
        return;
    }
    QTreeWidgetItem* item = itemAt(pos);
    int before = count;
    if (item) {
        const int row = indexOfTopLevelItem(item);
        before = pos.y() < visualItemRect(item).center().y() ? row : row + 1;
    }
    const int to = std::clamp(before > from ? before - 1 : before, 0, count - 1);
    if (to != from) {
        Q_EMIT moveRequested(from, to);
    }
}

void TrackListView::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidget::dragMoveEvent(event);
    // Forcing MoveAction for this format keeps the drag cursor a move rather than a copy.
    if (event->mimeData()->hasFormat(rowMimeType())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

// The move is the track editor's: the rows are redrawn from the document, not moved here.
void TrackListView::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(rowMimeType())) {
        event->ignore();
        return;
    }
    bool ok = false;
    const int from = event->mimeData()->data(rowMimeType()).toInt(&ok);
    // IgnoreAction stops the InternalMove machinery from moving or removing the source item.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (ok) {
        dropRow(from, event->position().toPoint());
    }
}

// ---- the cell editors ----

TrackCellDelegate::TrackCellDelegate(TrackListView* view) : QStyledItemDelegate(view), m_view(view) {}

QWidget* TrackCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // The number column gets no editor, so a number-cell edit that reaches it opens nothing. The
    // object names let eventFilter tell the length editor from the title editor.
    if (index.column() != TrackListView::TitleColumn && index.column() != TrackListView::LengthColumn) {
        return nullptr;
    }
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setObjectName(index.column() == TrackListView::TitleColumn ? QStringLiteral("trackTitleEditor")
                                                                       : QStringLiteral("trackLengthEditor"));
    Q_UNUSED(option);
    return editor;
}

void TrackCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Each editor starts from the cell's shown text, not from the document.
        line->setText(index.data(Qt::DisplayRole).toString());
    }
}

// Leaving the cell by the focus (a click elsewhere) keeps what was typed; the keys go through finish.
void TrackCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // This writes nothing to the model: a commit only becomes cellTyped with Stay. m_finishing
    // suppresses the commit that closing the editor inside finish() could cause, which would
    // report the same edit twice.
    if (line && !m_finishing) {
        Q_EMIT m_view->cellTyped(index.row(), index.column(), line->text(), TrackListView::Next::Stay);
    }
}

void TrackCellDelegate::finish(QWidget* editor, TrackListView::Next next) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QModelIndex index = m_view->currentIndex();
    if (!line || !index.isValid()) {
        return;
    }
    // Row, column and text are copied before the editor closes, since closing ends the editor's
    // life. The row and column come from the view's current index, not from the editor itself.
    const int row = index.row();
    const int column = index.column();
    const QString text = line->text();
    m_finishing = true;
    // The editor is closed before cellTyped is emitted, so the receiver finds no open editor and
    // can start the next one.
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_finishing = false;
    Q_EMIT m_view->cellTyped(row, column, text, next);
}

bool TrackCellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool length = editor->objectName() == QLatin1String("trackLengthEditor");
        TrackListView::Next next = TrackListView::Next::Stay;
        // Only Tab, Backtab, Return and Enter are taken here. Returning true keeps Qt's own Tab
        // handling from committing and moving to another cell.
        switch (key->key()) {
        case Qt::Key_Tab:
            next = length ? TrackListView::Next::NextTitle : TrackListView::Next::Length;
            break;
        case Qt::Key_Backtab:
            next = TrackListView::Next::PreviousField;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            next = TrackListView::Next::NextTitle;
            break;
        default:
            return QStyledItemDelegate::eventFilter(object, event);
        }
        // The check runs only for the length editor and only when the hook is set; without a hook
        // every length leaves.
        if (length && lengthRefused && lengthRefused(editor->text())) {
            return true; // the editor stays, with the message shown
        }
        finish(editor, next);
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace pw
