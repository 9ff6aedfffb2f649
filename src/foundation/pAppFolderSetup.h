// Making a user's application folder from what is shipped with the program.
#pragma once

#include <QString>

// Makes the application folder when it lies apart from the shipped folder, and gives it what a
// first start needs from there: Common (the common database), Local and Reports. Each is copied
// whole under a scratch name and then renamed, so a start cut short copies it again; one that is
// there already is left as it is. Nothing is done when the application folder is the shipped
// one. False after reporting why.
bool PrepareAppFolder();

// Copies each plain file of From that To lacks into To (made when missing); a file in To is never
// replaced. True when From is missing; false when a copy fails.
bool CopyMissingFiles(const QString& from, const QString& to);
