// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/string_table.h"
#include "document/cover_document.h"
#include "session/cover_session.h"

#include <functional>
#include <memory>
#include <optional>
#include <QMainWindow>
#include <QPixmap>

class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QCloseEvent;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace pw {

class CddbLookupController;
class DiscLabelPage;
class DiscLookupController;
class ColorComboBox;
class FileCommands;
class PictureCommands;
class PreviewController;
class PrintCommand;
class SizeSpinEdit;
class TextFitFlags;
class TrackEditor;
class UnsavedChanges;

// The main window: the editor on the left, the preview on the right, menus and tool bar.
// It owns the one cover document for the whole run; every editor control is bound to it.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The cover being edited: every command and every edit of the window goes through it.
    CoverSession& session() { return *m_session; }
    const CoverDocument& document() const { return m_session->document(); }

    // The text fileName holds while the document is untitled ("noname" unless a language replaces it).
    QString untitledName() const { return m_session->untitledName(); }
    // "%s - %s" of "Platterwise" and the file-name part of fileName.
    void updateTitle();
    // Shows every document value in its control (after New, Load or a batch edit).
    void showDocument();
    // The "Data version:" label under the data tree.
    void setDataVersionLabel(const QString& text);

    // Selects editor tab n (0..4).
    void showEditorTab(int n);

    // The preview controls.
    QScrollArea* previewArea() const { return m_scrollBox; }
    QLabel* previewImage() const { return m_image4; }
    QComboBox* viewPicker() const { return m_viewPicker; }
    QComboBox* zoomPicker() const { return m_zoomPicker; }

    // The interface language loaded at start-up, until the window closes; null when none is.
    const StringTable* interfaceLanguage() const { return m_language ? &*m_language : nullptr; }

    FileCommands& fileCommands() { return *m_files; }
    PictureCommands& pictureCommands() { return *m_pictures; }
    // Shows the side's picture in its picture box, or the empty-slot look.
    void showPicture(Side side);
    UnsavedChanges& unsavedChanges() { return *m_unsaved; }

    // While one lives, every command that reads or changes the document is disabled and the window
    // cannot be closed (a compressed save running in the background).
    class BusyScope {
    public:
        explicit BusyScope(TForm1& form);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        TForm1& m_form;
    };
    bool isBusy() const { return m_busy; }
    PreviewController& preview() { return *m_preview; }
    CddbLookupController& cddbLookup() { return *m_cddb; }
    // "MusicBrainz" and "CD-TEXT" of the track page.
    DiscLookupController& discLookup() { return *m_discLookup; }
    // The "Track data" page: the track list editor, the "Drive" box and "Read Audio CD".
    TrackEditor& trackEditor() { return *m_trackEditor; }
    PrintCommand& printCommand() { return *m_print; }
    // The warning marks of fields whose text the cover cuts, and the "front data" lines.
    TextFitFlags& textFitFlags() { return *m_textFitFlags; }

    // Opens a URL with the desktop's handler; replaceable so that tests can answer it (true: opened).
    std::function<bool(const QUrl& url)> m_openUrlHook;

    // The error hook every unhandled error reaches (crash log and warning box).
    void HandleAppException(QObject* sender, const std::exception& error);
    // A command of the session failed: the crash record and the warning box, as for an error no
    // command handles, unless the failure is reported elsewhere (the command-line file at start-up).
    void commandFailed(const CommandFailure& failure);

    // Entry to loading: flag set opens the first command-line argument, clear is the Load command.
    // False when the file could not be loaded (its message in session().lastError()).
    bool LoadFirst(bool fromCommandLine, const QString& commandLinePath = QString());

    QAction* undoAction() const { return m_actUndo; }
    QAction* redoAction() const { return m_actRedo; }

    // Replaces the shared colour dialog of the two "Color" buttons (tests); false when cancelled.
    std::function<bool(QColor& chosen)> m_colorDialogHook;

public Q_SLOTS:
    void New1Click();
    // True when the document was saved.
    bool Save1Click();
    bool Saveas1Click();
    void Print1Click();
    void Refresh1Click();
    void ProgramHelp1Click();
    void About1Click();
    void TreeView1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void buildUndoActions();
    // Shows the session's document in the controls and the modified flag in the title.
    void documentChanged();
    // One undo step that sets a field of the document; `merge` joins consecutive edits of the field.
    template <typename Field, typename Value>
    void editField(const QString& stepName, Field CoverDocument::*field, const Value& value, bool merge = false);
    void buildMenus();
    void buildToolBar();
    QWidget* buildEditorPanel();
    QWidget* buildPicturePage(Side side);
    QWidget* buildDataTab();
    QWidget* buildTrackTab();
    QWidget* buildPreviewPanel();
    void buildDataPages();
    QWidget* buildTitlePage(bool subtitle);
    QWidget* buildFrontPage();
    QWidget* buildBackPage();
    QWidget* buildNotePage();
    QWidget* buildItemsPage();
    QWidget* buildInlayPage();
    void runCreationSteps();
    void loadProxySettings();
    void applyInterfaceLanguage();
    void fillDrivePicker();
    void fillServerPicker();
    QWidget* headerBar(const QString& text, QWidget* page, bool grey = false, int y = 0);
    // Writes every value the control's signal carries into the document field at once (not while
    // showDocument() fills the controls).
    template <typename Arg, typename Sender, typename Signal, typename Field>
    void bind(Sender* sender, Signal signal, Field CoverDocument::*field, const char* stepName, bool merge = false);
    void bindFlag(QCheckBox* box, bool CoverDocument::*field, const char* stepName);
    void bindSideColor(ColorComboBox* box, Side side, WinColor CoverDocument::*field, const char* stepName);
    void setAlignment(bool subtitle, TextAlignment a);
    void showAlignment(bool subtitle);
    void chooseTextColor(bool subtitle);
    void drawEmptyFrame(Side side);
    void setDocumentCommandsEnabled(bool enabled);

    std::unique_ptr<CoverSession> m_session;
    const CoverDocument& m_doc; // the session's document, as the controls show it
    QString m_helpFile;
    bool m_showing = false; // true while showDocument() writes the controls
    bool m_quietFailures = false; // a failing command reports to its caller only
    qint64 m_shownPicture[3] = {-1, -1, -1}; // what each picture box shows, by the picture's cache key
    bool m_busy = false;    // a BusyScope lives
    QColor m_lastDialogColor = Qt::black;
    std::optional<StringTable> m_language;

    QAction* m_actNew = nullptr;
    QAction* m_actLoad = nullptr;
    QAction* m_actSave = nullptr;
    QAction* m_actSaveAs = nullptr;
    QAction* m_actPrint = nullptr;
    QAction* m_actExit = nullptr;
    QAction* m_actTab[5] = {};
    QAction* m_actRefresh = nullptr;
    QAction* m_actHelp = nullptr;
    QAction* m_actAbout = nullptr;
    QAction* m_actUndo = nullptr;
    QAction* m_actRedo = nullptr;

    QTabWidget* m_pageControl = nullptr;
    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_notebook = nullptr;
    QLabel* m_dataVer = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    QLabel* m_image4 = nullptr;
    QComboBox* m_viewPicker = nullptr;
    QComboBox* m_zoomPicker = nullptr;

    // Data page controls.
    QLineEdit* m_titleEdit[2] = {};
    SizeSpinEdit* m_sizeEdit[2] = {};
    QToolButton* m_boldButton[2] = {};
    QToolButton* m_alignButton[2][3] = {}; // left, centre, right
    QFontComboBox* m_fontBox[3] = {};      // title, subtitle, back
    QCheckBox* m_frontData = nullptr;
    QCheckBox* m_frontBorder = nullptr;
    ColorComboBox* m_colorBox[3] = {}; // front, back, inlay
    QCheckBox* m_backData = nullptr;
    QCheckBox* m_backPrint = nullptr;
    QCheckBox* m_backBorder = nullptr;
    QToolButton* m_backBold = nullptr;
    QRadioButton* m_direction[4] = {};
    QPlainTextEdit* m_note = nullptr;
    QCheckBox* m_backTrackList = nullptr;
    QCheckBox* m_frontTrackList = nullptr;
    QRadioButton* m_style[2] = {};
    QCheckBox* m_inlayPrint = nullptr;
    QCheckBox* m_inlayBorder = nullptr;
    QLabel* m_pictureBox[3] = {}; // bmp_front, bmp_back, bmp_inlay
    QPixmap m_emptyFrame[3];      // each box's empty look, drawn once for its size

    std::unique_ptr<FileCommands> m_files;
    std::unique_ptr<PictureCommands> m_pictures;
    std::unique_ptr<UnsavedChanges> m_unsaved;
    std::unique_ptr<PreviewController> m_preview;
    std::unique_ptr<CddbLookupController> m_cddb;
    std::unique_ptr<DiscLookupController> m_discLookup;
    std::unique_ptr<DiscLabelPage> m_discLabel; // the "Disc" tab and the disc label's data page
    TrackEditor* m_trackEditor = nullptr; // owned by its page
    std::unique_ptr<PrintCommand> m_print;
    TextFitFlags* m_textFitFlags = nullptr; // a child of the window
};

} // namespace pw
