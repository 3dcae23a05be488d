// How a number travels: run's stages read the text of an edit field through FieldText as an 8-bit
// Windows-1252 string; numtext scans it into an 80-bit value; design computes the network in that
// precision and stores each result as a double; numtext turns every stored double back into text
// by run's layout tables, the report's fixed form and the value files' scientific form; the lines
// come back here into the memo through MemoLines, and valfile writes the files. No number is kept
// in a widget.
#pragma once

#include <QTextCursor>
#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>

class QLabel;
class QLineEdit;
class QMessageBox;
class QObject;
class QPlainTextEdit;
class QPushButton;

// The one main window: its controls and the handler of its one button. The controls are children
// of the window and live as long as it does; nothing else is kept here.
class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);

  QLabel* Labelk = nullptr;
  QLabel* Labell = nullptr;
  QLabel* Labelm = nullptr;
  QLineEdit* Editk = nullptr;
  QLineEdit* Editl = nullptr;
  QLineEdit* Editm = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Bdesign = nullptr;
  QLabel* LCc = nullptr;
  QLabel* LLc = nullptr;
  QLabel* LLb = nullptr;
  QLabel* LCa = nullptr;
  QLineEdit* ECc = nullptr;
  QLineEdit* ELc = nullptr;
  QLineEdit* ECb = nullptr;
  QLineEdit* ECa = nullptr;
  QLineEdit* Ea = nullptr;
  QLabel* La = nullptr;

  // One complete design run over the current field texts. It catches nothing: an error ends the
  // run where it was raised and leaves here, with the lines before it already in the memo.
  void BdesignClick(QObject* Sender);
};

// Appends 8-bit Windows-1252 lines after everything in the memo, user text included, each a text
// block that stands on a line of its own, kept out of the undo history:
//   "banner\n" + "Mode: k=1 l=2 m=3" -> "banner\nMode: k=1 l=2 m=3\n"
//   "typed"    + "Mode: k=1 l=2 m=3" -> "typed\nMode: k=1 l=2 m=3"
//   ""         + "\xB5s"             -> "\u00B5s\n"
// The lines are one edit: the memo lays them out, leaves the insertion point after the last and
// scrolls to it once, when this is destroyed, however the run that gave them ended. Until the
// first line comes, the memo is left as it is.
class MemoLines {
 public:
  explicit MemoLines(QPlainTextEdit* memo) : memo_(memo) {}
  ~MemoLines();
  MemoLines(const MemoLines&) = delete;
  MemoLines& operator=(const MemoLines&) = delete;

  void Append(std::string_view line);

 private:
  QPlainTextEdit* memo_;
  QTextCursor cursor_;  // null until the first line
};

// The application's error box for an 8-bit message: captioned with the application title,
// critical icon, one OK button, modal for the whole application. A "." is appended when the
// message's last character sorts after ".":
//   "Floating point overflow" -> "Floating point overflow."
//   "I/O error 32" -> "I/O error 32."
//   "Done." -> "Done.", "(closed)" -> "(closed)", "Stop!" -> "Stop!", "" -> ""
std::unique_ptr<QMessageBox> ErrorBox(std::string_view message, QWidget* parent);

// The boundary between Qt's event loop and a run: whatever the run throws ends here and is shown
// in the error box, after the floating-point unit has been given back its start-up setting, so
// the next run computes normally. Nothing is rethrown: no exception ever unwinds through Qt.
void RunShowingErrors(const std::function<void()>& run, QWidget* parent);

// The start-up steps that main() takes, in this order around creating the window.
void ApplyFloatingPointStartupSetting();  // round to nearest; the core tests its own faults
void SetApplicationTitle();               // "Corvanel coil", the error box's caption
void ShowMainWindow(TForm1& form);        // shown, with the focus in Editk
