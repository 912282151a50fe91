/*
 * Gives each toolbar key an icon, preferring the desktop theme's icon and falling back to an SVG
 * resource drawn into pixmaps. icon tries themeNames in table order and returns the first name the
 * theme has; if there is none, ownIcon renders ":/icons/<key>.svg". A key with neither gives a
 * null icon.
 */
#include "ToolIcons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// Each key with the theme's names for it, the first the theme has winning.
const QHash<QString, QStringList> &themeNameTable()
{
    // Built once, on the first call, and shared by every later one.
    static const QHash<QString, QStringList> names = {
        {QStringLiteral("closeFile"), {QStringLiteral("document-close"), QStringLiteral("window-close")}},
        {QStringLiteral("saveFile"), {QStringLiteral("document-save")}},
        {QStringLiteral("printFile"), {QStringLiteral("document-print")}},
        {QStringLiteral("login"), {QStringLiteral("system-switch-user"), QStringLiteral("system-users"),
                                   QStringLiteral("avatar-default")}},
        {QStringLiteral("transProject"), {QStringLiteral("x-office-document"), QStringLiteral("text-x-generic")}},
        {QStringLiteral("distributeWork"), {QStringLiteral("document-send"), QStringLiteral("mail-send")}},
        {QStringLiteral("billing"), {QStringLiteral("accessories-calculator"), QStringLiteral("x-office-spreadsheet")}},
        {QStringLiteral("updateDatabase"), {QStringLiteral("x-office-address-book"), QStringLiteral("address-book-new")}},
        {QStringLiteral("help"), {QStringLiteral("help-contents"), QStringLiteral("help-browser")}},
    };
    return names;
}

} // namespace

namespace ToolIcons {

QStringList themeNames(const QString &key) { return themeNameTable().value(key); }

QIcon ownIcon(const QString &key)
{
    // Drawn from the picture's source at the sizes toolbars and menus use, so no image plug-in
    // is needed to show it.
    QSvgRenderer picture(QStringLiteral(":/icons/%1.svg").arg(key));
    // A missing or unreadable resource gives a null icon.
    if (!picture.isValid())
        return {};
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // The whole picture is scaled to fill each square pixmap.
        picture.render(&painter);
        // The painter is ended before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon icon(const QString &key)
{
    for (const QString &name : themeNames(key))
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return ownIcon(key);
}

} // namespace ToolIcons
