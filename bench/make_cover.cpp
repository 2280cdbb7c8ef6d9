// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Writes a plain cover file with three photo-like pictures, for the memory figure of a load
// (bench/load_memory.sh). Usage: bench_make_cover OUT WIDTH HEIGHT
#include "bench_fixture.h"
#include "document/cover_file.h"

#include <cstdio>
#include <cstdlib>
#include <QString>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUT WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const pw::CoverDocument doc = bench::photoCover(std::atoi(argv[2]), std::atoi(argv[3]));
    pw::saveCoverFile(doc, QString::fromLocal8Bit(argv[1]));
    return 0;
}
