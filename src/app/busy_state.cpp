// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/busy_state.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace pw {
namespace {

// Puts the application into a waiting state between begin and end: an application-wide event
// filter drops user input to widgets and windows, and a single-shot timer shows the Cancel box
// only if the wait lasts 500 ms. Calls nest through a depth counter; only the outermost begin and
// end set up and tear down that state.
constexpr int BoxDelayMs = 500;

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

BusyState::BusyState(QWidget* window) : m_box(std::make_unique<QDialog>(window)) {
    m_box->setObjectName(QStringLiteral("BusyBox"));
    m_box->setWindowTitle(QGuiApplication::applicationName());
    m_box->setWindowModality(Qt::ApplicationModal);
    auto* row = new QHBoxLayout(m_box.get());
    auto* text = new QLabel(m_box.get());
    text->setObjectName(QStringLiteral("BusyText"));
    row->addWidget(text, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), m_box.get());
    cancel->setObjectName(QStringLiteral("BusyCancel"));
    row->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_cancel) {
            m_cancel();
        }
    });
    connect(m_box.get(), &QDialog::rejected, this, [this] {
        // Esc or the frame's close button rejects the box; that cancels the work only while a wait
        // is running.
        if (m_depth > 0 && m_cancel) {
            m_cancel();
        }
    });
    m_delay.setSingleShot(true);
    m_delay.setInterval(BoxDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &BusyState::showBox);
}

BusyState::~BusyState() {
    if (m_depth > 0) {
        qApp->removeEventFilter(this);
    }
}

void BusyState::begin(const QString& what, std::function<void()> cancel) {
    // Nested calls only count: with begin, begin, end the depth is 1, and the first text and
    // cancel callback stay in force.
    if (m_depth++ > 0) {
        return;
    }
    m_cancel = std::move(cancel);
    m_box->findChild<QLabel*>(QStringLiteral("BusyText"))->setText(what);
    m_box->findChild<QPushButton*>(QStringLiteral("BusyCancel"))->setEnabled(static_cast<bool>(m_cancel));
    m_cursor.emplace();
    qApp->installEventFilter(this);
    m_delay.start();
}

void BusyState::end() {
    // An end without a matching begin is ignored, so the depth never goes below zero.
    if (m_depth == 0 || --m_depth > 0) {
        return;
    }
    m_delay.stop();
    m_box->hide();
    m_cancel = nullptr;
    // Input that arrived while a device command held the event loop is dropped too, not run late.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
    m_cursor.reset();
}

void BusyState::showBox() {
    if (m_depth == 0) {
        return;
    }
    QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
    m_box->show();
    m_box->raise();
}

bool BusyState::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type())) {
        return false;
    }
    if (m_box->isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Input to the Cancel box, whether to its widgets or to its native window, must pass so
        // the wait can be cancelled.
        if ((widget && widget->window() == m_box.get()) ||
            watched == static_cast<QObject*>(m_box->windowHandle())) {
            return false;
        }
    }
    // Input elsewhere (and closing any other window) waits until the work is done: it is dropped.
    return watched->isWidgetType() || watched->isWindowType();
}

} // namespace pw
