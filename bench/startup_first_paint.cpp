// Starts the designer as the program does and ends as soon as the main window has painted once, so
// that a process timer (hyperfine) measures start-up to the first paint.
#include "app/application.h"
#include "app/main_window.h"

#include <QTimer>

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Let this paint finish and reach the screen before leaving.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    pw::PlatterwiseApplication app(argc, argv);
    pw::TForm1 form;
    FirstPaint watcher;
    form.installEventFilter(&watcher);
    form.show();
    return app.exec();
}
