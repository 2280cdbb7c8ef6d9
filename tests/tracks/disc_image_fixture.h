// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

// Disc images written by the tests: a CUE sheet and a sparse BIN file of the right size, so that a
// disc of an hour costs no disk space.

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace pw::test {

constexpr qint64 SectorBytes = 2352;

// "mm:ss:ff" of a frame count.
inline QString msfText(int frames) {
    return QStringLiteral("%1:%2:%3")
        .arg(frames / 4500, 2, 10, QLatin1Char('0'))
        .arg(frames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

inline void writeSparseFile(const QString& path, qint64 size) {
    QFile bin(path);
    if (!bin.open(QIODevice::WriteOnly) || !bin.resize(size)) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

inline void writeText(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// A CUE sheet for audio tracks starting at the given disc addresses (frames, the first at 150 or
// later, after a pregap in the data file) whose data file `binName` ends at `leadOut`. Returns the
// sheet's path.
inline QString writeCueImage(const QDir& dir, const QString& name, const QList<int>& starts, int leadOut,
                             const QString& binName = {}) {
    const QString bin = binName.isEmpty() ? name + QStringLiteral(".bin") : binName;
    QString cue = QStringLiteral("FILE \"%1\" BINARY\n").arg(bin);
    for (qsizetype i = 0; i < starts.size(); ++i) {
        cue += QStringLiteral("  TRACK %1 AUDIO\n").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (i == 0 && starts[0] > 150) {
            cue += QStringLiteral("    INDEX 00 00:00:00\n");
        }
        cue += QStringLiteral("    INDEX 01 %1\n").arg(msfText(starts[i] - 150));
    }
    const QString cuePath = dir.filePath(name + QStringLiteral(".cue"));
    writeText(cuePath, cue);
    writeSparseFile(dir.filePath(bin), qint64(leadOut - 150) * SectorBytes);
    return cuePath;
}

} // namespace pw::test
