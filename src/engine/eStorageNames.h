// The names inside a table file (docs/storage.md), for code that reads table files with
// SQLite itself, as the report writer does: the table of rows, the field metadata and the
// text of a stored date; and the one quoting of an SQL identifier.
#pragma once

#include <QString>

namespace TableStorage {
// The table that holds the rows.
inline constexpr const char* kDataTable = "data";
// The field metadata: a row a field with its "name" and "type" (FieldTypeName), in "position" order.
inline constexpr const char* kFieldsTable = "acr_fields";
// The text of a stored Date; a stored Timestamp starts with it.
inline constexpr const char* kDateText = "yyyy-MM-dd";
}  // namespace TableStorage

// "name" with '"' doubled: the only way an identifier enters SQL text.
QString QuoteIdent(const QString& name);
