#include "layout/light_rep.h"

#include "base/error.h"

namespace pw {

TLightRep::TLightRep(QString name) : m_name(std::move(name)) {}

LayoutBox& TLightRep::addBox(LayoutBox box) {
    m_boxes.push_back(std::move(box));
    return m_boxes.back();
}

LayoutBox& TLightRep::box(const QString& name) {
    return const_cast<LayoutBox&>(static_cast<const TLightRep*>(this)->box(name));
}

const LayoutBox& TLightRep::box(const QString& name) const {
    for (const LayoutBox& b : m_boxes) {
        if (b.name == name) {
            return b;
        }
    }
    throw Error(QStringLiteral("No box %1 on %2").arg(name, m_name));
}

} // namespace pw
