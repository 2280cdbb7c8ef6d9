#include "app/url_label.h"

#include <QDesktopServices>
#include <QMouseEvent>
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
}

void UrlLabel::setTextColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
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
    m_visited = true;
    setTextColor(QColor(0, 0, 128));
    QDesktopServices::openUrl(QUrl(m_link));
}

} // namespace pw
