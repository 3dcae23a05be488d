#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cfenv>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/tests/window_driver.h"
#include "numtext/floating_point_error.h"

namespace {

using window_driver::AnsweringErrorBox;
using window_driver::ClickDesign;
using window_driver::DefaultReport;
using window_driver::kBanner;
using window_driver::ReportLines;
using window_driver::SeenBox;
using window_driver::SetFields;

// The controls by their declared names, in declaration order.
std::vector<std::pair<QString, QWidget*>> Controls(const TForm1& form) {
  return {
      {"Labelk", form.Labelk}, {"Labell", form.Labell},   {"Labelm", form.Labelm},
      {"Editk", form.Editk},   {"Editl", form.Editl},     {"Editm", form.Editm},
      {"Memo1", form.Memo1},   {"Bdesign", form.Bdesign}, {"LCc", form.LCc},
      {"LLc", form.LLc},       {"LLb", form.LLb},         {"LCa", form.LCa},
      {"ECc", form.ECc},       {"ELc", form.ELc},         {"ECb", form.ECb},
      {"ECa", form.ECa},       {"Ea", form.Ea},           {"La", form.La},
  };
}

QWidget* Control(const TForm1& form, const QString& name) {
  for (const auto& [controlName, widget] : Controls(form)) {
    if (controlName == name) return widget;
  }
  return nullptr;
}

QString NameOf(const TForm1& form, const QWidget* widget) {
  for (const auto& [name, control] : Controls(form)) {
    if (control == widget) return name;
  }
  return widget ? QStringLiteral("<other widget>") : QStringLiteral("<no focus>");
}

// A window of its own in a fresh working directory.
struct Workbench : window_driver::Workbench {
  TForm1 form;
};

// A report line as a text block of its own, written out here rather than taken from MemoLines: the
// model the memo must match in everything a user sees, types, moves through and copies, however
// it stores its lines. Joining a run's lines into one block with line separators, for one, keeps
// the text and the copies but not the word-wise moves at a line's ends.
void AppendAsBlockOfItsOwn(QPlainTextEdit& memo, const QString& line) {
  QTextDocument& document = *memo.document();
  const int last = document.characterCount() - 2;
  const bool endsWithLineBreak = last < 0 ||
                                 document.characterAt(last) == QChar::ParagraphSeparator ||
                                 document.characterAt(last) == QChar::LineSeparator;
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(endsWithLineBreak ? line + u'\n' : u'\n' + line);
  memo.setTextCursor(cursor);
}

// One step of a user's session, done alike on the window and on a memo that takes lines block by
// block: "run" (the start values), "fault" (Cc = 0, ends after ten lines in the error box),
// "rejected" (1, 3, 5), "type:TEXT" at the memo's end, "enter" and "soft" (Shift+Enter) there,
// "typeback:TEXT" at the end of the memo's second-to-last line, "clear" (the memo emptied).
void Step(TForm1& form, QPlainTextEdit& reference, const QString& step) {
  QStringList lines;
  if (step == u"run") {
    QVERIFY(!ClickDesign(form));
    lines = DefaultReport();
  } else if (step == u"fault") {
    form.ECc->setText(QStringLiteral("0"));
    QVERIFY(ClickDesign(form));
    form.ECc->setText(QStringLiteral("15e-12"));
    lines = DefaultReport().mid(0, 10);
  } else if (step == u"rejected") {
    SetFields(form, "1", "3", "5");
    QVERIFY(!ClickDesign(form));
    SetFields(form, "1", "2", "3");
    lines = QStringList{"Mode: k=1 l=3 m=5", "The multipliers must have odd differences"};
  } else if (step == u"clear") {
    form.Memo1->clear();
    reference.clear();
  } else {
    for (QPlainTextEdit* memo : {form.Memo1, &reference}) {
      memo->moveCursor(QTextCursor::End);
      if (step.startsWith(u"typeback:")) {
        memo->moveCursor(QTextCursor::Up);
        memo->moveCursor(QTextCursor::EndOfLine);
      }
      if (step == u"enter") {
        QTest::keyClick(memo, Qt::Key_Return);
      } else if (step == u"soft") {
        QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
      } else {
        QVERIFY2(step.contains(u':'), qPrintable(step));
        QTest::keyClicks(memo, step.section(u':', 1));
      }
    }
  }
  for (const QString& line : lines) AppendAsBlockOfItsOwn(reference, line);
}

// The window after the steps, beside a second window whose memo took the same lines block by
// block; both shown at the same size, so their lines wrap alike.
struct TwoMemos : Workbench {
  TForm1 referenceForm;
  QPlainTextEdit& memo = *form.Memo1;
  QPlainTextEdit& reference = *referenceForm.Memo1;

  explicit TwoMemos(const QStringList& steps) {
    for (const QString& step : steps) {
      Step(form, reference, step);
      if (QTest::currentTestFailed()) return;
    }
    form.show();
    referenceForm.show();
    if (!QTest::qWaitForWindowExposed(&form) || !QTest::qWaitForWindowExposed(&referenceForm)) {
      QFAIL("the windows were never shown");
    }
  }
};

// Typed text that wraps in the memo, so that some lines are more than one line on screen.
const QString kLongNote = QStringLiteral(
    "a note long enough to wrap at the memo's width at least once or twice, typed between runs");

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetApplicationTitle(); }
  void cleanup() { ApplyFloatingPointStartupSetting(); }

  void windowFrame() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Corvanel transformer designer"));
    QCOMPARE(form.pos(), QPoint(209, 151));
    QCOMPARE(form.size(), QSize(542, 386));
    QCOMPARE(form.font().family(), QStringLiteral("System"));
    QCOMPARE(form.font().pixelSize(), 13);
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Corvanel coil"));
  }

  // Creation order is stacking order and differs from the order of declaration.
  void creationOrder() {
    TForm1 form;
    QStringList created;
    for (QObject* child : form.children()) {
      if (auto* widget = qobject_cast<QWidget*>(child)) created << NameOf(form, widget);
    }
    QCOMPARE(created,
             QStringList({"Labelk", "Labell", "Labelm", "LCc", "LLc", "LLb", "LCa", "La", "Editk",
                          "Editl", "Editm", "Memo1", "Bdesign", "ECc", "ELc", "ECb", "ECa", "Ea"}));
  }

  // One row per control; labels size themselves, so they are given only their corner.
  void controls_data() {
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("boldItalic");
    auto label = [](const char* name, int x, int y, const char* caption, bool boldItalic) {
      QTest::newRow(name) << QRect(x, y, -1, -1) << QString(caption) << boldItalic;
    };
    auto other = [](const char* name, QRect geometry, const char* text) {
      QTest::newRow(name) << geometry << QString(text) << false;
    };
    label("Labelk", 8, 8, "k", true);
    label("Labell", 8, 40, "l", true);
    label("Labelm", 8, 72, "m", true);
    label("LCc", 8, 112, "Cc", false);
    label("LLc", 8, 144, "Lc", false);
    label("LLb", 8, 176, "Cb", false);
    label("LCa", 8, 208, "Ca", false);
    label("La", 8, 240, "Lb split factor", false);
    other("Editk", {24, 8, 41, 24}, "1");
    other("Editl", {24, 40, 41, 24}, "2");
    other("Editm", {24, 72, 41, 24}, "3");
    other("Bdesign", {8, 344, 89, 33}, "Design");
    other("ECc", {32, 112, 121, 24}, "15e-12");
    other("ELc", {32, 144, 121, 24}, "30e-3");
    other("ECb", {32, 176, 121, 24}, "200e-12");
    other("ECa", {32, 208, 121, 24}, "10e-9");
    other("Ea", {96, 240, 57, 24}, "0.5");
  }

  void controls() {
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, boldItalic);
    TForm1 form;
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QWidget* control = Control(form, name);
    QVERIFY(control);
    QCOMPARE(control->objectName(), name);

    if (auto* label = qobject_cast<QLabel*>(control)) {
      QCOMPARE(control->pos(), geometry.topLeft());
      QCOMPARE(control->size(), label->sizeHint());
      QCOMPARE(label->text(), text);
      QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      QCOMPARE(control->geometry(), geometry);
      QCOMPARE(edit->text(), text);
      QVERIFY(edit->maxLength() >= 1 << 30);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      QCOMPARE(control->geometry(), geometry);
      QCOMPARE(button->text(), text);
      QVERIFY(!button->isDefault());
      QVERIFY(!button->autoDefault());
    } else {
      QFAIL("a control of an unexpected kind");
    }
    QCOMPARE(control->font().family(), QStringLiteral("Arial"));
    QCOMPARE(control->font().pixelSize(), 13);
    QCOMPARE(control->font().bold(), boldItalic);
    QCOMPARE(control->font().italic(), boldItalic);
  }

  void memo() {
    TForm1 form;
    const QPlainTextEdit& memo = *form.Memo1;
    QCOMPARE(memo.toPlainText(), kBanner);
    QCOMPARE(memo.geometry(), QRect(160, 8, 377, 369));
    QCOMPARE(memo.font().family(), QStringLiteral("Courier New"));
    QCOMPARE(memo.font().pixelSize(), 13);
    QVERIFY2(QFontInfo(memo.font()).fixedPitch(), qPrintable(QFontInfo(memo.font()).family()));
    QVERIFY(!memo.isReadOnly());
    QCOMPARE(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }

  void startFocus() {
    TForm1 form;
    ShowMainWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(NameOf(form, QApplication::focusWidget()), QStringLiteral("Editk"));
  }

  void tabOrder_data() {
    QTest::addColumn<bool>("backwards");
    QTest::newRow("Tab") << false;
    QTest::newRow("Shift+Tab") << true;
  }

  void tabOrder() {
    QFETCH(bool, backwards);
    TForm1 form;
    ShowMainWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QStringList expected = {"Editk", "Editl", "Editm", "Memo1", "Bdesign", "ECc",
                            "ELc",   "ECb",   "ECa",   "Ea",    "Editk"};
    if (backwards) std::reverse(expected.begin(), expected.end());

    QStringList visited = {NameOf(form, QApplication::focusWidget())};
    for (int step = 1; step < expected.size(); ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                      backwards ? Qt::ShiftModifier : Qt::NoModifier);
      visited << NameOf(form, QApplication::focusWidget());
    }
    QCOMPARE(visited, expected);
    QCOMPARE(form.Memo1->toPlainText(), kBanner);  // Tab passed through the memo, typed nothing
  }

  void enterStartsNoRun_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in Editk") << "Editk" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in Editm") << "Editm" << int(Qt::Key_Enter);
    QTest::newRow("Return in ECc") << "ECc" << int(Qt::Key_Return);
    QTest::newRow("Return in Ea") << "Ea" << int(Qt::Key_Return);
  }

  void enterStartsNoRun() {
    QFETCH(QString, field);
    QFETCH(int, key);
    Workbench bench;
    ShowMainWindow(bench.form);
    QVERIFY(QTest::qWaitForWindowActive(&bench.form));
    QWidget* edit = Control(bench.form, field);
    edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), edit);

    const auto box = AnsweringErrorBox([&] {
      QTest::keyClick(edit, Qt::Key(key));
      QCoreApplication::processEvents();
    });
    QVERIFY(!box);
    QCOMPARE(bench.form.Memo1->toPlainText(), kBanner);
    QVERIFY(!bench.HasFile("dccn123.val"));
  }

  void spaceOnButtonRuns() {
    Workbench bench;
    ShowMainWindow(bench.form);
    QVERIFY(QTest::qWaitForWindowActive(&bench.form));
    bench.form.Bdesign->setFocus();
    const auto box = AnsweringErrorBox(
        [button = bench.form.Bdesign] { QTest::keyClick(button, Qt::Key_Space); });
    QVERIFY(!box);
    QCOMPARE(ReportLines(bench.form), DefaultReport());
  }

  void showLine_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QString>("after");
    QTest::newRow("after a line break")
        << "banner\n"
        << QByteArrayList{"Mode: k=1 l=2 m=3", "L1="} << "banner\nMode: k=1 l=2 m=3\nL1=\n";
    QTest::newRow("typed without a line break")
        << "banner\nnote" << QByteArrayList{"Mode: k=1 l=2 m=3", "L1="}
        << "banner\nnote\nMode: k=1 l=2 m=3\nL1=";
    QTest::newRow("typed with a line break")
        << "banner\nnote\n"
        << QByteArrayList{"Mode: k=1 l=2 m=3"} << "banner\nnote\nMode: k=1 l=2 m=3\n";
    QTest::newRow("soft line break typed")
        << QStringLiteral("banner\nnote\u2028") << QByteArrayList{"Mode: k=1 l=2 m=3"}
        << "banner\nnote\nMode: k=1 l=2 m=3\n";
    QTest::newRow("memo emptied") << "" << QByteArrayList{"Mode: k=1 l=2 m=3"}
                                  << "Mode: k=1 l=2 m=3\n";
    QTest::newRow("Windows-1252 micro sign") << "" << QByteArrayList{"La=     45.0000000000 \xB5H"}
                                             << QStringLiteral("La=     45.0000000000 \u00B5H\n");
  }

  void showLine() {
    QFETCH(QString, before);
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, after);
    QPlainTextEdit memo;
    memo.setPlainText(before);
    memo.moveCursor(QTextCursor::Start);  // the user's insertion point is elsewhere
    for (const QByteArray& line : lines)
      MemoLines(&memo).Append(std::string_view(line.data(), line.size()));
    QCOMPARE(memo.toPlainText(), after);
    QVERIFY(memo.textCursor().atEnd());
    QVERIFY(!memo.document()->isUndoAvailable());
  }

  void showLineScrollsToEnd() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Memo1->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 100; ++i) MemoLines(form.Memo1).Append("C2=      2.1333333333");
    QCoreApplication::processEvents();
    QVERIFY(form.Memo1->verticalScrollBar()->value() > 0);
    QVERIFY(form.Memo1->viewport()->rect().contains(form.Memo1->cursorRect()));
  }

  // Only a character above "." earns a final "."; the rows sit on either side of that boundary.
  void errorBoxText_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << QByteArray("Floating point division by zero")
                            << "Floating point division by zero.";
    QTest::newRow("digit") << QByteArray("I/O error 112") << "I/O error 112.";
    QTest::newRow("slash, just above") << QByteArray("dccn1/") << "dccn1/.";
    QTest::newRow("full stop") << QByteArray("Done.") << "Done.";
    QTest::newRow("hyphen, just below") << QByteArray("k=-") << "k=-";
    QTest::newRow("parenthesis") << QByteArray("(closed)") << "(closed)";
    QTest::newRow("exclamation mark") << QByteArray("Stop!") << "Stop!";
    QTest::newRow("8-bit micro sign") << QByteArray("2 \xB5") << QStringLiteral("2 \u00B5.");
    QTest::newRow("empty") << QByteArray() << "";
  }

  void errorBoxText() {
    QFETCH(QByteArray, message);
    QFETCH(QString, shown);
    const auto box = ErrorBox(std::string_view(message.data(), message.size()), nullptr);
    QCOMPARE(box->text(), shown);
  }

  void errorBoxLooks() {
    const auto box = ErrorBox("Floating point overflow", nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("Corvanel coil"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QCOMPARE(box->textFormat(), Qt::PlainText);
  }

  // Whatever a run throws stays on this side of the event loop, and the box finds the rounding
  // mode already restored.
  void boundaryCatchesEverything_data() {
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QString>("shown");
    QTest::newRow("floating-point fault") << 0 << "Floating point division by zero.";
    QTest::newRow("other std::exception") << 1 << "File access denied.";
    QTest::newRow("not a std::exception") << 2 << "Unexpected error.";
  }

  void boundaryCatchesEverything() {
    QFETCH(int, thrown);
    QFETCH(QString, shown);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    std::fesetround(FE_UPWARD);
    const auto box = AnsweringErrorBox([&] {
      RunShowingErrors(
          [thrown] {
            using corvanel::FloatingPointError;
            if (thrown == 0) throw FloatingPointError(FloatingPointError::Kind::DivisionByZero);
            if (thrown == 1) throw std::runtime_error("File access denied");
            throw 42;
          },
          &window);
    });
    QVERIFY(box);
    QCOMPARE(box->text, shown);
    QCOMPARE(box->roundingMode, FE_TONEAREST);
    QCOMPARE(box->modality, Qt::ApplicationModal);
    QVERIFY(!QApplication::activeModalWidget());
  }

  void defaultRuns() {
    Workbench bench;
    QVERIFY(!ClickDesign(bench.form));
    QCOMPARE(ReportLines(bench.form), DefaultReport());
    QVERIFY(bench.HasFile("dccn123.val"));
    QVERIFY(bench.HasFile("dcc123.val"));

    QVERIFY(!ClickDesign(bench.form));
    QCOMPARE(ReportLines(bench.form), DefaultReport() + DefaultReport());
  }

  // A run's lines reach the memo as one change, so that it lays them out and scrolls once; the
  // window then shows the last of them.
  void runIsOneChange() {
    Workbench bench;
    TForm1& form = bench.form;
    ShowMainWindow(form);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Memo1->moveCursor(QTextCursor::Start);
    for (int run = 1; run <= 3; ++run) {
      QSignalSpy changes(form.Memo1->document(), &QTextDocument::contentsChange);
      QVERIFY(!ClickDesign(form));
      QCOMPARE(changes.count(), 1);
    }
    QCOMPARE(ReportLines(form), DefaultReport() + DefaultReport() + DefaultReport());
    QCoreApplication::processEvents();
    QVERIFY(form.Memo1->textCursor().atEnd());
    QVERIFY(form.Memo1->verticalScrollBar()->value() > 0);
    QVERIFY(form.Memo1->viewport()->rect().contains(form.Memo1->cursorRect()));
  }

  void rejectedSet() {
    Workbench bench;
    SetFields(bench.form, "1", "3", "5");
    QVERIFY(!ClickDesign(bench.form));
    QCOMPARE(ReportLines(bench.form),
             QStringList({"Mode: k=1 l=3 m=5", "The multipliers must have odd differences"}));
    QVERIFY(!bench.HasFile("dccn135.val"));
    QVERIFY(!bench.HasFile("dcc135.val"));
  }

  // A fault ends the run in the box; the lines before it stay, and the window goes on working.
  void faultEndsRun_data() {
    QTest::addColumn<QStringList>("multipliers");
    QTest::addColumn<QString>("Cc");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("normalizedFile");
    QTest::addColumn<QString>("message");
    QTest::newRow("l = 0") << QStringList{"1", "0", "1"} << "15e-12"
                           << QStringList{"Mode: k=1 l=0 m=1", "Normalized transformerless design:"}
                           << false << "Floating point division by zero.";
    QTest::newRow("Cc = 0") << QStringList{"1", "2", "3"} << "0" << DefaultReport().mid(0, 10)
                            << true << "Floating point division by zero.";
    QTest::newRow("no directory dccn1")
        << QStringList{"1/", "2", "3"} << "15e-12" << DefaultReport().mid(0, 8) << false
        << "Invalid filename.";
  }

  void faultEndsRun() {
    QFETCH(QStringList, multipliers);
    QFETCH(QString, Cc);
    QFETCH(QStringList, lines);
    QFETCH(bool, normalizedFile);
    QFETCH(QString, message);
    Workbench bench;
    TForm1& form = bench.form;
    ShowMainWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    SetFields(form, multipliers[0], multipliers[1], multipliers[2]);
    form.ECc->setText(Cc);

    const auto box = ClickDesign(form);
    QVERIFY(box);
    QCOMPARE(box->caption, QStringLiteral("Corvanel coil"));
    QCOMPARE(box->text, message);
    QCOMPARE(box->icon, QMessageBox::Critical);
    QCOMPARE(box->buttons, 1);
    QCOMPARE(box->standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->modality, Qt::ApplicationModal);
    QCOMPARE(ReportLines(form), lines);
    // The lines before the fault are a finished change: the insertion point after them, and the
    // user's own typing undoable again.
    QVERIFY(form.Memo1->textCursor().atEnd());
    QVERIFY(form.Memo1->document()->isUndoRedoEnabled());
    const QString base = multipliers.join(QString());
    QCOMPARE(bench.HasFile("dccn" + base + ".val"), normalizedFile);
    QVERIFY(!bench.HasFile("dcc" + base + ".val"));

    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(QTest::qWaitForWindowActive(&form));
    SetFields(form, "1", "2", "3");
    form.ECc->setText("15e-12");
    QVERIFY(!ClickDesign(form));
    QCOMPARE(ReportLines(form), lines + DefaultReport());
  }

  // Every field, the button and the report explain themselves; a field's tooltip names its unit
  // and gives an example that the field reads to its end.
  void tooltips_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("says");
    QTest::newRow("Editk") << "Editk"
                           << "Example: 1.";
    QTest::newRow("Editl") << "Editl"
                           << "Example: 2.";
    QTest::newRow("Editm") << "Editm"
                           << "Example: 3.";
    QTest::newRow("ECc") << "ECc"
                         << "in farads (the topload plus the coil's own)";
    QTest::newRow("ELc") << "ELc"
                         << "in henries. Example: 30e-3 for 30 mH.";
    QTest::newRow("ECb") << "ECb"
                         << "Example: 200e-12";
    QTest::newRow("ECa") << "ECa"
                         << "Example: 10e-9";
    QTest::newRow("Ea") << "Ea"
                        << "Example: 0.5.";
    QTest::newRow("Bdesign") << "Bdesign"
                             << "Space presses the button";
    QTest::newRow("Memo1") << "Memo1"
                           << "nothing in it is read back";
  }

  void tooltips() {
    QFETCH(QString, control);
    QFETCH(QString, says);
    TForm1 form;
    QVERIFY2(Control(form, control)->toolTip().contains(says),
             qPrintable(Control(form, control)->toolTip()));
  }

  // A text read only in part is marked and its tooltip says how it was read, as it is typed; the
  // run still reads it as before.
  void partlyReadTextIsMarked() {
    Workbench bench;
    TForm1& form = bench.form;
    QVERIFY(form.ECc->styleSheet().isEmpty());
    const QString plainTip = form.ECc->toolTip();

    form.ECc->clear();
    QTest::keyClicks(form.ECc, "15p");
    QVERIFY(!form.ECc->styleSheet().isEmpty());
    QVERIFY2(form.ECc->toolTip().contains(
                 "read as 15: reading stopped at &quot;p&quot;; write 15e-12 for 15 pF"),
             qPrintable(form.ECc->toolTip()));
    QVERIFY(form.ELc->styleSheet().isEmpty());

    QVERIFY(!ClickDesign(form));
    QVERIFY(ReportLines(form).contains("Cc=15000000000000.0000000000 pF"));

    QTest::keyClick(form.ECc, Qt::Key_Backspace);
    QTest::keyClicks(form.ECc, "e-12");
    QVERIFY(form.ECc->styleSheet().isEmpty());
    QCOMPARE(form.ECc->toolTip(), plainTip);
  }

  // A field with nothing to read is marked like a text read in part, so a cleared field is not
  // taken for a typed 0; its tooltip says so, and the run reads it exactly as a typed 0.
  void nothingToReadIsMarked_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("note");
    QTest::newRow("empty multiplier") << "Editk"
                                      << ""
                                      << "This text is empty: read as 0.";
    QTest::newRow("empty value") << "ECb"
                                 << ""
                                 << "This text is empty: read as 0.";
    QTest::newRow("only blanks") << "Ea"
                                 << "  "
                                 << "This text is only blanks: read as 0.";
  }

  void nothingToReadIsMarked() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, note);
    Workbench bench;
    TForm1& form = bench.form;
    auto* edit = qobject_cast<QLineEdit*>(Control(form, field));
    QVERIFY(edit);
    const QString plainTip = edit->toolTip();

    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(edit->styleSheet(), QStringLiteral("QLineEdit { border: 2px solid #e08a00; }"));
    QVERIFY2(edit->toolTip().contains(note), qPrintable(edit->toolTip()));
    const std::optional<SeenBox> emptyBox = ClickDesign(form);
    const QStringList emptyReport = ReportLines(form);
    QVERIFY(!emptyReport.isEmpty());

    edit->setText(QStringLiteral("0"));
    QVERIFY(edit->styleSheet().isEmpty());
    QCOMPARE(edit->toolTip(), plainTip);
    const std::optional<SeenBox> zeroBox = ClickDesign(form);
    QCOMPARE(ReportLines(form), emptyReport + emptyReport);
    QCOMPARE(zeroBox.has_value(), emptyBox.has_value());
    if (zeroBox) QCOMPARE(zeroBox->text, emptyBox->text);
  }

  void typedTextStays() {
    Workbench bench;
    TForm1& form = bench.form;
    form.Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form.Memo1, "my note");
    QVERIFY(!ClickDesign(form));
    QCOMPARE(form.Memo1->toPlainText(), kBanner + "my note\n" + DefaultReport().join(u'\n'));
  }

  // Lines shown with the user's keys between them: "line:TEXT" through MemoLines, "type:TEXT",
  // "enter" and "soft" (Shift+Enter) at the memo's end.
  void showLineAroundTyping_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("after");
    QTest::newRow("Shift+Enter after a line")
        << QStringList{"line:A", "soft", "line:B"} << "banner\nA\n\nB\n";
    QTest::newRow("typed, line, Shift+Enter, line")
        << QStringList{"type:note", "line:A", "soft", "line:B"} << "banner\nnote\nA\nB\n";
    QTest::newRow("typed, line, Enter, line")
        << QStringList{"type:note", "line:A", "enter", "line:B"} << "banner\nnote\nA\nB\n";
    QTest::newRow("typed after a line")
        << QStringList{"line:A", "type:x", "line:B", "line:C"} << "banner\nA\nx\nB\nC";
    QTest::newRow("Enter after a line")
        << QStringList{"line:A", "enter", "line:B"} << "banner\nA\n\nB\n";
  }

  void showLineAroundTyping() {
    QFETCH(QStringList, steps);
    QFETCH(QString, after);
    QPlainTextEdit memo;
    memo.setPlainText("banner\n");
    for (const QString& step : steps) {
      memo.moveCursor(QTextCursor::End);
      if (step.startsWith(u"line:")) {
        const QByteArray line = step.section(u':', 1).toLatin1();
        MemoLines(&memo).Append(std::string_view(line.data(), line.size()));
      } else if (step.startsWith(u"type:")) {
        QTest::keyClicks(&memo, step.section(u':', 1));
      } else {
        QTest::keyClick(&memo, Qt::Key_Return,
                        step == u"soft" ? Qt::ShiftModifier : Qt::NoModifier);
      }
    }
    QCOMPARE(memo.toPlainText(), after);
  }

  // However many lines come, each stands on a line of its own and the insertion point follows.
  void showLineManyLines_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("one") << 1;
    QTest::newRow("one report") << 21;
    QTest::newRow("one line more") << 22;
    QTest::newRow("two reports and a line") << 43;
  }

  void showLineManyLines() {
    QFETCH(int, count);
    QPlainTextEdit memo;
    memo.setPlainText("banner\n");
    QString expected = "banner\n";
    for (int i = 1; i <= count; ++i) {
      const QByteArray line = "L" + QByteArray::number(i) + "=      0.2500000000";
      MemoLines(&memo).Append(std::string_view(line.data(), line.size()));
      expected += QString::fromLatin1(line) + u'\n';
    }
    QCOMPARE(memo.toPlainText(), expected);
    QVERIFY(memo.textCursor().atEnd());
    QVERIFY(!memo.document()->isUndoAvailable());
  }

  // The memo's text, line for line that of a memo with a text block for each line: for one run
  // and several, runs that end early, and the user's typing between and inside them.
  void plainTextAsBlockByBlock_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("one run") << QStringList{"run"};
    QTest::newRow("three runs") << QStringList{"run", "run", "run"};
    QTest::newRow("typed between runs")
        << QStringList{"run", "type:my note", "run", "type:x", "run"};
    QTest::newRow("typed before the first run") << QStringList{"type:first", "run", "run"};
    QTest::newRow("typed, then Enter") << QStringList{"run", "type:note", "enter", "run"};
    QTest::newRow("Enter twice") << QStringList{"run", "enter", "enter", "run"};
    QTest::newRow("Shift+Enter") << QStringList{"run", "soft", "run", "type:note", "soft", "run"};
    QTest::newRow("typed into the last report line")
        << QStringList{"run", "typeback: (checked)", "run", "typeback:!", "rejected"};
    QTest::newRow("runs that end early")
        << QStringList{"fault", "rejected", "run", "fault", "type:after the box", "rejected"};
    QTest::newRow("memo emptied") << QStringList{"run", "clear", "run", "clear", "type:x", "run"};
    QTest::newRow("a note that wraps") << QStringList{"run", "type:" + kLongNote, "run"};
  }

  void plainTextAsBlockByBlock() {
    QFETCH(QStringList, steps);
    TwoMemos memos(steps);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(memos.memo.toPlainText(), memos.reference.toPlainText());
    QCOMPARE(memos.memo.document()->characterCount(), memos.reference.document()->characterCount());
  }

  // A selection copied to the clipboard is its lines joined by plain line breaks, the same text
  // that a memo with a text block for each line gives.
  void copiedSelection_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("fromLine");  // the selection runs from the start of this line of the
    QTest::addColumn<int>("toLine");    // memo's text to the end of that one; -1: select all
    // The banner is lines 0 to 14; a first run's report lines 15 to 35.
    QTest::newRow("inside one report") << QStringList{"run"} << 17 << 20;
    QTest::newRow("one whole report") << QStringList{"run"} << 15 << 35;
    QTest::newRow("banner into the report") << QStringList{"run"} << 10 << 16;
    QTest::newRow("across runs and a note")
        << QStringList{"run", "type:my note", "run"} << 30 << 40;
    QTest::newRow("across a run that ended early") << QStringList{"fault", "run"} << 20 << 30;
    QTest::newRow("everything") << QStringList{"run", "soft", "run", "type:note"} << -1 << -1;
  }

  void copiedSelection() {
    QFETCH(QStringList, steps);
    QFETCH(int, fromLine);
    QFETCH(int, toLine);
    TwoMemos memos(steps);
    if (QTest::currentTestFailed()) return;
    const QStringList lines = memos.memo.toPlainText().split(u'\n');
    QString expected = memos.memo.toPlainText();
    int from = 0;
    int to = 0;
    if (fromLine >= 0) {
      QVERIFY(toLine < lines.size());
      for (int i = 0; i < fromLine; ++i) from += static_cast<int>(lines[i].size()) + 1;
      to = from;
      for (int i = fromLine; i < toLine; ++i) to += static_cast<int>(lines[i].size()) + 1;
      to += static_cast<int>(lines[toLine].size());
      expected = lines.mid(fromLine, toLine - fromLine + 1).join(u'\n');
    }
    QStringList copied;
    for (QPlainTextEdit* memo : {&memos.memo, &memos.reference}) {
      QGuiApplication::clipboard()->clear();
      if (fromLine < 0) {
        memo->selectAll();
      } else {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
      }
      memo->copy();
      copied << QGuiApplication::clipboard()->text();
    }
    QCOMPARE(copied[0], copied[1]);
    QCOMPARE(copied[0], expected);
    QVERIFY(!copied[0].contains(QChar::LineSeparator));
    QVERIFY(!copied[0].contains(QChar::ParagraphSeparator));
  }

  // Down and Up go to the next and the previous line on screen, Home and End to that line's ends,
  // Ctrl+Left and Ctrl+Right word by word: from every position of the memo, each lands where it
  // lands in a memo with a text block for each line, wrapped lines included.
  void cursorMovesByTheSameLines_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Down") << int(Qt::Key_Down) << 0;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 0;
    QTest::newRow("Left") << int(Qt::Key_Left) << 0;
    QTest::newRow("Right") << int(Qt::Key_Right) << 0;
    QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << int(Qt::ControlModifier);
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0;
  }

  void cursorMovesByTheSameLines() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TwoMemos memos(
        {"run", "type:" + kLongNote, "run", "soft", "rejected", "fault", "typeback:x", "run"});
    if (QTest::currentTestFailed()) return;
    const int end = memos.memo.document()->characterCount() - 1;
    QCOMPARE(memos.reference.document()->characterCount() - 1, end);
    int moved = 0;
    for (int at = 0; at <= end; ++at) {
      int landed[2] = {-1, -1};
      int i = 0;
      for (QPlainTextEdit* memo : {&memos.memo, &memos.reference}) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(at);
        memo->setTextCursor(cursor);
        QTest::keyClick(memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        landed[i++] = memo->textCursor().position();
      }
      if (landed[0] != landed[1]) {
        QFAIL(qPrintable(QStringLiteral("from %1: to %2, block by block to %3")
                             .arg(at)
                             .arg(landed[0])
                             .arg(landed[1])));
      }
      if (landed[0] != at) ++moved;
    }
    QVERIFY2(moved > end / 2, qPrintable(QStringLiteral("%1 of %2 moved").arg(moved).arg(end)));
  }

  // Ctrl+Backspace and Ctrl+Delete take a word, or the line break they stand at, from every
  // position, as in a memo with a text block for each line.
  void wordDeletionAsBlockByBlock_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace);
    QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete);
  }

  void wordDeletionAsBlockByBlock() {
    QFETCH(int, key);
    TwoMemos memos({"run", "type:my note", "run", "soft", "rejected", "typeback:x", "run"});
    if (QTest::currentTestFailed()) return;
    const QString text = memos.memo.toPlainText();
    QCOMPARE(memos.reference.toPlainText(), text);
    const int end = memos.memo.document()->characterCount() - 1;
    int changed = 0;
    for (int at = 0; at <= end; ++at) {
      QString after[2];
      int i = 0;
      for (QPlainTextEdit* memo : {&memos.memo, &memos.reference}) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(at);
        memo->setTextCursor(cursor);
        QTest::keyClick(memo, Qt::Key(key), Qt::ControlModifier);
        after[i++] = memo->toPlainText();
        if (memo->toPlainText() != text) memo->undo();
      }
      if (after[0] != after[1]) {
        QFAIL(qPrintable(QStringLiteral("at %1: the memo lost %2 characters, block by block %3")
                             .arg(at)
                             .arg(text.size() - after[0].size())
                             .arg(text.size() - after[1].size())));
      }
      QCOMPARE(memos.memo.toPlainText(), text);
      if (after[0] != text) ++changed;
    }
    QVERIFY2(changed > end / 2,
             qPrintable(QStringLiteral("%1 of %2 took text").arg(changed).arg(end)));
  }

  // A triple click selects the line it is on, as in a memo with a text block for each line: a
  // banner line, a run's first, middle and last lines, a typed line and a line after a soft break.
  void tripleClickSelectsALine_data() {
    QTest::addColumn<int>("line");  // of the memo's text, from 0
    QTest::newRow("banner") << 3;
    QTest::newRow("first of a run") << 15;
    QTest::newRow("middle of a run") << 25;
    QTest::newRow("last of a run") << 35;
    QTest::newRow("typed") << 36;
    QTest::newRow("first after the typed line") << 37;
    QTest::newRow("after a soft break") << 59;
  }

  void tripleClickSelectsALine() {
    QFETCH(int, line);
    TwoMemos memos({"run", "type:my note", "run", "soft", "fault"});
    if (QTest::currentTestFailed()) return;
    const QStringList lines = memos.memo.toPlainText().split(u'\n');
    QVERIFY(line < lines.size() && !lines[line].isEmpty());
    int at = static_cast<int>(lines[line].size()) / 2;
    for (int i = 0; i < line; ++i) at += static_cast<int>(lines[i].size()) + 1;
    QStringList selected;
    for (QPlainTextEdit* memo : {&memos.memo, &memos.reference}) {
      QTextCursor cursor = memo->textCursor();
      cursor.setPosition(at);
      memo->setTextCursor(cursor);
      memo->ensureCursorVisible();
      QCoreApplication::processEvents();
      const QPoint point = memo->cursorRect().center();
      QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, point);
      QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, point);
      selected << memo->textCursor().selection().toPlainText();
    }
    QCOMPARE(selected[0], selected[1]);
    QCOMPARE(selected[0], lines[line] + u'\n');
  }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
