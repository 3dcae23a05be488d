#include "app/main_window.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <cfenv>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "app/field_help.h"
#include "numtext/windows1252.h"
#include "run/design_run.h"
#include "run/face_texts.h"
#include "run/reading_note.h"

namespace {

using corvanel::Field;

// Positions and sizes are those of a 96 dpi screen, relative to the client area. Nothing is laid
// out: resizing the window leaves every control where it is.
constexpr QPoint kWindowPosition{209, 151};
// The designed outer size is 550 x 413; the window manager adds its own 4-pixel border and
// 19-pixel caption around this client area.
constexpr QSize kClientSize{542, 386};
constexpr int kFontPixels = 13;

QFont ControlFont(const char* family) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(kFontPixels);
  return font;
}

QFont MultiplierLabelFont() {
  QFont font = ControlFont("Arial");
  font.setBold(true);
  font.setItalic(true);
  return font;
}

// The banner's drawing lines up only in a monospaced font, so a stand-in must be monospaced too.
QFont MemoFont() {
  QFont font = ControlFont("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

// A label sizes itself to its caption, the one every face gives the field; only its top-left
// corner is placed.
QLabel* NewLabel(TForm1& form, const char* name, QPoint topLeft, Field field, const QFont& font) {
  const std::string_view caption = corvanel::HelpOf(field).caption;
  auto* label = new QLabel(
      QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())), &form);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  label->move(topLeft);
  label->adjustSize();
  return label;
}

QLineEdit* NewEdit(TForm1& form, const char* name, QRect geometry, const char* startText) {
  auto* edit = new QLineEdit(QString::fromLatin1(startText), &form);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setFont(ControlFont("Arial"));
  edit->setGeometry(geometry);
  edit->setMaxLength(std::numeric_limits<int>::max());  // a field has no length limit
  return edit;
}

void DescribeWindow(TForm1& form) {
  form.setWindowTitle(QStringLiteral("Corvanel transformer designer"));
  form.move(kWindowPosition);
  form.resize(kClientSize);
  // Every control carries its own font; this one only answers for the window itself.
  form.setFont(ControlFont("System"));
}

// Creation order is stacking order, so the controls come into being in the order of the window's
// description, not in the order the class declares them.
void CreateLabels(TForm1& form) {
  const QFont multiplier = MultiplierLabelFont();
  const QFont plain = ControlFont("Arial");
  form.Labelk = NewLabel(form, "Labelk", {8, 8}, Field::k, multiplier);
  form.Labell = NewLabel(form, "Labell", {8, 40}, Field::l, multiplier);
  form.Labelm = NewLabel(form, "Labelm", {8, 72}, Field::m, multiplier);
  form.LCc = NewLabel(form, "LCc", {8, 112}, Field::Cc, plain);
  form.LLc = NewLabel(form, "LLc", {8, 144}, Field::Lc, plain);
  form.LLb = NewLabel(form, "LLb", {8, 176}, Field::Cb, plain);
  form.LCa = NewLabel(form, "LCa", {8, 208}, Field::Ca, plain);
  form.La = NewLabel(form, "La", {8, 240}, Field::a, plain);
}

void CreateMultiplierFields(TForm1& form) {
  form.Editk = NewEdit(form, "Editk", {24, 8, 41, 24}, "1");
  form.Editl = NewEdit(form, "Editl", {24, 40, 41, 24}, "2");
  form.Editm = NewEdit(form, "Editm", {24, 72, 41, 24}, "3");
}

// Editable by the user; wraps at its own width, so there is never a horizontal scroll bar.
void CreateMemo(TForm1& form) {
  auto* memo = new QPlainTextEdit(&form);
  memo->setObjectName(QStringLiteral("Memo1"));
  memo->setFont(MemoFont());
  memo->setGeometry(160, 8, 377, 369);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setTabChangesFocus(true);
  memo->setPlainText(
      QString::fromLatin1(corvanel::kReportBanner.data(), corvanel::kReportBanner.size()));
  form.Memo1 = memo;
}

// Neither default nor auto-default, and no accelerator: only a click or Space on the focused
// button starts a run, never Enter in a field.
void CreateDesignButton(TForm1& form) {
  auto* button = new QPushButton(QStringLiteral("Design"), &form);
  button->setObjectName(QStringLiteral("Bdesign"));
  button->setFont(ControlFont("Arial"));
  button->setGeometry(8, 344, 89, 33);
  button->setAutoDefault(false);
  button->setDefault(false);
  form.Bdesign = button;
}

void CreateComponentFields(TForm1& form) {
  form.ECc = NewEdit(form, "ECc", {32, 112, 121, 24}, "15e-12");
  form.ELc = NewEdit(form, "ELc", {32, 144, 121, 24}, "30e-3");
  form.ECb = NewEdit(form, "ECb", {32, 176, 121, 24}, "200e-12");
  form.ECa = NewEdit(form, "ECa", {32, 208, 121, 24}, "10e-9");
  form.Ea = NewEdit(form, "Ea", {96, 240, 57, 24}, "0.5");
}

// Stated rather than left to creation order, which happens to match: the memo and the button come
// between the multipliers and the components.
void SetTabOrder(TForm1& form) {
  QWidget* const chain[] = {form.Editk, form.Editl, form.Editm, form.Memo1, form.Bdesign,
                            form.ECc,   form.ELc,   form.ECb,   form.ECa,   form.Ea};
  for (std::size_t i = 1; i < std::size(chain); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void ConnectDesignButton(TForm1& form) {
  QObject::connect(form.Bdesign, &QPushButton::clicked, &form, [&form] {
    RunShowingErrors([&form] { form.BdesignClick(form.Bdesign); }, &form);
  });
}

QLineEdit* EditOf(const TForm1& form, Field field) {
  switch (field) {
    case Field::k:
      return form.Editk;
    case Field::l:
      return form.Editl;
    case Field::m:
      return form.Editm;
    case Field::a:
      return form.Ea;
    case Field::Cc:
      return form.ECc;
    case Field::Lc:
      return form.ELc;
    case Field::Cb:
      return form.ECb;
    case Field::Ca:
      return form.ECa;
  }
  Q_UNREACHABLE();
  return nullptr;
}

std::string FieldText(const TForm1& form, Field field) {
  const QByteArray utf8 = EditOf(form, field)->text().toUtf8();
  return corvanel::Windows1252FromUtf8(std::string_view(utf8.constData(), utf8.size()));
}

constexpr Field kFields[] = {Field::k,  Field::l,  Field::m,  Field::a,
                             Field::Cc, Field::Lc, Field::Cb, Field::Ca};

void ShowHowTheTextIsRead(const TForm1& form, Field field) {
  const std::optional<std::string> note = corvanel::ReadingNote(field, FieldText(form, field));
  QLineEdit* const edit = EditOf(form, field);
  edit->setToolTip(FieldToolTip(field, note));
  MarkPartlyRead(edit, note.has_value());
}

// Each field's tooltip and mark follow its text as it is typed, read by the scans the run uses.
void FollowFieldReading(TForm1& form) {
  for (const Field field : kFields) {
    ShowHowTheTextIsRead(form, field);
    QObject::connect(EditOf(form, field), &QLineEdit::textChanged, &form, [&form, field] {
      RunShowingErrors([&form, field] { ShowHowTheTextIsRead(form, field); }, &form);
    });
  }
  form.Bdesign->setToolTip(DesignButtonToolTip());
  form.Memo1->setToolTip(ReportToolTip());
}

// A soft line break (Shift+Enter) ends a line as well as a paragraph break does. Reading one
// character keeps this cheap however long the report grows; an empty memo counts as ending a line.
bool EndsWithLineBreak(const QTextDocument& document) {
  const int last = document.characterCount() - 2;  // the final paragraph separator is implicit
  if (last < 0) return true;
  const QChar character = document.characterAt(last);
  return character == QChar::ParagraphSeparator || character == QChar::LineSeparator;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  DescribeWindow(*this);
  CreateLabels(*this);
  CreateMultiplierFields(*this);
  CreateMemo(*this);
  CreateDesignButton(*this);
  CreateComponentFields(*this);
  SetTabOrder(*this);
  ConnectDesignButton(*this);
  FollowFieldReading(*this);
}

void TForm1::BdesignClick(QObject* /*Sender*/) {
  MemoLines report(Memo1);
  corvanel::DesignRun([this](Field field) { return FieldText(*this, field); },
                      [&report](std::string_view line) { report.Append(line); });
}

void MemoLines::Append(std::string_view line) {
  QTextDocument& document = *memo_->document();
  if (cursor_.isNull()) {
    // A report line is not the user's edit: it is kept out of the undo history, which would
    // otherwise grow with every run for as long as the window is open.
    document.setUndoRedoEnabled(false);
    cursor_ = QTextCursor(&document);
    cursor_.movePosition(QTextCursor::End);
    cursor_.beginEditBlock();
  }
  const QString text = QString::fromUtf8(corvanel::Utf8FromWindows1252(line));
  cursor_.insertText(EndsWithLineBreak(document) ? text + u'\n' : u'\n' + text);
}

MemoLines::~MemoLines() {
  if (cursor_.isNull()) return;
  cursor_.endEditBlock();
  memo_->document()->setUndoRedoEnabled(true);
  memo_->setTextCursor(cursor_);  // which also scrolls the memo to it
}

std::unique_ptr<QMessageBox> ErrorBox(std::string_view message, QWidget* parent) {
  const std::string shown = corvanel::ShownMessage(message);
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::Critical, QCoreApplication::applicationName(),
      QString::fromUtf8(corvanel::Utf8FromWindows1252(shown)), QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);  // a message is never markup, whatever characters it holds
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

void RunShowingErrors(const std::function<void()>& run, QWidget* parent) {
  std::string message;
  try {
    run();
    return;
  } catch (...) {
    message = corvanel::MessageOfCurrentError();
  }
  // The exception is gone before the box's own event loop starts.
  ApplyFloatingPointStartupSetting();
  const QPointer<QWidget> wasActive = QApplication::activeWindow();
  ErrorBox(message, parent)->exec();
  // Not every window manager (nor the offscreen platform) hands activation back by itself.
  if (wasActive) wasActive->activateWindow();
}

void ApplyFloatingPointStartupSetting() { std::fesetenv(FE_DFL_ENV); }

void SetApplicationTitle() {
  QCoreApplication::setApplicationName(QStringLiteral("Corvanel coil"));
}

void ShowMainWindow(TForm1& form) {
  form.show();
  form.Editk->setFocus();
}
