// Exceptions shared by every layer.
#pragma once

#include <exception>

// Abandons the operation in hand without any message. Event handlers throw it to
// refuse an operation after they have told the user why (or when nothing needs saying).
class EAbort : public std::exception {
public:
  const char* what() const noexcept override { return "Operation aborted"; }
};
