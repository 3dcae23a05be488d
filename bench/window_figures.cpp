// Start-up and memory of the real program, taken from outside through the X server, each beside
// the same figure for the same-widgets window: the designer's window with its widgets, texts and
// fonts but none of its logic, so that a ratio to it is the designer's own share.
//
//   start-up   fork() of the program until its window is mapped, and until its first frame is
//              on screen: a pixel of the window no longer shows the black root beneath it. The
//              programs take turns so that any drift of the machine falls on all of them.
//   memory     VmHWM of /proc/<pid>/status, the peak resident set, once the window is shown and
//              has been idle a moment; the programs again take turns, and the median counts. The
//              designer's also after 1,000 clicks on "Design" given through the X server
//              (xdotool), which count only once 2,000 value files, two for each run, have been
//              renamed into place and no more follow.
//
// The empty window and the window with one line of text may be given too: no targets, but they
// tell what any Qt window costs and what its first text adds.
//
// usage: corvanel-window-figures <designer> <same-widgets> [empty|- [label|- [rounds [clicks]]]]
// Needs $DISPLAY on an X server whose root window is black (Xvfb -br) and xdotool on the path.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDesignerTitle = "Corvanel transformer designer";
constexpr const char* kSameWidgetsTitle = "Corvanel same-widgets window";
constexpr const char* kEmptyTitle = "Corvanel empty window";
constexpr const char* kLabelTitle = "Corvanel label window";
// Where a pixel is watched for the first frame: inside the window, clear of every control.
constexpr int kProbeX = 4;
constexpr int kProbeY = 4;
// The centre of "Design" in the window's client area.
constexpr int kButtonX = 8 + 89 / 2;
constexpr int kButtonY = 344 + 33 / 2;
constexpr auto kSettle = std::chrono::milliseconds(500);
constexpr auto kClickEvery = std::chrono::milliseconds(25);
constexpr auto kGiveUp = std::chrono::seconds(20);
constexpr int kMemoryRounds = 5;
// Both targets are ratios of the designer to the same-widgets window.
constexpr double kStartupTarget = 1.05;
constexpr double kMemoryTarget = 1.05;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "corvanel-window-figures: %s\n", message.c_str());
  std::exit(1);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A window may go away between our learning of it and asking about it; such errors only mean
// "not this one".
int IgnoreXErrors(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

class XServer {
 public:
  XServer() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) Fail("cannot open the X display (is DISPLAY set?)");
    XSetErrorHandler(IgnoreXErrors);
    root_ = DefaultRootWindow(display_);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
    nameAtom_ = XInternAtom(display_, "_NET_WM_NAME", False);
    if (Pixel(root_, 0, 0) != 0) Fail("the root window is not black: start Xvfb with -br");
  }
  ~XServer() { XCloseDisplay(display_); }

  // The first window mapped from now on that belongs to pid and carries the title, or nothing
  // once the deadline has passed.
  std::optional<Window> WaitForMap(pid_t pid, const std::string& title, Clock::time_point until) {
    while (Clock::now() < until) {
      if (XPending(display_) == 0) {
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        poll(&p, 1, 10);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != MapNotify || event.xmap.event != root_) continue;
      const Window window = event.xmap.window;
      if (PidOf(window) == pid && NameOf(window) == title) return window;
    }
    return std::nullopt;
  }

  unsigned long Pixel(Window window, int x, int y) {
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  // The window's client-area origin on the screen.
  std::pair<int, int> Origin(Window window) {
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
    return {x, y};
  }

 private:
  long PidOf(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
      pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    return pid;
  }

  std::string NameOf(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display_, window, nameAtom_, 0, 256, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8) {
      name.assign(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return name;
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  Atom pidAtom_ = 0;
  Atom nameAtom_ = 0;
};

struct Program {
  std::string path;
  std::string title;
  std::string name;  // as the figures call it
};

struct Started {
  pid_t pid = -1;
  Window window = 0;
  Clock::duration toMap{};
  Clock::duration toFrame{};
};

// Started with no arguments and the caller's environment, as a user starts it, except for a
// Qt platform override that would keep it off this X server.
Started Start(XServer& x, const Program& program, const std::string& directory) {
  Started s;
  const Clock::time_point begin = Clock::now();
  s.pid = fork();
  if (s.pid < 0) Fail(std::string("fork: ") + std::strerror(errno));
  if (s.pid == 0) {
    unsetenv("QT_QPA_PLATFORM");
    if (chdir(directory.c_str()) != 0) _exit(126);
    execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::optional<Window> window = x.WaitForMap(s.pid, program.title, begin + kGiveUp);
  if (!window) Fail(program.path + ": no window \"" + program.title + "\" was mapped");
  s.window = *window;
  s.toMap = Clock::now() - begin;
  while (x.Pixel(s.window, kProbeX, kProbeY) == 0) {
    if (Clock::now() - begin > kGiveUp) Fail(program.path + ": the window was never drawn");
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  s.toFrame = Clock::now() - begin;
  return s;
}

void Stop(const Started& s) {
  kill(s.pid, SIGTERM);
  int status = 0;
  waitpid(s.pid, &status, 0);
}

// Peak and current resident set in KiB.
std::pair<long, long> Resident(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long peak = -1;
  long now = -1;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
    if (line.rfind("VmRSS:", 0) == 0) now = std::atol(line.c_str() + 6);
  }
  if (peak < 0) Fail("no VmHWM for process " + std::to_string(pid));
  return {peak, now};
}

// The argument vector is built before fork(), so the child does nothing but exec.
pid_t Spawn(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

bool Succeeded(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Counts the value files renamed into the watched directory until `count` have come or the
// deadline has passed.
int CountValueFiles(int inotify, int count, Clock::time_point until) {
  alignas(inotify_event) char buffer[4096];
  int seen = 0;
  while (seen < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{inotify, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(inotify, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = event->len > 0 ? event->name : "";
      if ((event->mask & IN_MOVED_TO) != 0 && name.size() > 4 &&
          name.compare(name.size() - 4, 4, ".val") == 0) {
        ++seen;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return seen;
}

std::string NewDirectory(const std::string& base) {
  std::string directory = base + "/corvanel-window-XXXXXX";
  if (mkdtemp(directory.data()) == nullptr) Fail("mkdtemp: " + std::string(std::strerror(errno)));
  return directory;
}

// One round's order of starts. The designer and the same-widgets window start back to back, each
// first in every other round, so that the two medians of their ratio see the machine alike at
// every moment; that pair and each reference program rotate through the round's places, so that
// none always follows the same other.
std::vector<std::size_t> RoundOrder(int round, std::size_t programs) {
  std::vector<std::vector<std::size_t>> turns = {round % 2 == 0 ? std::vector<std::size_t>{0, 1}
                                                                : std::vector<std::size_t>{1, 0}};
  for (std::size_t i = 2; i < programs; ++i) turns.push_back({i});
  std::rotate(turns.begin(),
              turns.begin() + static_cast<std::ptrdiff_t>((round / 2) % turns.size()), turns.end());
  std::vector<std::size_t> order;
  for (const std::vector<std::size_t>& turn : turns)
    order.insert(order.end(), turn.begin(), turn.end());
  return order;
}

void StartupFigures(XServer& x, const std::vector<Program>& programs, int rounds,
                    const std::string& directory) {
  for (int warm = 0; warm < 2; ++warm) {  // font and library caches as a second start finds them
    for (const Program& program : programs) Stop(Start(x, program, directory));
  }
  const std::size_t n = programs.size();
  std::vector<std::vector<double>> toMap(n);
  std::vector<std::vector<double>> toFrame(n);
  for (int round = 0; round < rounds; ++round) {
    for (const std::size_t i : RoundOrder(round, n)) {
      const Started s = Start(x, programs[i], directory);
      Stop(s);
      toMap[i].push_back(Ms(s.toMap));
      toFrame[i].push_back(Ms(s.toFrame));
    }
  }
  auto line = [](const std::string& what, const std::vector<double>& v) {
    std::printf("  %-48s median %7.2f  min %7.2f  max %7.2f  (ms)\n", what.c_str(), Median(v),
                *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
  };
  std::printf("Start-up, %d starts of each, taking turns:\n", rounds);
  for (std::size_t i = 0; i < n; ++i) {
    line(programs[i].name + ": fork -> window mapped", toMap[i]);
    line(programs[i].name + ": fork -> first frame", toFrame[i]);
  }
  const double mapRatio = Median(toMap[0]) / Median(toMap[1]);
  const double frameRatio = Median(toFrame[0]) / Median(toFrame[1]);
  std::printf("  ratio designer/same-widgets: mapped %.3f, first frame %.3f (target <= %.2f)  %s\n",
              mapRatio, frameRatio, kStartupTarget,
              frameRatio <= kStartupTarget ? "met" : "MISSED");
  for (std::size_t i = 2; i < n; ++i) {
    std::printf("  ratio first frame, same-widgets/%s %.3f, designer/%s %.3f\n",
                programs[i].name.c_str(), Median(toFrame[1]) / Median(toFrame[i]),
                programs[i].name.c_str(), Median(toFrame[0]) / Median(toFrame[i]));
  }
}

// Peak and current resident set of a program once it is shown and has been idle a moment.
std::pair<long, long> ShownResident(XServer& x, const Program& program, const std::string& base) {
  const std::string directory = NewDirectory(base);
  const Started s = Start(x, program, directory);
  std::this_thread::sleep_for(kSettle);
  const std::pair<long, long> resident = Resident(s.pid);
  Stop(s);
  std::filesystem::remove_all(directory);
  return resident;
}

void MemoryFigures(XServer& x, const std::vector<Program>& programs, int clicks,
                   const std::string& base) {
  std::printf("Memory (VmHWM = peak resident set, VmRSS = resident now, KiB):\n");
  const std::size_t n = programs.size();
  std::vector<std::vector<double>> peaks(n);
  std::vector<std::vector<double>> nows(n);
  for (int round = 0; round < kMemoryRounds; ++round) {
    for (std::size_t turn = 0; turn < n; ++turn) {
      const std::size_t i = (static_cast<std::size_t>(round) + turn) % n;
      const auto [peak, now] = ShownResident(x, programs[i], base);
      peaks[i].push_back(static_cast<double>(peak));
      nows[i].push_back(static_cast<double>(now));
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::printf("  %-40s VmHWM %7.0f  VmRSS %7.0f  (medians of %d, VmHWM %.0f to %.0f)\n",
                (programs[i].name + ", shown").c_str(), Median(peaks[i]), Median(nows[i]),
                kMemoryRounds, *std::min_element(peaks[i].begin(), peaks[i].end()),
                *std::max_element(peaks[i].begin(), peaks[i].end()));
  }
  const double shownRatio = Median(peaks[0]) / Median(peaks[1]);
  std::printf("  ratio peak shown, designer/same-widgets: %.3f (target <= %.2f)  %s\n", shownRatio,
              kMemoryTarget, shownRatio <= kMemoryTarget ? "met" : "MISSED");
  for (std::size_t i = 2; i < n; ++i) {
    std::printf("  ratio peak shown, same-widgets/%s %.3f, designer/%s %.3f\n",
                programs[i].name.c_str(), Median(peaks[1]) / Median(peaks[i]),
                programs[i].name.c_str(), Median(peaks[0]) / Median(peaks[i]));
  }
  if (clicks <= 0) return;

  const Program& designer = programs[0];
  const std::string directory = NewDirectory(base);
  const int inotify = inotify_init1(IN_CLOEXEC);
  if (inotify < 0 || inotify_add_watch(inotify, directory.c_str(), IN_MOVED_TO) < 0) {
    Fail("inotify: " + std::string(std::strerror(errno)));
  }
  const Started d = Start(x, designer, directory);
  std::this_thread::sleep_for(kSettle);
  const auto [shownPeak, shownNow] = Resident(d.pid);

  // One xdotool for all clicks: starting it costs more than a run. The clicks come every
  // kClickEvery, a few times the time a run takes, so each one normally finds the last run done.
  const auto [left, top] = x.Origin(d.window);
  if (!Succeeded(Spawn({"xdotool", "mousemove", "--sync", std::to_string(left + kButtonX),
                        std::to_string(top + kButtonY)}))) {
    Fail("xdotool could not move the pointer (is it installed?)");
  }
  const Clock::time_point begin = Clock::now();
  const pid_t clicker = Spawn({"xdotool", "click", "--repeat", std::to_string(clicks), "--delay",
                               std::to_string(kClickEvery.count()), "1"});
  const int expected = 2 * clicks;
  const int files = CountValueFiles(inotify, expected, begin + clicks * kClickEvery * 4 + kGiveUp);
  const bool clicked = Succeeded(clicker);
  // Any file beyond two per click would mean a click counted twice.
  const int extra = CountValueFiles(inotify, 1, Clock::now() + kSettle);
  if (!clicked || files != expected || extra != 0) {
    Stop(d);
    Fail(std::to_string(clicks) + " clicks wrote " + std::to_string(files + extra) +
         " value files instead of " + std::to_string(expected));
  }
  const Clock::duration clicking = Clock::now() - begin;
  const auto [afterPeak, afterNow] = Resident(d.pid);
  Stop(d);
  close(inotify);
  std::filesystem::remove_all(directory);

  std::printf("  %-40s VmHWM %7ld  VmRSS %7ld\n", "designer, shown, before its runs", shownPeak,
              shownNow);
  std::printf("  %-40s VmHWM %7ld  VmRSS %7ld\n",
              ("designer, after " + std::to_string(clicks) + " runs").c_str(), afterPeak, afterNow);
  std::printf(
      "  ratio peak after %d runs, designer/same-widgets shown: %.3f; VmRSS kept per run "
      "%.2f KiB\n",
      clicks, static_cast<double>(afterPeak) / Median(peaks[1]),
      static_cast<double>(afterNow - shownNow) / clicks);
  std::printf("  (%d clicks through xdotool, one every %lld ms, %d value files, %.1f s)\n", clicks,
              static_cast<long long>(kClickEvery.count()), files, Ms(clicking) / 1000);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s <designer> <same-widgets> [empty|- [label|- [rounds [clicks]]]]\n",
                 argv[0]);
    return 2;
  }
  std::vector<Program> programs = {
      {std::filesystem::absolute(argv[1]).string(), kDesignerTitle, "designer"},
      {std::filesystem::absolute(argv[2]).string(), kSameWidgetsTitle, "same-widgets window"}};
  if (argc > 3 && std::string(argv[3]) != "-") {
    programs.push_back({std::filesystem::absolute(argv[3]).string(), kEmptyTitle, "empty window"});
  }
  if (argc > 4 && std::string(argv[4]) != "-") {
    programs.push_back({std::filesystem::absolute(argv[4]).string(), kLabelTitle, "label window"});
  }
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 60;
  const int clicks = argc > 6 ? std::atoi(argv[6]) : 1000;
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp != nullptr ? tmp : "/tmp";

  XServer x;
  const std::string directory = NewDirectory(base);
  StartupFigures(x, programs, rounds, directory);
  std::filesystem::remove_all(directory);
  MemoryFigures(x, programs, clicks, base);
  return 0;
}
