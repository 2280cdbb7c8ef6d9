#include "app/splash_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>

// The resources are linked from a static library: name them once so the linker keeps them.
static void initSplashResource() {
    Q_INIT_RESOURCE(splash);
}

namespace pw {

QPixmap splashPicture() {
    initSplashResource();
    return QPixmap(QStringLiteral(":/SPLASH"));
}

TForm3::TForm3() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form3"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(splashPicture());
    image->resize(image->pixmap().size());
    setFixedSize(image->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TForm3::showAndWait() {
    show();
    QCoreApplication::processEvents(); // let the window system map it
    repaint();
    QThread::msleep(WaitMilliseconds);
}

} // namespace pw
