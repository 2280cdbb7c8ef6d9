// The bound of start-up to the first paint: a bare QMainWindow of the designer's size holding as many
// widgets as the designer's window, as many of them showing, and nothing else; it ends once it has
// painted. Usage: bench_bare_window TOTAL SHOWING WIDTH HEIGHT (bench_startup_first_paint prints them
// when PW_BENCH_COUNT_WIDGETS is set; this one then prints its own, to compare).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            if (qEnvironmentVariableIsSet("PW_BENCH_COUNT_WIDGETS")) {
                const QList<QWidget*> all = m_window->findChildren<QWidget*>();
                const auto showing =
                    std::count_if(all.begin(), all.end(), [](QWidget* w) { return w->isVisible(); });
                std::printf("%lld %lld %d %d\n", static_cast<long long>(all.size() + 1),
                            static_cast<long long>(showing + 1), m_window->width(), m_window->height());
            }
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};

void addLabels(QWidget* parent, int count) {
    auto* grid = new QGridLayout(parent);
    for (int i = 0; i < count; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("Label"), parent), i / 8, i % 8);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        return 2;
    }
    const int total = std::atoi(argv[1]), showing = std::atoi(argv[2]);
    QMainWindow window;
    window.resize(std::atoi(argv[3]), std::atoi(argv[4]));
    window.menuBar()->addMenu(QStringLiteral("File"));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* shown = new QWidget(central);
    auto* hidden = new QWidget(central);
    hidden->hide();
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(shown);
    // What the frame holds so far decides how many labels each part takes.
    const QList<QWidget*> frame = window.findChildren<QWidget*>();
    const auto frameShowing =
        std::count_if(frame.begin(), frame.end(), [&window](QWidget* w) { return w->isVisibleTo(&window); });
    const int shownLabels = std::max(0, showing - 1 - int(frameShowing));
    addLabels(shown, shownLabels);
    addLabels(hidden, std::max(0, total - 1 - int(frame.size()) - shownLabels));
    FirstPaint watcher(&window);
    window.installEventFilter(&watcher);
    window.show();
    return app.exec();
}
