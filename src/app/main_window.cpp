// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/main_window.h"

#include "app/about_box.h"
#include "app/application.h"
#include "app/cddb_lookup_controller.h"
#include "app/color_scheme.h"
#include "app/disc_label_page.h"
#include "app/disc_lookup_controller.h"
#include "app/command_icons.h"
#include "app/crash_report.h"
#include "app/drive_picker.h"
#include "app/file_commands.h"
#include "app/picture_commands.h"
#include "app/interface_texts.h"
#include "app/keyboard_access.h"
#include "app/preview_controller.h"
#include "app/locale_setup.h"
#include "app/recent_covers.h"
#include "app/text_fit_flags.h"
#include "cli/program_paths.h"
#include "app/track_editor.h"
#include "app/print_command.h"
#include "app/unsaved_changes.h"
#include "cli/version.h"
#include "tracks/cd_info.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

namespace pw {
namespace {

// WindowSize is both the minimum and the starting size, so the window can grow but never shrinks
// below the design. EditorWidth fixes the left panel, and buildPicturePage centres boxes and
// places the button row against it.
constexpr QSize WindowSize(776, 542);
constexpr int EditorWidth = 453;

// Object names and captions of the three picture tabs' controls, by side.
struct PictureControls {
    const char* box;
    QSize size;
    const char* getImage;
    const char* clear;
    const char* scan;
};
// Read as PictureTabs[int(side)], so the rows must follow the numeric order of Side::Front,
// Side::Back and Side::Inlay. Each row gives the picture label's name and fixed pixel size, then
// the three buttons' names from left to right.
constexpr PictureControls PictureTabs[3] = {
    {"bmp_front", {340, 340}, "FlatButton4", "FlatButton7", "scan_front"},
    {"bmp_back", {425, 334}, "FlatButton5", "FlatButton8", "scan_back"},
    {"bmp_inlay", {201, 340}, "FlatButton19", "FlatButton20", "scan_inlay"},
};

// The theme's icon of that freedesktop.org name, or our own drawing of it.
QIcon themed(const char* name) {
    // The same name serves both for the theme lookup and for the fallback drawing.
    return icons::commandIcon(QString::fromLatin1(name), QString::fromLatin1(name));
}

using keyboard::standardShortcut;

// Our own drawing: commands that have no freedesktop.org name.
QIcon own(const char* name) {
    return icons::ownCommandIcon(QString::fromLatin1(name));
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), m_session(std::make_unique<CoverSession>()), m_doc(m_session->document()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Platterwise"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The helpers exist before any control is built, because buildMenus asks m_print and m_preview
    // for their actions and buildEditorPanel asks m_discLabel for its tab.
    m_files = std::make_unique<FileCommands>(*this);
    m_unsaved = std::make_unique<UnsavedChanges>(*this);
    m_preview = std::make_unique<PreviewController>(*this);
    m_pictures = std::make_unique<PictureCommands>(*this);
    m_cddb = std::make_unique<CddbLookupController>(*this);
    m_discLookup = std::make_unique<DiscLookupController>(*this);
    m_print = std::make_unique<PrintCommand>(*this);
    m_discLabel = std::make_unique<DiscLabelPage>(*m_session, *m_pictures);

    // Actions come first: menus and the toolbar add them, and the panels copy their icons (the tab
    // icons and the refresh button).
    buildActions();
    buildMenus();
    buildToolBar();
    keyboard::addMenuBarKey(*this);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralPanel"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildEditorPanel());
    // Stretch 1 gives all extra width to the preview, since the editor panel has a fixed width.
    row->addWidget(buildPreviewPanel(), 1);
    setCentralWidget(central);

    setMinimumSize(WindowSize);
    resize(WindowSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // With no primary screen the window keeps its default place. Worked example: a 1920x1040
        // available area centres at (959,519), and the window rect centres at (387,270), so the
        // window moves to (572,249).
        move(screen->availableGeometry().center() - rect().center());
    }

    // The start document is built and shown before the controllers attach and before the session's
    // signals are connected to this window.
    runCreationSteps();
    m_preview->attach();
    m_pictures->attach();
    connect(m_session.get(), &CoverSession::changed, this, &TForm1::documentChanged);
    connect(m_session.get(), &CoverSession::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_session.get(), &CoverSession::fileChanged, this, &TForm1::updateTitle);
    connect(m_session.get(), &CoverSession::failed, this, &TForm1::commandFailed);
    m_textFitFlags = new TextFitFlags(*this);
    m_textFitFlags->attach();
    // Another cover (New, Load): the notes about the one before go.
    connect(m_session.get(), &CoverSession::fileChanged, m_textFitFlags, &TextFitFlags::documentReplaced);
    // The drop target keeps no field here. Dropped files open through the same openCover as the
    // recent-covers menu.
    new recent::CoverDropTarget(this, [this](const QString& path) { m_files->openCover(path); });
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

// Defined here, where every helper's header is included, so the unique_ptr members destroy
// complete types.
TForm1::~TForm1() = default;

// The steps run, in this order, once every control exists.
void TForm1::runCreationSteps() {
    // The help file is looked for beside the program.
    m_helpFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plw.chm"));
    // Errors no command handles reach the crash report.
    if (auto* app = PlatterwiseApplication::instance()) {
        // The hook captures this window. Without a PlatterwiseApplication instance, no hook is
        // set.
        app->setExceptionHook(
            [this](QObject* sender, const std::exception& e) { HandleAppException(sender, e); });
    }
    // The start values of the document, with the designed untitled name until a language replaces it.
    CoverDocument start;
    m_session->setUntitledName(DefaultUntitledName);
    start.trackListStyle = 1;
    start.titleColor = start.subtitleColor = Black;
    // Each side's empty frame is drawn at the box's size at this point.
    showEditorTab(0);
    // Each side's empty frame is drawn at the box's size at this point.
    for (Side side : AllSides) {
        drawEmptyFrame(side);
    }
    m_tree->expandAll();
    m_notebook->setCurrentIndex(4); // the "Title" page
    start.titleAlignment = start.subtitleAlignment = AlignCentre;
    start.picture(Side::Front).pictureSource.clear();
    start.picture(Side::Back).pictureSource.clear();
    start.frontColor = start.backColor = start.inlayColor = White;
    start.tracks.clear();
    start.titleFont = start.subtitleFont = start.backFont = QStringLiteral("Arial");
    loadProxySettings();      // "cddb.cfg"
    // The language must be applied before start.fileName is set, so a translated untitled name
    // becomes the start document's name.
    applyInterfaceLanguage(); // may replace the untitled name
    start.fileName = untitledName();
    fillDrivePicker();
    fillServerPicker(); // "cddb_srv.txt" or the built-in servers
    m_viewPicker->setCurrentIndex(0);
    // The session receives the finished start values in one step. showDocument then fills the
    // controls from them.
    m_session->startWith(start);
    showDocument();
}

// "cddb.cfg" in the program's folder, or else in the configuration folders (program_paths.h).
void TForm1::loadProxySettings() {
    const QString path = paths::findConfigFile(QStringLiteral("cddb.cfg"));
    // An empty path means no file was found, and the proxy settings stay as the controller has
    // them.
    if (!path.isEmpty()) {
        m_cddb->LoadProxySettings(path);
    }
}

// The server list is looked for in the current folder, or else in the configuration folders.
void TForm1::fillServerPicker() {
    const QString list = paths::findServerList();
    // Without a found list, the bare name is passed, which is resolved against the current folder.
    m_cddb->fillServerPicker(list.isEmpty() ? QStringLiteral("cddb_srv.txt") : list);
}

void TForm1::fillDrivePicker() {
    m_trackEditor->drives().fill(ListCDDrives());
}

// A translation in the program's folder ("language.dll", or "language.txt" beside it), or else in the
// configuration folders (an installed program's folder is not the user's to write), or the installed
// one of the user's locale, replaces the captions; without one, or with one that cannot be read, the
// designed captions stay.
void TForm1::applyInterfaceLanguage() {
    // m_language stays loaded for later lookups (the About box title, text 391) and is released
    // only when a close is accepted.
    m_language = loadInterfaceLanguage();
    if (m_language) {
        // The current name goes in so it survives when the language lacks that text.
        QString untitled = untitledName();
        applyInterfaceTexts(
            this, [this](int number) { return m_language->text(number); }, untitled);
        m_session->setUntitledName(untitled);
    }
}

void TForm1::buildActions() {
    struct Def {
        QAction** slot;
        const char* name;
        QKeySequence key;
        QIcon icon;
        // For entries with a literal caption, designedCaption is never asked, because a name
        // missing from the table is a programming error.
        const char* untranslated = nullptr; // the caption of an entry no language text replaces
    };
    const Def defs[] = {
        {&m_actNew, "New1", standardShortcut(QKeySequence::New, Qt::CTRL | Qt::Key_N),
         themed("document-new")},
        {&m_actLoad, "Load1", QKeySequence(Qt::CTRL | Qt::Key_O), themed("document-open")},
        {&m_actSave, "Save1", QKeySequence(Qt::CTRL | Qt::Key_S), themed("document-save")},
        {&m_actSaveAs, "Saveas1", standardShortcut(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         themed("document-save-as")},
        {&m_actPrint, "Print1", QKeySequence(Qt::CTRL | Qt::Key_P), themed("document-print")},
        {&m_actExit, "Exit1", standardShortcut(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q),
         themed("application-exit")},
        {&m_actTab[0], "Front1", QKeySequence(Qt::CTRL | Qt::Key_1), own("cover-front")},
        {&m_actTab[1], "Back1", QKeySequence(Qt::CTRL | Qt::Key_2), own("cover-back")},
        {&m_actTab[2], "InLay1", QKeySequence(Qt::CTRL | Qt::Key_3), own("cover-inlay"), "&InLay"},
        {&m_actTab[3], "Data1", QKeySequence(Qt::CTRL | Qt::Key_4), own("cover-data")},
        {&m_actTab[4], "Track1", QKeySequence(Qt::CTRL | Qt::Key_5), own("cover-tracks"), "&Track"},
        {&m_actRefresh, "Refresh1", QKeySequence(Qt::CTRL | Qt::Key_R), themed("view-refresh")},
        {&m_actHelp, "Programhelp1", QKeySequence(Qt::Key_F1), themed("help-contents")},
        {&m_actAbout, "About1", QKeySequence(Qt::SHIFT | Qt::Key_F1), themed("help-about")},
    };
    for (const Def& d : defs) {
        auto* a = new QAction(
            d.icon, d.untranslated ? QString::fromLatin1(d.untranslated) : designedCaption(d.name), this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setShortcut(d.key);
        // WindowShortcut lets a key work anywhere in this window, including inside editors, but
        // not in other windows such as dialogs.
        a->setShortcutContext(Qt::WindowShortcut);
        *d.slot = a;
    }
    connect(m_actNew, &QAction::triggered, this, &TForm1::New1Click);
    // false selects the interactive load. The command-line path stays unused.
    connect(m_actLoad, &QAction::triggered, this, [this] { LoadFirst(false); });
    connect(m_actSave, &QAction::triggered, this, &TForm1::Save1Click);
    connect(m_actSaveAs, &QAction::triggered, this, &TForm1::Saveas1Click);
    connect(m_actPrint, &QAction::triggered, this, &TForm1::Print1Click);
    connect(m_actExit, &QAction::triggered, this, &QWidget::close);
    for (int i = 0; i < 5; ++i) {
        // i is captured by value, so action i always opens tab i (0 to 4).
        connect(m_actTab[i], &QAction::triggered, this, [this, i] { showEditorTab(i); });
    }
    connect(m_actRefresh, &QAction::triggered, this, &TForm1::Refresh1Click);
    connect(m_actHelp, &QAction::triggered, this, &TForm1::ProgramHelp1Click);
    connect(m_actAbout, &QAction::triggered, this, &TForm1::About1Click);
    // Undo and redo are made last, once the session's history exists.
    buildUndoActions();
}

// Edit > Undo and Redo name the step they take back or make again ("Undo Title text").
void TForm1::buildUndoActions() {
    QUndoStack* history = m_session->undoStack();
    // The stack keeps these actions' text and enabled state up to date. The text is the prefix
    // followed by the step's name.
    m_actUndo = history->createUndoAction(this, QStringLiteral("&Undo"));
    m_actUndo->setObjectName(QStringLiteral("Undo1"));
    m_actUndo->setIcon(themed("edit-undo"));
    m_actUndo->setShortcuts(QKeySequence::Undo);
    m_actRedo = history->createRedoAction(this, QStringLiteral("&Redo"));
    m_actRedo->setObjectName(QStringLiteral("Redo1"));
    m_actRedo->setIcon(themed("edit-redo"));
    // Ctrl+Shift+Z and Ctrl+Y come first, then any platform redo bindings not already listed. A
    // platform binding of Ctrl+Shift+Z is skipped, so the list has no duplicates.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redoKeys.contains(key)) {
            redoKeys << key;
        }
    }
    m_actRedo->setShortcuts(redoKeys);
    for (QAction* a : {m_actUndo, m_actRedo}) {
        a->setShortcutContext(Qt::WindowShortcut);
    }
}

void TForm1::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // File, Edit and Help take designed captions that the table can translate. "Recent covers" and
    // "View" are literal.
    QMenu* file = bar->addMenu(designedCaption("File1"));
    file->setObjectName(QStringLiteral("File1"));
    file->addActions({m_actNew, m_actLoad});
    QMenu* recentCovers = file->addMenu(QStringLiteral("&Recent covers"));
    recentCovers->setObjectName(QStringLiteral("RecentCovers1"));
    recentCovers->setIcon(themed("document-open-recent"));
    recent::attachMenu(recentCovers, [this](const QString& path) { m_files->openCover(path); });
    file->addActions({m_actSave, m_actSaveAs});
    file->addSeparator();
    file->addAction(m_actPrint);
    // These actions come from m_print, which must already exist.
    file->addAction(m_print->exportPdfAction());
    file->addActions(m_print->calibrationActions());
    file->addSeparator();
    file->addAction(m_actExit);
    QMenu* edit = bar->addMenu(designedCaption("Edit1"));
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->addActions({m_actUndo, m_actRedo});
    edit->addSeparator();
    edit->addActions({m_actTab[0], m_actTab[1], m_actTab[2], m_actTab[3], m_actTab[4]});
    edit->addSeparator();
    edit->addAction(m_actRefresh);
    edit->addAction(m_preview->liveAction());
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View1"));
    view->addAction(scheme::makeDarkAction(this));
    QMenu* help = bar->addMenu(designedCaption("Help1"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(m_actHelp);
    help->addSeparator();
    help->addAction(m_actAbout);
}

void TForm1::buildToolBar() {
    QToolBar* tb = addToolBar(QStringLiteral("Tools"));
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setMovable(false);
    tb->setFloatable(false);
    // A fixed 26-pixel height with 16x16 icon-only buttons keeps the toolbar at its designed size.
    tb->setFixedHeight(26);
    tb->setIconSize(QSize(16, 16));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tb->addActions({m_actNew, m_actLoad, m_actSave});
    tb->addSeparator();
    tb->addActions({m_actUndo, m_actRedo});
    tb->addSeparator();
    tb->addAction(m_actPrint);
    tb->addSeparator();
    tb->addActions({m_actTab[0], m_actTab[1], m_actTab[2], m_actTab[3], m_actTab[4]});
    tb->addSeparator();
    tb->addActions({m_actHelp, m_actAbout, m_actRefresh});
    tb->addSeparator();
    tb->addAction(m_actExit);
}

QWidget* TForm1::buildEditorPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("EditorPanel"));
    panel->setFixedWidth(EditorWidth);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_pageControl = new QTabWidget(panel);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    // Without expanding, tabs keep their natural width instead of filling the bar.
    m_pageControl->tabBar()->setExpanding(false);
    // Tab i takes the icon of m_actTab[i], and showEditorTab(i) selects the same index. The Disc
    // tab at index 5 has a literal caption and no action.
    m_pageControl->addTab(buildPicturePage(Side::Front), m_actTab[0]->icon(),
                          designedCaption("PageControl1", 0));
    m_pageControl->addTab(buildPicturePage(Side::Back), m_actTab[1]->icon(),
                          designedCaption("PageControl1", 1));
    m_pageControl->addTab(buildPicturePage(Side::Inlay), m_actTab[2]->icon(),
                          designedCaption("PageControl1", 2));
    m_pageControl->addTab(buildDataTab(), m_actTab[3]->icon(), designedCaption("PageControl1", 3));
    m_pageControl->addTab(buildTrackTab(), m_actTab[4]->icon(), designedCaption("PageControl1", 4));
    m_pageControl->addTab(m_discLabel->pictureTab(), QStringLiteral("Disc"));
    col->addWidget(m_pageControl, 1);

    auto* strip = new QWidget(panel);
    strip->setObjectName(QStringLiteral("EditorButtons"));
    strip->setFixedHeight(52);
    // The buttons use absolute geometry in the 52-pixel strip, not a layout.
    auto* closeButton = new QPushButton(designedCaption("FlatButton1"), strip);
    closeButton->setObjectName(QStringLiteral("FlatButton1"));
    closeButton->setGeometry(8, 12, 61, 25);
    auto* printButton = new QPushButton(designedCaption("FlatButton2"), strip);
    printButton->setObjectName(QStringLiteral("FlatButton2"));
    printButton->setGeometry(80, 12, 365, 25);
    // Closing goes through closeEvent, so a busy window or a refused discard keeps it open.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(printButton, &QPushButton::clicked, this, &TForm1::Print1Click);
    col->addWidget(strip);
    return panel;
}

QWidget* TForm1::buildPicturePage(Side side) {
    const PictureControls& pc = PictureTabs[int(side)];
    // Indexed by side, like PictureTabs.
    static const char* const SheetNames[3] = {"TabSheet1", "TabSheet2", "TabSheet5"};
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(SheetNames[int(side)]));
    auto* box = new QLabel(page);
    box->setObjectName(QString::fromLatin1(pc.box));
    // Centred in the panel minus an 8-pixel margin: the front is at (445-340)/2 = 52, the back at
    // 10 and the inlay at 122.
    box->setGeometry(QRect(QPoint((EditorWidth - 8 - pc.size.width()) / 2, 8), pc.size));
    box->setScaledContents(true);
    m_pictureBox[int(side)] = box;
    // The row sits 8 pixels below the box: y = 356 for the front and inlay, 350 for the back.
    const int y = 8 + pc.size.height() + 8;
    const char* names[3] = {pc.getImage, pc.clear, pc.scan};
    // The three buttons and the fit choice make one row, moved left where the box is narrow.
    constexpr int FitWidth = 88;
    // The row is 300 + 88 = 388 wide, so it can start at most at 453-8-388 = 57. The front starts
    // at min(52,57) = 52, the back at 10, and the inlay is pulled left from 122 to 57.
    const int x0 = std::min(box->x(), EditorWidth - 8 - 300 - FitWidth);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(designedCaption(names[i]), page);
        b->setObjectName(QString::fromLatin1(names[i]));
        // Buttons are 93 wide at 100-pixel steps, leaving 7-pixel gaps. The fit choice starts at
        // x0 + 300.
        b->setGeometry(x0 + i * 100, y, 93, 25);
    }
    static const char* const FitNames[3] = {"fit_front", "fit_back", "fit_inlay"};
    auto* fit = new QComboBox(page);
    fit->setObjectName(QString::fromLatin1(FitNames[int(side)]));
    fit->addItems({QStringLiteral("Stretch"), QStringLiteral("Fill"), QStringLiteral("Fit")});
    fit->setToolTip(QStringLiteral("How the picture fits the side: stretched over it, filling it (the overflow "
                                   "cropped) or fitted inside it on the side's colour"));
    fit->setGeometry(x0 + 300, y, FitWidth, 25);
    return page;
}

QWidget* TForm1::buildPreviewPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PreviewPanel"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_scrollBox = new QScrollArea(panel);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    // StrongFocus lets the preview take focus by Tab and by click, so the keyboard can scroll it.
    m_scrollBox->setFocusPolicy(Qt::StrongFocus);
    m_scrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollBox->verticalScrollBar()->setSingleStep(29);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("PreviewContent"));
    m_image4 = new QLabel(content);
    m_image4->setObjectName(QStringLiteral("Image4"));
    m_image4->setAlignment(Qt::AlignCenter);
    // The preview label sits at (4,4) inside the scroll area's content widget.
    m_image4->move(4, 4);
    m_scrollBox->setWidget(content);
    col->addWidget(m_scrollBox, 1);

    auto* bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("PreviewBar"));
    bar->setFixedHeight(29);
    auto* refresh = new QToolButton(bar);
    refresh->setObjectName(QStringLiteral("FlatSpeedButton1"));
    refresh->setIcon(m_actRefresh->icon());
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setGeometry(8, 4, 23, 23);
    m_viewPicker = new QComboBox(bar);
    m_viewPicker->setObjectName(QStringLiteral("FlatComboBox4"));
    // Two designed captions the table can translate, then a literal "Disc".
    m_viewPicker->addItems({designedCaption("FlatComboBox4", 0), designedCaption("FlatComboBox4", 1),
                            QStringLiteral("Disc")});
    m_viewPicker->setGeometry(44, 4, 129, 21);
    auto* zoomLabel = new QLabel(designedCaption("zoomLabel"), bar);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel->move(184, 8);
    m_zoomPicker = new QComboBox(bar);
    m_zoomPicker->setObjectName(QStringLiteral("FlatComboBox1"));
    m_zoomPicker->addItems(
        {QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100")});
    // Index 1 is "50", so the preview starts at 50 %.
    m_zoomPicker->setCurrentIndex(1);
    m_zoomPicker->setGeometry(216, 4, 61, 21);
    auto* percent = new QLabel(QStringLiteral("%"), bar);
    percent->setObjectName(QStringLiteral("percentLabel"));
    percent->move(280, 8);
    col->addWidget(bar);
    connect(refresh, &QToolButton::clicked, this, &TForm1::Refresh1Click);
    return panel;
}

void TForm1::updateTitle() {
    // "[*]" is where Qt shows the modified flag as "*".
    setWindowTitle(QStringLiteral("%1 - %2[*]")
                       .arg(QStringLiteral("Platterwise"), QFileInfo(m_doc.fileName).fileName()));
    // The flag is set after the title, so the title already holds "[*]" when the flag takes
    // effect.
    setWindowModified(m_session->isModified());
}

void TForm1::documentChanged() {
    showDocument();
    setWindowModified(m_session->isModified());
}

// The constructor disables commands and the destructor restores them, even when an exception
// leaves the scope. m_busy makes closeEvent refuse to close meanwhile.
TForm1::BusyScope::BusyScope(TForm1& form) : m_form(form) {
    m_form.m_busy = true;
    m_form.setDocumentCommandsEnabled(false);
}

TForm1::BusyScope::~BusyScope() {
    m_form.setDocumentCommandsEnabled(true);
    m_form.m_busy = false;
}

void TForm1::setDocumentCommandsEnabled(bool enabled) {
    // Exit is disabled too, and m_busy blocks the window's own close. The tab, help and about
    // actions stay enabled.
    for (QAction* a : {m_actNew, m_actLoad, m_actSave, m_actSaveAs, m_actPrint, m_actExit, m_actRefresh}) {
        a->setEnabled(enabled);
    }
    m_print->exportPdfAction()->setEnabled(enabled);
    // Undo and redo follow the history when enabled again; while busy they must not change the document.
    m_actUndo->setEnabled(enabled && m_session->undoStack()->canUndo());
    m_actRedo->setEnabled(enabled && m_session->undoStack()->canRedo());
    // Disabling the central widget disables every editor and preview control at once. The menus
    // lie outside it, which is why the actions above are handled one by one.
    centralWidget()->setEnabled(enabled);
}

void TForm1::showEditorTab(int n) {
    m_pageControl->setCurrentIndex(n);
}

// A blank image of the box's size with a dotted frame along its edges: the look of an empty side.
void TForm1::drawEmptyFrame(Side side) {
    QLabel* box = m_pictureBox[int(side)];
    QPixmap& frame = m_emptyFrame[int(side)];
    // The frame is cached per side and redrawn only when the box's size differs from the cached
    // one.
    if (!frame.isNull() && frame.size() == box->size()) {
        box->setPixmap(frame);
        return;
    }
    // White with every other pixel of the outermost rows and columns black.
    QImage blank(box->size(), QImage::Format_RGB32);
    const int w = blank.width();
    const int h = blank.height();
    // A box of zero width or height gives an empty image, so the label is only cleared.
    if (w <= 0 || h <= 0) {
        box->clear();
        return;
    }
    constexpr QRgb Paper = 0xffffffff;
    constexpr QRgb Dot = 0xff000000;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(blank.scanLine(y));
        const bool edgeRow = y == 0 || y == h - 1;
        for (int x = 0; x < w; ++x) {
            // Corners and even positions are dots. For a 4x3 box, rows 0 and 2 have dots at x = 0,
            // 2 and 3, and row 1 is all white.
            const bool edge = (edgeRow && x % 2 == 0) || ((x == 0 || x == w - 1) && y % 2 == 0);
            line[x] = edge ? Dot : Paper;
        }
    }
    frame = QPixmap::fromImage(std::move(blank));
    box->setPixmap(frame);
}

void TForm1::showPicture(Side side) {
    m_pictures->showFit(side);
    const PictureSlot& slot = m_doc.picture(side);
    // Holds the cache key of the image shown, or -1 when the side has no picture.
    m_shownPicture[int(side)] = slot.present() ? slot.image.cacheKey() : -1;
    if (!slot.present()) {
        drawEmptyFrame(side);
    } else if (slot.image.isNull()) {
        m_pictureBox[int(side)]->clear();
    } else {
        // Stretched to the box. A large picture is first thinned to twice the box's size, which costs
        // next to nothing, and then smoothed down: sharp, and quick even for tens of megapixels.
        QLabel* box = m_pictureBox[int(side)];
        // The size is in device pixels: a 340x340 box at ratio 2 gives 680x680.
        const QSize size = box->size() * box->devicePixelRatio();
        QImage shown = slot.image;
        // For a 340x340 box at ratio 1, a 6000x6000 image is first cut to 680x680, then smoothed
        // to 340x340. A 500x500 image skips the first step.
        if (shown.width() > 2 * size.width() || shown.height() > 2 * size.height()) {
            shown = shown.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
        QPixmap pixmap =
            QPixmap::fromImage(shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // Without the ratio the pixmap would be drawn at its device size, not the box's.
        pixmap.setDevicePixelRatio(box->devicePixelRatio());
        box->setPixmap(pixmap);
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A background save must finish first; unsaved edits are offered for saving.
    if (m_busy || !m_unsaved->confirmDiscard()) {
        event->ignore();
        return;
    }
    // The language is dropped only once the close is accepted.
    m_language.reset();
    event->accept();
}

void TForm1::HandleAppException(QObject* sender, const std::exception& error) {
    // The window closes only when crash::report returns true.
    if (crash::report(sender, error, this)) {
        close();
    }
}

void TForm1::commandFailed(const CommandFailure& failure) {
    // Set only during the command-line load, whose failure the caller reports.
    if (m_quietFailures) {
        return;
    }
    // The command has left the document as it was; the failure is reported as designed, with the
    // control that started the command named in the record.
    QObject* origin = QApplication::focusWidget() ? static_cast<QObject*>(QApplication::focusWidget()) : this;
    if (crash::report(origin, failure.typeName, failure.message, this)) {
        close();
    }
}

bool TForm1::LoadFirst(bool fromCommandLine, const QString& commandLinePath) {
    if (!fromCommandLine) {
        return m_files->loadCommand();
    }
    // Before the message loop a failure is the caller's to report (and ends the program).
    m_quietFailures = true;
    const bool loaded = m_files->loadCommandLineFile(commandLinePath);
    m_quietFailures = false;
    return loaded;
}

void TForm1::New1Click() {
    // A declined discard leaves the document, tab and preview as they were.
    if (!m_unsaved->confirmDiscard()) {
        return;
    }
    m_session->newDocument();
    showEditorTab(0);
    m_preview->clear();
}

bool TForm1::Save1Click() {
    // The result comes from FileCommands, so callers can tell whether the save happened.
    return m_files->Save1Click();
}
bool TForm1::Saveas1Click() {
    return m_files->Saveas1Click();
}
void TForm1::Print1Click() {
    // Print and Refresh both go through Printuj, differing only in ComposeMode.
    m_preview->Printuj(ComposeMode::Print);
}

void TForm1::Refresh1Click() {
    m_preview->Printuj(ComposeMode::Preview);
    m_scrollBox->update();
    update();
}

// The help file in the program's folder; without one, the installed manual in the desktop's browser.
// When the desktop has no program for it, the user is told where the file is.
void TForm1::ProgramHelp1Click() {
    const QString manual = paths::manualIndex();
    // m_helpFile is used when it exists. Otherwise the manual index is used when known, and
    // otherwise the missing m_helpFile leads to the message below, which always names m_helpFile.
    const QString file = !QFileInfo::exists(m_helpFile) && !manual.isEmpty() ? manual : m_helpFile;
    if (!QFileInfo::exists(file)) {
        QMessageBox::information(this, QStringLiteral("Program help"),
                                 QStringLiteral("The help file \"%1\" was not found.").arg(m_helpFile));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(file);
    // When set, m_openUrlHook replaces QDesktopServices::openUrl.
    const bool opened = m_openUrlHook ? m_openUrlHook(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Program help"),
                        QStringLiteral("No program is set up to open the manual. You can open it in a web "
                                       "browser:\n\n%1")
                            .arg(QDir::toNativeSeparators(file)),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("ManualLocation"));
        // The path is selectable so it can be copied into a browser.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        box.exec();
    }
}

void TForm1::About1Click() {
    TForm4 box;
    if (m_language) {
        // The language's text 391 replaces the title. Without it, the box keeps its own title.
        box.setWindowTitle(m_language->text(391).value_or(box.windowTitle()));
    }
    box.exec();
}

} // namespace pw
