// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <functional>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace pw {

// The track list `TrackList` of the "Track data" page: one row a track with its number and print
// check box, title and length in columns. Titles and lengths are edited in place (double-click, F2 or
// just typing); the keys of a typist move on: Tab from a title to its length and from a length to the
// next title, Enter to the next track's title, past the last track to a new row. Alt+Up and Alt+Down
// and dragging move a track, Ctrl+V pastes lines of titles, Delete removes the current track; the
// context menu offers the same. The view changes no document itself: it says what the user asked for
// and the track editor does it and shows the result.
class TrackListView : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { NumberColumn = 0, TitleColumn = 1, LengthColumn = 2 };
    // What ends an in-place edit.
    enum class Next { Stay, Length, NextTitle, PreviousField };

    explicit TrackListView(QWidget* parent);
    using QTreeWidget::edit;

    // The row being typed past the end of the list, not yet a track; -1 when there is none.
    int newRow() const { return m_newRow; }
    // Opens a row past the end for a new track and starts typing its title, with `key` (may be null)
    // as its first key.
    void startNewRow(QKeyEvent* key = nullptr);
    // Drops the row opened by startNewRow.
    void dropNewRow();
    // The row opened by startNewRow is now a track of the list.
    void keepNewRow() { m_newRow = -1; }
    // Starts editing a cell.
    void editCell(int row, Column column);

    // The mime type a dragged row travels in: its row number.
    static QString rowMimeType();
    // What dropping row `from` at `pos` (viewport coordinates) asks for: a drop above the middle of a
    // row puts the track before it, below the middle after it, below the last row at the end.
    void dropRow(int from, const QPoint& pos);

Q_SIGNALS:
    // The user finished typing a cell; `text` is what the editor holds. `next` says where to go on.
    void cellTyped(int row, int column, const QString& text, Next next);
    // The user left a typed new row without giving it anything.
    void newRowAbandoned();
    void moveRequested(int from, int to);
    void pasteRequested();
    void removeRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class TrackCellDelegate;

    int m_newRow = -1;
    QAction* m_paste = nullptr;
    QAction* m_moveUp = nullptr;
    QAction* m_moveDown = nullptr;
    QAction* m_remove = nullptr;
};

// Editors for the title and length cells; the length editor refuses to leave with a text that is
// no length (the check is the track editor's, through `lengthRefused`).
class TrackCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TrackCellDelegate(TrackListView* view);

    // Says whether a typed length cannot be kept (and tells the user so); set by the track editor.
    std::function<bool(const QString& text)> lengthRefused;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void finish(QWidget* editor, TrackListView::Next next);

    TrackListView* m_view;
    bool m_finishing = false;
};

} // namespace pw
