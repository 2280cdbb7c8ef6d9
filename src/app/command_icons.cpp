#include "app/command_icons.h"

namespace pw::icons {
namespace {

const QString AppId = QStringLiteral("org.platterwise.Platterwise");
constexpr int AppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

} // namespace

QIcon ownCommandIcon(const QString& ownName) {
    return QIcon(QStringLiteral(":/icons/commands/%1.png").arg(ownName));
}

QIcon commandIcon(const QString& themeName, const QString& ownName) {
    if (themeName.isEmpty()) {
        return ownCommandIcon(ownName);
    }
    return QIcon::fromTheme(themeName, ownCommandIcon(ownName));
}

QIcon applicationIcon() {
    QIcon own;
    for (int size : AppIconSizes) {
        own.addFile(QStringLiteral(":/icons/app/%1/%2.png").arg(size).arg(AppId), QSize(size, size));
    }
    return QIcon::fromTheme(AppId, own);
}

} // namespace pw::icons
