// The empty window with one line of text in it. It is no yardstick of its own: beside the empty
// window it shows what the first text of any Qt program costs, the font system brought up, a font
// matched and opened, glyphs shaped and drawn.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Corvanel label window"));
  window.resize(542, 386);
  auto* label = new QLabel(QStringLiteral("Corvanel transformer designer"), &window);
  label->move(8, 8);
  window.show();
  return application.exec();
}
