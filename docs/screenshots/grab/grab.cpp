// Saves one X window of the running display as a PNG: grab WINDOW-ID FILE.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: grab WINDOW-ID FILE\n");
        return 2;
    }
    const WId window = QByteArray(argv[1]).toULongLong();
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "grab: cannot save window %s to %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
