#include "eErrors.h"

EDatabaseError::EDatabaseError(const QString& message, TKind kind)
    : std::runtime_error(message.toStdString()), FKind(kind) {}

EDatabaseError::EDatabaseError(const QString& file, const QString& cause, TKind kind)
    : std::runtime_error((QStringLiteral("Table file %1: %2").arg(file, cause)).toStdString()), FKind(kind) {}
