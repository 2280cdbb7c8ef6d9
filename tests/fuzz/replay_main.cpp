// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Runs every file of the kept fuzzing corpus through the fuzz target once, so that inputs which
// once crashed the reader stay fixed in every build, with or without the fuzzing compiler.
#include <cstdint>
#include <cstdio>
#include <QDir>
#include <QDirIterator>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    const QString corpus = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(PW_FUZZ_CORPUS_DIR);
    int count = 0;
    QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               size_t(bytes.size()));
        ++count;
    }
    std::printf("%d corpus inputs read without a fault\n", count);
    return count > 0 ? 0 : 1;
}
