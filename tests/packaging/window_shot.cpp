// window_shot writes a PNG of one X11 window's contents, as the X server
// holds them: the screenshot that the AppStream metainfo shows.
//   window_shot <window id> <output.png>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  // The window belongs to another program on the same X server, so only
  // the xcb platform can read it.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_shot <window id> <output.png>\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long window = std::strtoul(argv[1], &end, 0);
  if (end == argv[1] || *end != '\0' || window == 0) {
    std::fprintf(stderr, "window_shot: '%s' is not a window id\n", argv[1]);
    return 2;
  }
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
  if (shot.isNull()) {
    std::fprintf(stderr, "window_shot: cannot read window %lu\n", window);
    return 1;
  }
  if (!shot.toImage()
           .convertToFormat(QImage::Format_RGB32)
           .save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "window_shot: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %d x %d\n", argv[2], shot.width(), shot.height());
  return 0;
}
