#ifndef ASHVEIL_BENCH_WINE_TRACE_H_
#define ASHVEIL_BENCH_WINE_TRACE_H_

// What a start costs the wineserver: the requests a program's process
// sends it from execve until its window has settled, counted from the
// server's trace. A start that grows slower under Wine almost always sends
// more requests of some kind (a window property read per paint, a
// registry key opened per control); the count by kind names it.
//
// The server traces once any client asks it to (WINEDEBUG=+server) and
// then for good, which slows every later request, so the traced runs come
// after every timed one. The trace has one line per request, "tid:
// name( fields )", and one per reply, "tid: name() = status { ... }".

#include <cstdint>
#include <map>
#include <string>

#include "bench/table.h"

namespace ashveil::bench {

struct ServerRequests {
  bool measured = false;
  std::string failure;  // Why not, if not.
  // Requests of the program's own process (the one started from Linux,
  // whose first thread's start the trace shows with no start-up
  // information of a Windows parent) and of its threads.
  long long own = 0;
  // Requests of every process in the same time: Wine's desktop and its
  // services answer a new window as well.
  long long all = 0;
  std::map<std::string, long long> own_by_kind;
  // The program's get_window_property requests by the property's name
  // (as the atom's add_atom or find_atom in the trace named it), or by
  // the atom's number where the trace did not name it.
  std::map<std::string, long long> own_properties_read;
};

// Counts the requests in the server's log `log_path` between the byte
// offsets `from` and `to`.
ServerRequests CountServerRequests(const std::string& log_path,
                                   std::uintmax_t from, std::uintmax_t to);

// The rows of one traced program; with `reference`, also the kinds whose
// counts differ most from the reference's, in that program's favour or
// not.
void AddRequestRows(Table& table, const std::string& what,
                    const ServerRequests& requests);
void AddRequestDifferenceRow(Table& table, const std::string& what,
                             const ServerRequests& program,
                             const ServerRequests& reference);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_WINE_TRACE_H_
