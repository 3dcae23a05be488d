#pragma once

#include <QString>
#include <optional>
#include <string>

#include "run/stage_io.h"

class QLineEdit;
class QWidget;

// The tooltip of a field: what its value is, its unit, an example and how its text is read, and,
// when the current text is not read to its end, how it was read: the note ReadingNote gives.
QString FieldToolTip(corvanel::Field field, const std::optional<std::string>& note);

// Whether a field's text is not read to its end, shown as a warning frame around the field that
// stays legible in light and dark themes; an unmarked field keeps its usual look.
void MarkPartlyRead(QLineEdit* edit, bool partlyRead);

// The tooltips of the Design button and the report.
QString DesignButtonToolTip();
QString ReportToolTip();
