#include "platform/wait_indicator.h"

#include <QCursor>
#include <QGuiApplication>

namespace pw {
namespace {

// The busy cursor alone.
class CursorOnly : public WaitIndicator {
public:
    void begin(const QString&, std::function<void()>) override {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    void end() override {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
};

CursorOnly g_cursorOnly;
WaitIndicator* g_indicator = nullptr;

} // namespace

WaitIndicator& waitIndicator() {
    return g_indicator ? *g_indicator : g_cursorOnly;
}

void setWaitIndicator(WaitIndicator* indicator) {
    g_indicator = indicator;
}

WaitScope::WaitScope(const QString& what, std::function<void()> cancel) {
    waitIndicator().begin(what, std::move(cancel));
}

WaitScope::~WaitScope() {
    waitIndicator().end();
}

} // namespace pw
