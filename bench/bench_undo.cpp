// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The undo history's memory: 100 steps of edits over a document with three 24-megapixel pictures. The
// pictures are shared between the document and every step, so the history costs next to nothing beside
// them: resident memory stays within the pictures + 64 MB. The pictures' own bytes, measured in the same
// process before any edit, are the floor.
#include "proc_memory.h"
#include "session/cover_session.h"

#include <algorithm>
#include <cstdio>
#include <QGuiApplication>
#include <vector>

namespace {

QImage picture(int seed) {
    QImage img(6000, 4000, QImage::Format_RGB888); // 24 megapixels, 72 MB
    for (int y = 0; y < img.height(); ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < img.bytesPerLine(); ++x) {
            line[x] = uchar((x + y * 3 + seed * 50) & 0xff);
        }
    }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        resetPeak();
        const long before = statusKb("VmRSS:");
        pw::CoverSession session;
        session.edit(QStringLiteral("Pictures"), [](pw::CoverDocument& d) {
            for (pw::Side side : pw::AllSides) {
                d.picture(side).pictureSource = QStringLiteral("x");
                d.picture(side).image = picture(int(side));
            }
        });
        const long pictures = statusKb("VmRSS:") - before;
        // Typing, check boxes, colours and track edits: every kind of step but a new picture.
        for (int i = 0; i < 100; ++i) {
            session.edit(QStringLiteral("Step"), [i](pw::CoverDocument& d) {
                switch (i % 4) {
                case 0:
                    d.titleText = QStringLiteral("Title %1").arg(i);
                    break;
                case 1:
                    d.backBorder = !d.backBorder;
                    break;
                case 2:
                    d.frontColor = pw::WinColor(i * 1234567) & 0xFFFFFF;
                    break;
                default:
                    d.tracks.append({QStringLiteral("Track %1").arg(i), QStringLiteral("03:00"), true});
                }
            });
        }
        for (int i = 0; i < 50; ++i) {
            session.undo();
        }
        const long peak = statusKb("VmHWM:") - before;
        const double bound = double(pictures) + 64 * 1024;
        ratios.push_back(double(peak) / bound);
        std::printf("round %d: pictures %.1f MB, peak growth %.1f MB, bound %.1f MB, ratio %.3f, steps %d\n", round + 1,
                    pictures / 1024.0, peak / 1024.0, bound / 1024.0, ratios.back(), session.undoStack()->count());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("peak / (pictures + 64 MB): min %.3f median %.3f max %.3f\n", ratios.front(),
                ratios[ratios.size() / 2], ratios.back());
    return ratios.back() <= 1.0 ? 0 : 1;
}
