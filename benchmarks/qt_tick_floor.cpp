// The least a Qt program can spend on a tick, for cycle_work_phase.sh to
// print beside Korvinta's figures: a precise one-second timer and nothing
// else ("hidden"), or a label shown with a new text at each tick ("label").
// The cost of waking once a second depends on the machine (on a virtual
// one it is most of a hidden tick), so the floor is measured in the same
// run rather than assumed.
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool label = argc > 1 && std::strcmp(argv[1], "label") == 0;
  if (argc > 1 && !label && std::strcmp(argv[1], "hidden") != 0) {
    std::fprintf(stderr, "usage: %s [hidden|label]\n", argv[0]);
    return 2;
  }
  QLabel text;
  text.resize(300, 40);
  if (label) text.show();
  int seconds = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++seconds;
    if (label) text.setText(QStringLiteral("%1 : %2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0')));
  });
  timer.start(1000);
  return app.exec();
}
