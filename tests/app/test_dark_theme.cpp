// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The window and the about box under a light and a dark colour scheme: every text drawn on the data
// tree, the about box's version line, credits and links is rendered and must stand out from what it is
// drawn on.
#include "app/about_box.h"
#include "app/application.h"
#include "app/color_scheme.h"
#include "app/main_window.h"
#include "app/url_label.h"
#include "app/user_settings.h"

#include <cmath>
#include <map>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace pw;

namespace {

double luminance(QColor c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The WCAG contrast ratio, from 1 (the same) to 21 (black on white).
double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
    QColor background;       // the most frequent colour
    double textContrast = 1; // the strongest contrast of any pixel against it
};

Reading read(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    Reading r;
    int most = 0;
    for (const auto& [rgb, n] : counts) {
        if (n > most) {
            most = n;
            r.background = QColor::fromRgb(rgb);
        }
    }
    for (const auto& [rgb, n] : counts) {
        r.textContrast = std::max(r.textContrast, contrast(QColor::fromRgb(rgb), r.background));
    }
    return r;
}

// The part of the window that `w` covers, as the window draws it (its parents' background included).
QImage shot(QWidget* window, QWidget* w) {
    return window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).toImage();
}

QPalette darkPalette() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, QColor(0x6e, 0xb4, 0xff));
    p.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    }
    return p;
}

// How well an icon's shape reads on `background`: of the pixels on the edge of its drawing (drawn,
// with an undrawn neighbour, at 16 pixels), the share whose colour, laid over the background, has a
// contrast of 3 or more against it (WCAG's least for graphical objects).
double edgeContrastShare(const QIcon& icon, QColor background) {
    const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    const auto drawn = [&image](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               qAlpha(image.pixel(x, y)) >= 128;
    };
    int edge = 0;
    int readable = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!drawn(x, y) || (drawn(x - 1, y) && drawn(x + 1, y) && drawn(x, y - 1) && drawn(x, y + 1))) {
                continue;
            }
            const QRgb px = image.pixel(x, y);
            const double a = qAlpha(px) / 255.0;
            const QColor over = QColor::fromRgbF(a * qRed(px) / 255.0 + (1 - a) * background.redF(),
                                                 a * qGreen(px) / 255.0 + (1 - a) * background.greenF(),
                                                 a * qBlue(px) / 255.0 + (1 - a) * background.blueF());
            ++edge;
            readable += contrast(over, background) >= 3 ? 1 : 0;
        }
    }
    return edge ? double(readable) / edge : 0;
}

} // namespace

class TestDarkTheme : public QObject {
    Q_OBJECT

    template <typename T> static T* find(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c) {
            qFatal("no control %s", name);
        }
        return c;
    }

    static void scheme_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    static void useScheme(bool dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    }
    // The background follows the scheme, and the text on it can be read (WCAG AA: 4.5).
    static void checkReadable(const Reading& r, bool dark, const char* what) {
        QVERIFY2(
            (luminance(r.background) < 0.2) == dark,
            qPrintable(QStringLiteral("%1: background %2").arg(QLatin1String(what), r.background.name())));
        QVERIFY2(r.textContrast >= 4.5, qPrintable(QStringLiteral("%1: contrast %2 on %3")
                                                       .arg(QLatin1String(what))
                                                       .arg(r.textContrast)
                                                       .arg(r.background.name())));
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // View > Dark turns the program to Fusion with dark colours, is remembered for the next window, and
    // turned off gives back the style and colours the program had.
    void darkChoiceIsRemembered() {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        QApplication::setPalette(QPalette());
        const QColor lightWindow = QApplication::palette().color(QPalette::Window);
        settings::setDarkColors(false);
        {
            TForm1 form;
            auto* dark = form.findChild<QAction*>(QStringLiteral("Dark1"));
            QVERIFY(dark);
            QVERIFY(dark->isCheckable());
            QVERIFY(!dark->isChecked());
            QVERIFY(form.menuBar()->findChild<QMenu*>(QStringLiteral("View1"))->actions().contains(dark));
            dark->trigger();
            QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
            QVERIFY(luminance(QApplication::palette().color(QPalette::Window)) < 0.2);
            QVERIFY(settings::darkColors());
        }
        TForm1 again;
        auto* dark = again.findChild<QAction*>(QStringLiteral("Dark1"));
        QVERIFY(dark->isChecked());
        QVERIFY(scheme::isDark());
        dark->trigger();
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("windows"));
        QCOMPARE(QApplication::palette().color(QPalette::Window), lightWindow);
        QVERIFY(!settings::darkColors());
    }

    // Every icon of the tool bar and the menus, on the window as drawn with the light Fusion colours
    // and with View > Dark: the edge of its drawing stands out from the bar it is drawn on.
    void iconsStandOut_data() { scheme_data(); }
    void iconsStandOut() {
        QFETCH(bool, dark);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QPalette());
        settings::setDarkColors(false);
        TForm1 form;
        form.findChild<QAction*>(QStringLiteral("Dark1"))->setChecked(dark);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* bar = find<QToolBar>(&form, "ToolBar1");
        // The bar as the screen shows it: its most frequent colour is what the icons are drawn on.
        const QColor background = read(bar->grab().toImage()).background;
        QCOMPARE(luminance(background) < 0.2, dark);
        QStringList faint;
        for (QAction* a : form.findChildren<QAction*>()) {
            if (a->icon().isNull() || a->isSeparator()) {
                continue;
            }
            const double share = edgeContrastShare(a->icon(), background);
            if (share < 0.6) {
                faint << QStringLiteral("%1 (%2)").arg(a->objectName()).arg(share, 0, 'f', 2);
            }
        }
        form.findChild<QAction*>(QStringLiteral("Dark1"))->setChecked(false);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral(", "))));
    }

    void dataTree_data() { scheme_data(); }
    void dataTree() {
        QFETCH(bool, dark);
        useScheme(dark);
        TForm1 form;
        form.show();
        // The tree is on the "Data" tab.
        find<QTabWidget>(&form, "PageControl1")->setCurrentWidget(find<QWidget>(&form, "TabSheet3"));
        auto* tree = find<QTreeWidget>(&form, "TreeView1");
        tree->clearSelection();
        tree->setCurrentItem(nullptr);
        QVERIFY(tree->topLevelItemCount() > 0);
        checkReadable(read(shot(&form, tree->viewport())), dark, "data tree");
    }

    void aboutBox_data() { scheme_data(); }
    void aboutBox() {
        QFETCH(bool, dark);
        useScheme(dark);
        TForm4 box;
        box.show();
        checkReadable(read(shot(&box, find<QLabel>(&box, "Label2"))), dark, "version line");
        checkReadable(read(shot(&box, find<QWidget>(&box, "ScrollingCredits1"))), dark, "credits");
        for (const char* link : {"URLLabel1", "URLLabel2"}) {
            const Reading r = read(shot(&box, find<UrlLabel>(&box, link)));
            // A link is told apart by its colour and underline: large enough to read (WCAG AA for
            // large text: 3).
            QVERIFY2(r.textContrast >= 3, qPrintable(QStringLiteral("%1: %2").arg(link).arg(r.textContrast)));
        }
    }
};

int main(int argc, char** argv) {
    PlatterwiseApplication app(argc, argv);
    TestDarkTheme t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_dark_theme.moc"
