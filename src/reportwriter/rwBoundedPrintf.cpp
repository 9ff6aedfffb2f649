/*
 * Replaces SQL printf and format on a report connection with a function that checks each width and
 * precision in the format string before any work is done. A call passes only when every width and
 * precision is at most the byte limit. It is then forwarded to the built-in printf of a private
 * in-memory connection, and the result or error code is copied back. One shared object holds that
 * connection, its byte limit, and one prepared statement per argument count. The object is deleted
 * when the printf registration on the report connection goes away.
 */
#include "rwBoundedPrintf.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include <QByteArray>

#include <sqlite3.h>

namespace {

class TBoundedPrintf {
public:
  TBoundedPrintf(sqlite3* builtIn, int maxBytes) : FBuiltIn(builtIn), FMaxBytes(maxBytes) {}
  ~TBoundedPrintf() {
    for (auto& [count, statement] : FStatements) sqlite3_finalize(statement);
    sqlite3_close(FBuiltIn);
  }
  TBoundedPrintf(const TBoundedPrintf&) = delete;
  TBoundedPrintf& operator=(const TBoundedPrintf&) = delete;

  void Call(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // With no arguments there is no format to check, so the call goes straight to the private
    // connection.
    if (argc > 0 && !WithinLimit(argc, argv)) {
      sqlite3_result_error_toobig(context);
      return;
    }
    sqlite3_stmt* statement = Statement(argc);
    if (!statement) {
      sqlite3_result_error_nomem(context);
      return;
    }
    // Argument i of the call becomes parameter ?i+1, so the format lands in ?1.
    for (int i = 0; i < argc; ++i) sqlite3_bind_value(statement, i + 1, argv[i]);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
      sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else
      sqlite3_result_error_code(context, rc);
    // The result was already copied into the context, so resetting and unbinding here lets the
    // same cached statement serve the next call with the same argument count.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }

private:
  // "SELECT printf(?1, ?2, ...)" for Count arguments, prepared once.
  sqlite3_stmt* Statement(int count) {
    // map::operator[] inserts a null entry for a new count. If preparing fails, the entry stays
    // null and the next call tries again.
    sqlite3_stmt*& statement = FStatements[count];
    if (!statement) {
      QByteArray sql = "SELECT printf(";
      for (int i = 1; i <= count; ++i) sql += (i > 1 ? ",?" : "?") + QByteArray::number(i);
      sql += ')';
      sqlite3_prepare_v2(FBuiltIn, sql.constData(), int(sql.size()), &statement, nullptr);
    }
    return statement;
  }

  // Every width and precision of the format (digits, or "*" taking the next argument) is
  // at most FMaxBytes.
  bool WithinLimit(int argc, sqlite3_value** argv) const {
    const char* format = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // A NULL format is not checked and goes to the built-in printf as it is.
    if (!format) return true;
    const size_t n = std::strlen(format);
    int next = 1;
    size_t i = 0;
    auto number = [&]() -> long long {
      if (i < n && format[i] == '*') {
        ++i;
        const sqlite3_int64 v = next < argc ? sqlite3_value_int64(argv[next++]) : 0;
        // A negative "*" argument is taken as its magnitude, so -5 counts as 5. INT64_MIN has no
        // positive counterpart and is mapped to INT64_MAX.
        return v == INT64_MIN ? INT64_MAX : std::llabs(v);
      }
      long long v = 0;
      // The value is capped at 2^40 so long digit runs cannot overflow. For example,
      // "%99999999999999999999d" yields 2^40, which is still above any int limit.
      for (; i < n && format[i] >= '0' && format[i] <= '9'; ++i) v = std::min(v * 10 + (format[i] - '0'), 1LL << 40);
      return v;
    };
    while (i < n) {
      if (format[i++] != '%') continue;
      while (i < n && std::strchr("-+ #0!,", format[i])) ++i;
      if (number() > FMaxBytes) return false;
      if (i < n && format[i] == '.') {
        ++i;
        if (number() > FMaxBytes) return false;
      }
      while (i < n && format[i] == 'l') ++i;
      // The conversion character uses one argument unless it is "%%". A "*" already advanced next
      // inside number().
      if (i < n && format[i++] != '%') ++next;
    }
    return true;
  }

  sqlite3* FBuiltIn;
  int FMaxBytes;
  std::map<int, sqlite3_stmt*> FStatements;
};

void Call(sqlite3_context* context, int argc, sqlite3_value** argv) {
  static_cast<TBoundedPrintf*>(sqlite3_user_data(context))->Call(context, argc, argv);
}

}  // namespace

bool InstallBoundedPrintf(sqlite3* db, int maxBytes) {
  sqlite3* builtIn = nullptr;
  if (sqlite3_open_v2(":memory:", &builtIn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(builtIn);
    return false;
  }
  // Results from the built-in printf are held to the same byte limit as the widths.
  sqlite3_limit(builtIn, SQLITE_LIMIT_LENGTH, maxBytes);
  auto* bounded = new TBoundedPrintf(builtIn, maxBytes);
  // The connection owns it through printf; format shares it and closes with the same connection.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  if (sqlite3_create_function_v2(db, "printf", -1, flags, bounded, &Call, nullptr, nullptr,
                                 [](void* p) { delete static_cast<TBoundedPrintf*>(p); }) != SQLITE_OK)
    return false;  // the destructor has run
  return sqlite3_create_function_v2(db, "format", -1, flags, bounded, &Call, nullptr, nullptr, nullptr) == SQLITE_OK;
}
