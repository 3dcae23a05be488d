// The smallest Qt Widgets program with a window: what any such program costs before it does
// anything of its own. It has the designer window's client size, so both first frames cover the
// same area.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Corvanel empty window"));
  window.resize(542, 386);
  window.show();
  return application.exec();
}
