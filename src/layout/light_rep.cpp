// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/light_rep.h"

namespace pw {

TLightRep::TLightRep(QString name) : m_name(std::move(name)) {}

LayoutBox& TLightRep::addBox(LayoutBox box) {
    m_boxes.push_back(std::move(box));
    return m_boxes.back();
}

} // namespace pw
