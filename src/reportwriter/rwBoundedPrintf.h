// printf() and format() for the report connection. SQLite's own builds a repeated
// character ("%.*c") one append at a time even past the length limit, so a huge width or
// precision would run for minutes before the value is refused. These refuse such a width
// or precision at once (SQLITE_TOOBIG) and hand every other call to the built-in printf
// of a private connection.
#pragma once

struct sqlite3;

// Replaces printf and format on Db; widths and precisions above MaxBytes are refused.
// False when the private connection cannot be opened.
bool InstallBoundedPrintf(sqlite3* db, int maxBytes);
