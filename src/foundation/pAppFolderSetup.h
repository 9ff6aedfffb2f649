// Making a user's application folder from what is shipped with the program.
#pragma once

// Makes the application folder when it lies apart from the shipped folder and gives it what the
// program needs from there. Common (the common database) and Local are copied on the first start,
// each whole under a scratch name and then renamed, so a start cut short copies it again; later
// starts leave them to the upgrade. Each shipped ready report that the Reports folder lacks is
// copied at every start, so a newer program's reports reach the user; the user's files are never
// replaced. Nothing is done when the application folder is the shipped one. False after
// reporting why.
bool PrepareAppFolder();
