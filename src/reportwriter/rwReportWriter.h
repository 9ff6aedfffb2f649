// What the report manager asks of a report writer.
#pragma once

#include <QString>

class IReportWriter {
public:
  virtual ~IReportWriter() = default;
  // The folders whose tables reports read: the current field database and the common one.
  virtual void SetDatabase(const QString& fieldFolder, const QString& commonFolder) = 0;
  // Opens the writer's window; true when it was opened now, false when it was already open.
  virtual bool Activate() = 0;
  virtual bool IsOpen() const = 0;
  // Starts a new, empty report without asking to save the current one.
  virtual bool NewReport() = 0;
  // When the current report has unsaved changes, asks "Save the changes to the report?":
  // Yes saves, No drops them. False when the user cancels or the save did not happen, so
  // the report must be kept.
  virtual bool QuerySaveChanges() = 0;
  // Saves the current report to File / opens the report of File. Both report their failures.
  virtual bool SaveToFile(const QString& file) = 0;
  virtual bool OpenFile(const QString& file) = 0;
  // Shows the preview page.
  virtual void ShowPreview() = 0;
  // Prints the current report through the print dialog; false when it was not printed.
  virtual bool Print() = 0;
  // Closes the window without asking and without saving.
  virtual void CloseWithoutSaving() = 0;
};
