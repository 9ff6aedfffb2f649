/*
 * Builds a dialog under a wait cursor, then runs it modally. Any std::exception is logged and
 * returned as -1.
 */
#include "wShowModal.h"

#include <exception>

#include <QDialog>

#include "pErrorLog.h"
#include "pUserInterface.h"

int ExecOrLog(const std::function<QDialog*()>& build, const QString& failure, const QString& source) {
  try {
    QDialog* dialog = nullptr;
    {
      TWaitCursor wait;
      dialog = build();
    }
    return dialog->exec();
  } catch (const std::exception&) {
    LogError(failure, source);  // the arrow cursor comes back with the report
    return -1;
  }
}
