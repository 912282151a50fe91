#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

// Collects the warnings (and worse) Qt issues while it lives, so a test can say a window drew
// itself without any.
class QtWarnings
{
public:
    QtWarnings() : m_previous(qInstallMessageHandler(&QtWarnings::handle)) { messagesSeen().clear(); }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return messagesSeen(); }

private:
    static QStringList &messagesSeen()
    {
        static QStringList seen;
        return seen;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // The offscreen platform says so of every window it shows.
        if (text == QLatin1String("This plugin does not support propagateSizeHints()"))
            return;
        if (type != QtDebugMsg && type != QtInfoMsg)
            messagesSeen() << text;
    }
    QtMessageHandler m_previous;
};

// A window laid out at `size` and drawn into an image of that size, as the screen would show it.
inline QImage renderedAt(QWidget &window, const QSize &size)
{
    window.resize(size);
    window.show();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    window.render(&image);
    return image;
}

// How many different colours an image holds (a drawn chart has many; an empty window a few).
inline int colourCount(const QImage &image)
{
    QList<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (const QRgb c = image.pixel(x, y); !seen.contains(c) && seen.size() < 1000)
                seen << c;
    return static_cast<int>(seen.size());
}
