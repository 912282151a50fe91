#pragma once

#include <QIcon>
#include <QString>

// The pictures of the toolbar's buttons: the desktop's icon theme where it has one for the
// command (freedesktop names), else the program's own picture of it.
namespace ToolIcons {

// The icon of a toolbar key ("saveFile", "billing", ...); a null icon for an unknown key.
QIcon icon(const QString &key);

// The icon theme's names tried for a key, in order.
QStringList themeNames(const QString &key);

// The program's own picture of a key (what a machine without an icon theme shows).
QIcon ownIcon(const QString &key);

} // namespace ToolIcons
