// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/splash_window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWindow>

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

// A window is drawn only once the window system has mapped it: until then a repaint draws nothing, and
// the splash would stay black while the start-up file loads. So it waits (a second at most) for the
// window to be shown on the screen, paints it and hands the picture to the window system.
void TForm3::showAndWait() {
    show();
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000) {
        QThread::msleep(5);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    repaint();
    QGuiApplication::sync();
    QThread::msleep(WaitMilliseconds);
}

} // namespace pw
