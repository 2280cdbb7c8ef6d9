// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

// Reading printed sheets back: a PDF rasterised by poppler's pdftoppm, measured in millimetres.
#include <cmath>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace pw::test {

inline bool havePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

inline QString runTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPageCount(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The PDF's document title, as its information dictionary holds it.
inline QString pdfTitle(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Title:\\s*(.*)$"), QRegularExpression::MultilineOption)
            .match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// A binary 8-bit PGM file ("P5"), as pdftoppm -gray writes it.
inline QImage readPgm(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<int> header; // width, height, maximum value
    QByteArray token;
    if (f.read(2) != "P5") {
        return {};
    }
    char c = 0;
    while (header.size() < 3 && f.getChar(&c)) {
        if (c == '#') {
            f.readLine();
        } else if (QChar::fromLatin1(c).isSpace()) {
            if (!token.isEmpty()) {
                header << token.toInt();
                token.clear();
            }
        } else {
            token += c;
        }
    }
    if (header.size() < 3 || header[2] != 255) {
        return {};
    }
    QImage image(header[0], header[1], QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        if (f.read(reinterpret_cast<char*>(image.scanLine(y)), image.width()) != image.width()) {
            return {};
        }
    }
    return image;
}

// One page of the PDF in 8-bit grey at dpi dots per inch (null on failure).
inline QImage rasterisePage(const QString& pdf, int page, int dpi = 600) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const QString n = QString::number(page);
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"), n,
             QStringLiteral("-l"), n, QStringLiteral("-singlefile"), pdf, prefix});
    return readPgm(prefix + QStringLiteral(".pgm"));
}

// A sheet in grey, measured in millimetres from its corner.
class Sheet {
public:
    explicit Sheet(QImage image, int dpi = 600) : m_image(std::move(image)), m_dpi(dpi) {}

    bool isNull() const { return m_image.isNull(); }
    QSizeF sizeMm() const { return {mm(m_image.width()), mm(m_image.height())}; }

    // The first dark dot and the end of the last one along a line, within [from, to) mm: the edges of
    // whatever is drawn there. {-1, -1} when nothing is.
    QPair<double, double> spanX(double yMm, double fromMm, double toMm) const {
        return span(dot(yMm), dot(fromMm), dot(toMm), true);
    }
    QPair<double, double> spanY(double xMm, double fromMm, double toMm) const {
        return span(dot(xMm), dot(fromMm), dot(toMm), false);
    }
    // Dark dots within a rectangle given in mm.
    int darkIn(const QRectF& r) const {
        int n = 0;
        for (int y = dot(r.top()); y < std::min(dot(r.bottom()), m_image.height()); ++y) {
            const uchar* line = m_image.constScanLine(y);
            for (int x = dot(r.left()); x < std::min(dot(r.right()), m_image.width()); ++x) {
                n += line[x] < 128;
            }
        }
        return n;
    }

private:
    double mm(int dots) const { return dots * 25.4 / m_dpi; }
    int dot(double mmValue) const { return int(std::lround(mmValue * m_dpi / 25.4)); }
    bool dark(int x, int y) const { return m_image.constScanLine(y)[x] < 128; }

    QPair<double, double> span(int line, int from, int to, bool horizontal) const {
        int first = -1, last = -1;
        const int end = std::min(to, horizontal ? m_image.width() : m_image.height());
        for (int i = std::max(0, from); i < end; ++i) {
            if (horizontal ? dark(i, line) : dark(line, i)) {
                if (first < 0) {
                    first = i;
                }
                last = i;
            }
        }
        return first < 0 ? qMakePair(-1.0, -1.0) : qMakePair(mm(first), mm(last + 1));
    }

    QImage m_image;
    int m_dpi;
};

} // namespace pw::test

#include <QtTest>

namespace pw::test {

// A measure within ±0.15 mm of the design.
inline bool near(double actual, double expected) {
    return std::abs(actual - expected) <= 0.15;
}

#define PW_VERIFY_MM(actual, expected)                                                                       \
    QVERIFY2(                                                                                                \
        pw::test::near((actual), (expected)),                                                                \
        qPrintable(QStringLiteral("%1 is %2 mm, expected %3 mm").arg(#actual).arg(actual).arg(expected)))

// An A4 sheet in portrait.
inline void verifyA4(const Sheet& s) {
    QVERIFY(!s.isNull());
    PW_VERIFY_MM(s.sizeMm().width(), 210.0);
    PW_VERIFY_MM(s.sizeMm().height(), 297.0);
}

// The front-and-back sheet: the front 120.1 mm square from (9.8, 15.1) mm, the back card
// 150.0 × 118.0 mm from (9.8, 150.5) mm, each measured on its outline through its middle.
inline void verifyFrontBackSheet(const Sheet& s) {
    verifyA4(s);
    if (QTest::currentTestFailed()) {
        return;
    }
    const auto frontX = s.spanX(15.1 + 60, 0, 200);
    const auto frontY = s.spanY(9.8 + 60, 0, 140);
    PW_VERIFY_MM(frontX.first, 9.8);
    PW_VERIFY_MM(frontX.second - frontX.first, 120.1);
    PW_VERIFY_MM(frontY.first, 15.1);
    PW_VERIFY_MM(frontY.second - frontY.first, 120.1);
    const auto backX = s.spanX(150.5 + 59, 0, 200);
    const auto backY = s.spanY(9.8 + 75, 140, 297);
    PW_VERIFY_MM(backX.first, 9.8);
    PW_VERIFY_MM(backX.second - backX.first, 150.0);
    PW_VERIFY_MM(backY.first, 150.5);
    PW_VERIFY_MM(backY.second - backY.first, 118.0);
}

// The inlay sheet: 120.1 × 240.2 mm from (29.9, 20.4) mm.
inline void verifyInlaySheet(const Sheet& s) {
    verifyA4(s);
    if (QTest::currentTestFailed()) {
        return;
    }
    const auto x = s.spanX(20.4 + 120, 0, 210);
    const auto y = s.spanY(29.9 + 60, 0, 297);
    PW_VERIFY_MM(x.first, 29.9);
    PW_VERIFY_MM(x.second - x.first, 120.1);
    PW_VERIFY_MM(y.first, 20.4);
    PW_VERIFY_MM(y.second - y.first, 240.2);
}

} // namespace pw::test
