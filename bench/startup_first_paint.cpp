// Starts the designer as the program does and ends as soon as the main window has painted once, so
// that a process timer measures start-up to the first paint. With PW_BENCH_COUNT_WIDGETS set it
// prints how many widgets the window holds then, and how many show (bench_bare_window takes as many).
#include "app/application.h"
#include "app/main_window.h"

#include <algorithm>
#include <cstdio>
#include <QTimer>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            if (qEnvironmentVariableIsSet("PW_BENCH_COUNT_WIDGETS")) {
                printCounts();
            }
            // Let this paint finish and reach the screen before leaving.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // All widgets, those showing, and the window's size: the arguments of bench_bare_window.
    void printCounts() const {
        const QList<QWidget*> all = m_window->findChildren<QWidget*>();
        const auto showing = std::count_if(all.begin(), all.end(), [](QWidget* w) { return w->isVisible(); });
        std::printf("%lld %lld %d %d\n", static_cast<long long>(all.size() + 1),
                    static_cast<long long>(showing + 1), m_window->width(), m_window->height());
    }

    QWidget* m_window;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    pw::PlatterwiseApplication app(argc, argv);
    pw::TForm1 form;
    FirstPaint watcher(&form);
    form.installEventFilter(&watcher);
    form.show();
    return app.exec();
}
