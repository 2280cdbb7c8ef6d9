// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/layout_box.h"

#include <optional>
#include <QPageSize>
#include <QPoint>
#include <QSize>
#include <QString>
#include <vector>

namespace pw {

enum class PaperSize { A4 };
enum class PageOrientation { Portrait, Landscape };

// One report page: an A4 sheet with one layout area that holds boxes in drawing order.
class TLightRep {
public:
    enum class State { Idle, Printing, Previewing };
    enum class AreaAlign { Top, Client };

    explicit TLightRep(QString name);

    QString objectName() const { return m_name; }

    // Page settings.
    PaperSize paperSize = PaperSize::A4;
    PageOrientation orientation = PageOrientation::Portrait;
    int MarginTop = 36;
    int MarginLeft = 36;
    int MarginRight = 36;
    int MarginBottom = 36;
    QString Title;
    int FirstPage = 0;
    int LastPage = 0; // 0: no upper bound

    static constexpr QSize PageSize{794, 1123};
    // A page on a paper of its own whatever the job's (a disc label sheet); none: the job's paper.
    std::optional<QPageSize> paper;

    // The layout area.
    QString areaName;
    AreaAlign areaAlign = AreaAlign::Top;
    QPoint areaPosition{37, 37};
    QSize areaSize;

    LayoutBox& addBox(LayoutBox box);
    // A box by its place in drawing order, named by the page's own enumeration (FrontBackBox,
    // InlayBox in layout_form.h), so that a box's name is checked by the compiler.
    template <typename Id> LayoutBox& box(Id id) { return m_boxes.at(static_cast<size_t>(id)); }
    template <typename Id> const LayoutBox& box(Id id) const { return m_boxes.at(static_cast<size_t>(id)); }
    const std::vector<LayoutBox>& boxes() const { return m_boxes; }

    State state() const { return m_state; }
    void setState(State s) { m_state = s; }

private:
    QString m_name;
    std::vector<LayoutBox> m_boxes;
    State m_state = State::Idle;
};

} // namespace pw
