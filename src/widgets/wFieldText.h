// Field values as the user reads and types them: short dates with a century window,
// numbers, flags. Shared by every control and the record grid.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "eFieldDefs.h"
#include "pShortDate.h"

// The text a control or grid cell shows for a field's native value (TField::Value).
QString DisplayText(TFieldType type, const QVariant& value);

// Converts text typed for a field of Type into its native value; "" gives a null value.
// False with a message for the user (e.g. "'13/45/20' is not a valid date.").
bool TypedValue(TFieldType type, const QString& text, QVariant& value, QString& error);
