// The click, timed where the user sees it: from the mouse press on "Design" to the frame that
// shows the run's 21st line, taken to the X server and drawn there. The window is the program's
// own class, started the way main() starts it; the value files go to disk as they always do, in
// a fresh directory. Every fsync of those clicks is timed as well, so that the disk's share of a
// slow click shows beside it; on a RAM file system (tmpfs) what is left is the program's own.
//
// usage: corvanel-click-bench [clicks [directory]]   (default 1000 clicks, under $TMPDIR or /tmp)

#include <linux/magic.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"

namespace {

std::atomic<std::int64_t> fsyncCalls{0};
std::atomic<std::int64_t> fsyncNs{0};
std::atomic<std::int64_t> longestFsyncNs{0};

}  // namespace

// The value files' fsync calls bind to this definition when the program is linked, ahead of the
// C library's, so each flush of a run is timed inside the click that makes it.
extern "C" int fsync(int fd) {
  const auto begin = std::chrono::steady_clock::now();
  const int result = static_cast<int>(syscall(SYS_fsync, fd));
  const std::int64_t ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin)
          .count();
  ++fsyncCalls;
  fsyncNs += ns;
  std::int64_t longest = longestFsyncNs.load();
  while (ns > longest && !longestFsyncNs.compare_exchange_weak(longest, ns)) {
  }
  return result;
}

namespace {

constexpr int kLinesPerRun = 21;
constexpr qint64 kGiveUpNs = 5'000'000'000;
constexpr qint64 kOneFrameNs = 16'000'000;

// Counts the paint events a widget receives; the count moving on means a frame with it is being
// drawn.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// A round trip to the X server: once it returns, the server has executed every request sent
// before it, the frame's image among them.
void SyncWithServer() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;  // not on X (the offscreen platform): the frame is drawn already
  xcb_connection_t* connection = x11->connection();
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The lines a click added, read character by character from the memo's last line break before
// the click, whichever kind of break ends each: a cursor moved through the text would lay it out
// and keep its glyphs, memory that the program itself never holds.
QStringList LinesSince(const QTextDocument& document, int lineBreak) {
  QStringList lines;
  const int end = document.characterCount() - 1;  // the final paragraph separator is implicit
  QString line;
  for (int at = lineBreak + 1; at < end; ++at) {
    const QChar character = document.characterAt(at);
    if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator) {
      lines << line;
      line.clear();
    } else {
      line += character;
    }
  }
  // The memo ends with a line break, so nothing may be left after the last one.
  if (!line.isEmpty()) lines << QStringLiteral("<no final line break>") + line;
  return lines;
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Bytes handed out by malloc and not yet freed, mapped blocks included.
double HeapInUseKiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024;
}

double Ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

// A RAM file system: a value file's flush there waits on no disk.
bool InMemory(const std::string& directory) {
  struct statfs info {};
  return statfs(directory.c_str(), &info) == 0 &&
         (info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC);
}

double Percentile(std::vector<qint64> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index =
      static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
  return Ms(values[index]);
}

// The first and the last tenth apart as well: a click that grew slower with the report would
// show there long before the median moved.
void Summarize(const char* what, const std::vector<qint64>& ns) {
  const auto tenth = static_cast<std::ptrdiff_t>(std::max<std::size_t>(ns.size() / 10, 1));
  std::printf(
      "%-30s first %6.2f  median %6.2f  p90 %6.2f  p99 %6.2f  max %6.2f  "
      "median of first/last tenth %6.2f/%6.2f  (ms)\n",
      what, Ms(ns.front()), Percentile(ns, 0.5), Percentile(ns, 0.9), Percentile(ns, 0.99),
      Percentile(ns, 1.0), Percentile({ns.begin(), ns.begin() + tenth}, 0.5),
      Percentile({ns.end() - tenth, ns.end()}, 0.5));
}

// The yardstick for the memo's memory: a plain text edit of the memo's font, size and wrapping,
// shown, that takes the same lines as the memo, each a text block of its own at the end, one run
// at a time, drawn after each run and kept out of the undo history as the report's lines are. The
// heap it gives back once its text is set back to the start text is what it kept for the runs.
double PlainEditKeptKiB(const QPlainTextEdit& memo, const QString& startText,
                        const QStringList& runLines, int runs) {
  QPlainTextEdit plain;
  plain.setFont(memo.font());
  plain.resize(memo.size());
  plain.setLineWrapMode(memo.lineWrapMode());
  plain.setVerticalScrollBarPolicy(memo.verticalScrollBarPolicy());
  plain.setHorizontalScrollBarPolicy(memo.horizontalScrollBarPolicy());
  plain.setPlainText(startText);
  plain.document()->setUndoRedoEnabled(false);
  plain.show();
  if (!QTest::qWaitForWindowExposed(&plain)) return 0;
  PaintCounter paints(plain.viewport());
  for (int run = 0; run < runs; ++run) {
    const int paintsBefore = paints.count;
    for (const QString& line : runLines) {
      QTextCursor cursor(plain.document());
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(line + u'\n');
      plain.setTextCursor(cursor);
    }
    QElapsedTimer waited;
    waited.start();
    while (paints.count == paintsBefore && waited.nsecsElapsed() < kGiveUpNs) {
      QCoreApplication::processEvents();
    }
  }
  const double filled = HeapInUseKiB();
  plain.setPlainText(startText);
  return filled - HeapInUseKiB();
}

}  // namespace

int main(int argc, char* argv[]) {
  const int clicks = argc > 1 ? std::atoi(argv[1]) : 1000;
  std::string base = argc > 2 ? argv[2] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  std::string directory = base + "/corvanel-click-XXXXXX";
  if (clicks < 1 || mkdtemp(directory.data()) == nullptr || chdir(directory.c_str()) != 0) {
    std::perror("corvanel-click-bench: working directory");
    return 2;
  }

  int qtArgc = 1;
  ApplyFloatingPointStartupSetting();
  QApplication application(qtArgc, argv);
  TForm1 form;
  SetApplicationTitle();
  ShowMainWindow(form);
  if (!QTest::qWaitForWindowExposed(&form)) {
    std::fprintf(stderr, "corvanel-click-bench: the window was never shown\n");
    return 2;
  }
  QTest::qWait(200);  // past the first frames, so the first click is timed like any other
  std::printf("platform %s, %d clicks, value files in %s\n",
              qPrintable(QGuiApplication::platformName()), clicks, directory.c_str());

  const QString startText = form.Memo1->toPlainText();
  const long peakBefore = PeakResidentKiB();
  const double heapBefore = HeapInUseKiB();
  PaintCounter memoPaints(form.Memo1->viewport());
  std::vector<qint64> toFrame;
  std::vector<qint64> toHandled;
  QStringList lastRun;
  std::vector<qint64> flushing;  // the time a click spent in fsync
  std::int64_t longestFlushInSlowestClick = 0;
  std::int64_t flushesInSlowestClick = 0;
  const std::int64_t callsBefore = fsyncCalls;
  QElapsedTimer timer;
  for (int i = 0; i < clicks; ++i) {
    // The memo's last line break, before its final, empty line.
    const int lineBreakBefore = form.Memo1->document()->characterCount() - 2;
    const int paintsBefore = memoPaints.count;
    const std::int64_t fsyncNsBefore = fsyncNs;
    const std::int64_t fsyncCallsBefore = fsyncCalls;
    longestFsyncNs = 0;
    timer.start();
    QTest::mouseClick(form.Bdesign, Qt::LeftButton);
    const qint64 handled = timer.nsecsElapsed();
    while (memoPaints.count == paintsBefore && timer.nsecsElapsed() < kGiveUpNs) {
      QCoreApplication::processEvents();
    }
    SyncWithServer();
    const qint64 shown = timer.nsecsElapsed();

    const QStringList added = LinesSince(*form.Memo1->document(), lineBreakBefore);
    const std::string last = added.isEmpty() ? std::string() : added.back().toStdString();
    if (memoPaints.count == paintsBefore || added.size() != kLinesPerRun ||
        last.rfind("Values saved in file ", 0) != 0) {
      std::fprintf(stderr, "click %d: %lld new lines, last \"%s\", %s\n", i + 1,
                   static_cast<long long>(added.size()), last.c_str(),
                   memoPaints.count == paintsBefore ? "never drawn" : "drawn");
      return 1;
    }
    if (toFrame.empty() || shown > *std::max_element(toFrame.begin(), toFrame.end())) {
      longestFlushInSlowestClick = longestFsyncNs;
      flushesInSlowestClick = fsyncCalls - fsyncCallsBefore;
    }
    lastRun = added;
    toHandled.push_back(handled);
    toFrame.push_back(shown);
    flushing.push_back(fsyncNs - fsyncNsBefore);
  }

  Summarize("click -> run and lines done", toHandled);
  Summarize("click -> 21st line on screen", toFrame);
  const auto late =
      std::count_if(toFrame.begin(), toFrame.end(), [](qint64 ns) { return ns > kOneFrameNs; });
  std::printf("clicks slower than one frame (16 ms): %td of %d\n", late, clicks);
  std::vector<qint64> ownShare(toFrame.size());
  for (std::size_t i = 0; i < toFrame.size(); ++i) ownShare[i] = toFrame[i] - flushing[i];
  Summarize("time in fsync in a click", flushing);
  Summarize("click -> 21st line, less fsync", ownShare);
  std::printf(
      "fsync: %.1f calls a click; the slowest click (%.2f ms) spent %.2f ms in %lld fsyncs, the "
      "longest %.2f ms\n",
      static_cast<double>(fsyncCalls - callsBefore) / clicks, Percentile(toFrame, 1.0),
      Ms(flushing[static_cast<std::size_t>(std::max_element(toFrame.begin(), toFrame.end()) -
                                           toFrame.begin())]),
      static_cast<long long>(flushesInSlowestClick), Ms(longestFlushInSlowestClick));
  const double median = Percentile(toFrame, 0.5);
  const double p99 = Percentile(toFrame, 0.99);
  const double slowest = Percentile(toFrame, 1.0);
  if (InMemory(directory)) {
    std::printf(
        "value files on a RAM file system: p99 %.2f ms (target <= 5) %s, max %.2f ms "
        "(target <= 8) %s\n",
        p99, p99 <= 5 ? "met" : "MISSED", slowest, slowest <= 8 ? "met" : "MISSED");
  } else {
    std::printf(
        "value files on disk: median %.2f ms (target <= 8) %s, p99 %.2f ms (target <= 12) "
        "%s, max %.2f ms\n",
        median, median <= 8 ? "met" : "MISSED", p99, p99 <= 12 ? "met" : "MISSED", slowest);
  }
  // Where the memory of the runs goes: the heap the process keeps per run, the part of it the
  // memo gives back once its report is taken away again, beside what a plain text edit keeps for
  // the same lines, and the peak resident set.
  const double heapAfter = HeapInUseKiB();
  const long peakAfter = PeakResidentKiB();
  form.Memo1->setPlainText(startText);
  const double heapCleared = HeapInUseKiB();
  const double perRun = (heapAfter - heapBefore) * 1024 / clicks;
  const double memoPerRun = (heapAfter - heapCleared) * 1024 / clicks;
  const double plainPerRun =
      PlainEditKeptKiB(*form.Memo1, startText, lastRun, clicks) * 1024 / clicks;
  std::printf(
      "%d runs: heap in use %.0f -> %.0f KiB, %.0f bytes a run (%.0f a line); "
      "peak RSS %ld -> %ld KiB\n",
      clicks, heapBefore, heapAfter, perRun, perRun / kLinesPerRun, peakBefore, peakAfter);
  std::printf(
      "kept per run (heap given back when the text is cleared): memo %.0f bytes (%.2f KiB), plain "
      "text edit with the same lines %.0f bytes (%.2f KiB)\n",
      memoPerRun, memoPerRun / 1024, plainPerRun, plainPerRun / 1024);
  if (heapAfter <= heapBefore || plainPerRun <= 0) {
    std::printf("memo / plain text edit: not measured (no heap figures from malloc)\n");
  } else {
    const double ratio = memoPerRun / plainPerRun;
    std::printf("memo / plain text edit: %.3f (target <= 1)  %s\n", ratio,
                ratio <= 1 ? "met" : "MISSED");
  }

  QDir(QString::fromStdString(directory)).removeRecursively();
  return 0;
}
