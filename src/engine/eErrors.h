// The engine's one exception type.
#pragma once

#include <stdexcept>

#include <QString>

// Every engine failure. The message names the table file (or folder) and the cause,
// e.g. "Table file /farm/Crops.DB: value too long for field \"Crop\" (40 characters, at most 30)".
class EDatabaseError : public std::runtime_error {
public:
  // Kind lets callers tell a few causes apart without parsing the message.
  enum TKind {
    ekGeneral,
    ekNotFound,      // missing file, folder, field or index
    ekNotOurs,       // not a table file of this engine (random bytes, plain SQLite, truncated)
    ekLocked,        // locked by another connection or process
    ekReadOnly,      // read-only file or read-only object
    ekKeyViolation,  // a unique index already holds the key
    ekValidation,    // required / minimum / maximum / length checks
    ekState          // operation not allowed in the table's current state
  };

  EDatabaseError(const QString& message, TKind kind = ekGeneral);
  // Message "<subject>: <cause>" where subject names the file, e.g. "Table file /a/b.db".
  EDatabaseError(const QString& file, const QString& cause, TKind kind);

  TKind Kind() const { return FKind; }
  QString Message() const { return QString::fromUtf8(what()); }

private:
  TKind FKind;
};
