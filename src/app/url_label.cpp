#include "app/url_label.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QUrl>

namespace pw {

UrlLabel::UrlLabel(const QString& caption, const QString& link, QWidget* parent)
    : QLabel(caption, parent), m_link(link) {
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setUnderline(true);
    setFont(f);
    setTextColor(Qt::red);
    setCursor(Qt::PointingHandCursor);
    setToolTip(link);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleDescription(link);
}

void UrlLabel::setTextColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void UrlLabel::open() {
    m_visited = true;
    setTextColor(QColor(0, 0, 128));
    QDesktopServices::openUrl(QUrl(m_link));
}

void UrlLabel::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool over = rect().contains(event->position().toPoint());
    event->accept();
    if (!m_pressed || event->button() != Qt::LeftButton || !over) {
        return;
    }
    m_pressed = false;
    open();
}

void UrlLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            open();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void UrlLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter p(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

} // namespace pw
