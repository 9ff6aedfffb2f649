// Showing a dialog modally, the one way every screen does it.
#pragma once

#include <functional>

#include <QString>

class QDialog;

// Build makes (or prepares) the dialog under the wait cursor; the dialog is then shown
// modally and its result returned. Anything thrown on the way is logged as Failure under
// Source with the arrow cursor back: -1 then. The dialog stays the caller's.
int ExecOrLog(const std::function<QDialog*()>& build, const QString& failure, const QString& source);
