#include "app/field_help.h"

#include <QLineEdit>
#include <optional>
#include <string>

#include "numtext/windows1252.h"
#include "run/face_texts.h"

namespace {

using corvanel::Field;

// Rich text built from escaped paragraphs, so that no typed character is read as markup.
QString Paragraphs(std::initializer_list<QString> paragraphs) {
  QString html = QStringLiteral("<qt>");
  for (const QString& paragraph : paragraphs) html += "<p>" + paragraph.toHtmlEscaped() + "</p>";
  return html + "</qt>";
}

}  // namespace

QString FieldToolTip(Field field, const std::optional<std::string>& note) {
  const corvanel::FieldHelp& help = corvanel::HelpOf(field);
  const QString meaning =
      QString::fromUtf8(help.meaning.data(), static_cast<qsizetype>(help.meaning.size()));
  const QString reading =
      QString::fromUtf8(help.reading.data(), static_cast<qsizetype>(help.reading.size()));
  if (!note) return Paragraphs({meaning, reading});
  const QString read = QString::fromUtf8(corvanel::Utf8FromWindows1252(*note));
  return Paragraphs({"This text is " + read + ".", meaning, reading});
}

void MarkPartlyRead(QLineEdit* edit, bool partlyRead) {
  // Amber reads against both a light and a dark base; only a marked field gets a style sheet.
  edit->setStyleSheet(partlyRead ? QStringLiteral("QLineEdit { border: 2px solid #e08a00; }")
                                 : QString());
}

QString DesignButtonToolTip() {
  return Paragraphs({QStringLiteral("Designs the network from the values on the left: the report "
                                    "is appended on the right, and the value files dccn and dcc, "
                                    "named after k, l and m, are written into the working "
                                    "directory."),
                     QStringLiteral("Space presses the button when it has the focus; Enter in a "
                                    "field does nothing.")});
}

QString ReportToolTip() {
  return Paragraphs({QStringLiteral(
      "The report: each run appends the multipliers, the normalized network, the element values "
      "in engineering units, the couplings k12 and k23 and the energy transfer time, and names "
      "the value files it wrote. The report may be edited; nothing in it is read back.")});
}
