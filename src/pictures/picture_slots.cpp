#include "pictures/picture_slots.h"

#include "pictures/picture_reader.h"

#include <QFileInfo>

namespace pw {

std::optional<Side> sideFromLetter(QChar letter) {
    switch (letter.toUpper().unicode()) {
    case 'F':
        return Side::Front;
    case 'B':
        return Side::Back;
    case 'I':
        return Side::Inlay;
    default:
        return std::nullopt;
    }
}

std::optional<Side> sideFromName(const QString& name) {
    static const QString names[3] = {QStringLiteral("front"), QStringLiteral("back"),
                                     QStringLiteral("inlay")};
    for (Side side : AllSides) {
        if (name == names[int(side)]) {
            return side;
        }
    }
    return std::nullopt;
}

void loadPictureFile(CoverDocument& doc, Side side, const QString& path) {
    QImage image = readPictureFile(path);
    PictureSlot& slot = doc.picture(side);
    slot.image = std::move(image);
    slot.pictureSource = QFileInfo(path).absoluteFilePath();
}

void clearPicture(CoverDocument& doc, Side side) {
    doc.picture(side).clear();
}

void setScannedPicture(CoverDocument& doc, Side side, const QImage& image) {
    if (image.isNull()) {
        return;
    }
    PictureSlot& slot = doc.picture(side);
    slot.image = image;
    slot.pictureSource = ScannedSource;
}

} // namespace pw
