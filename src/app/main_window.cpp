#include "app/main_window.h"

#include "app/application.h"
#include "app/crash_report.h"
#include "app/file_commands.h"
#include "app/preview_controller.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pw {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Platterwise"));
    m_files = std::make_unique<FileCommands>(*this);
    m_preview = std::make_unique<PreviewController>(*this);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    m_pageControl = new QTabWidget(central);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    row->addWidget(m_pageControl);
    row->addWidget(buildPreviewPanel(), 1);
    setCentralWidget(central);
    resize(776, 542);
    m_preview->attach();
}

TForm1::~TForm1() = default;

QWidget* TForm1::buildPreviewPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PreviewPanel"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    m_scrollBox = new QScrollArea(panel);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_image4 = new QLabel;
    m_image4->setObjectName(QStringLiteral("Image4"));
    m_image4->setAlignment(Qt::AlignCenter);
    m_scrollBox->setWidget(m_image4);
    col->addWidget(m_scrollBox, 1);

    auto* bar = new QWidget(panel);
    bar->setFixedHeight(29);
    auto* refresh = new QToolButton(bar);
    refresh->setObjectName(QStringLiteral("FlatSpeedButton1"));
    refresh->setGeometry(8, 4, 23, 23);
    m_viewPicker = new QComboBox(bar);
    m_viewPicker->setObjectName(QStringLiteral("FlatComboBox4"));
    m_viewPicker->addItems({QStringLiteral("Front, Back"), QStringLiteral("InLay")});
    m_viewPicker->setGeometry(44, 4, 129, 21);
    auto* zoomLabel = new QLabel(QStringLiteral("Zoom"), bar);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel->move(184, 8);
    m_zoomPicker = new QComboBox(bar);
    m_zoomPicker->setObjectName(QStringLiteral("FlatComboBox1"));
    m_zoomPicker->addItems({QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100")});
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
    setWindowTitle(QStringLiteral("%1 - %2").arg(QStringLiteral("Platterwise"), QFileInfo(m_doc.fileName).fileName()));
}

void TForm1::showDocument() {}
void TForm1::setDataVersionLabel(const QString& text) { Q_UNUSED(text); }
void TForm1::showEditorTab(int n) { m_pageControl->setCurrentIndex(n); }

void TForm1::HandleAppException(QObject* sender, const std::exception& error) {
    if (crash::report(sender, error, this)) {
        close();
    }
}

void TForm1::LoadFirst(bool fromCommandLine, const QString& commandLinePath) {
    if (fromCommandLine) {
        m_files->loadCommandLineFile(commandLinePath);
    } else {
        m_files->loadCommand();
    }
}

void TForm1::New1Click() {}
void TForm1::Save1Click() { m_files->Save1Click(); }
void TForm1::Saveas1Click() { m_files->Saveas1Click(); }
void TForm1::Print1Click() { m_preview->Printuj(QStringLiteral("T")); }

void TForm1::Refresh1Click() {
    m_preview->Printuj(QStringLiteral("S"));
    m_scrollBox->update();
    update();
}

void TForm1::ProgramHelp1Click() {}
void TForm1::About1Click() {}
void TForm1::TreeView1Click() {}

} // namespace pw
