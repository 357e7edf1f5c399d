/*
 * Reads a stretch of wineserver's trace and counts the requests one program made in it, then
 * writes the counts as table rows. CountServerRequests finds the program's first thread, follows
 * the threads it creates, and counts the requests of those threads by kind, with the window
 * properties they read. ParseRequest and Field take single lines apart for it. AddRequestRows
 * shows one program's counts and AddRequestDifferenceRow sets two programs side by side; both look
 * at `measured` first.
 */
#include "bench/wine_trace.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

namespace ashveil::bench {

namespace {

// The kinds of request that a window's start-up is made of, in groups: a
// regression shows up in one of them first.
struct Group {
  const char* name;
  // Compared with request names exactly as the trace spells them. No kind stands in two groups;
  // one that did would be added to both sums.
  std::vector<const char*> kinds;
};
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {"window properties",
       {"get_window_property", "set_window_property", "remove_window_property",
        "get_window_properties"}},
      {"painting",
       {"get_update_region", "redraw_window", "get_visible_region",
        "get_surface_region", "update_window_zorder", "set_window_pos"}},
      {"messages",
       {"send_message", "post_quit_message", "get_message", "reply_message",
        "get_message_reply", "accept_hardware_message", "send_hardware_message",
        "get_queue_status", "set_queue_mask"}},
      {"registry",
       {"open_key", "create_key", "get_key_value", "set_key_value", "enum_key",
        "enum_key_value", "close_key", "notify_key"}},
      {"files and mappings",
       {"create_file", "open_file_object", "create_mapping", "open_mapping",
        "get_mapping_info", "map_view", "get_handle_fd"}},
  };
  return groups;
}

// The thread id in front of a trace line and the name of its request, if
// the line is a request (not a reply, nor one of the server's own notes).
bool ParseRequest(const std::string& line, std::string& tid, std::string& name,
                  bool& reply) {
  // The thread id is 1 to 8 hex digits before the first ": ", which rules out lines that begin in
  // another way.
  const size_t colon = line.find(": ");
  if (colon == 0 || colon == std::string::npos || colon > 8) return false;
  for (size_t i = 0; i < colon; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
  }
  size_t at = colon + 2;
  size_t end = at;
  while (end < line.size() &&
         (std::islower(static_cast<unsigned char>(line[end])) ||
          line[end] == '_')) {
    ++end;
  }
  // A request's name is lower-case letters and underscores with a bracket straight after it.
  if (end == at || end >= line.size() || line[end] != '(') return false;
  tid = line.substr(0, colon);
  name = line.substr(at, end - at);
  // "0024: open_key() = 0 { hkey=0034 }" is a reply, while "0024: open_key( parent=0000, ..." is
  // the request itself.
  reply = line.compare(end, 4, "() =") == 0;
  return true;
}

// "key=value" out of a reply's fields.
std::string Field(const std::string& line, const std::string& key) {
  // The first match counts, and the value ends at a comma, brace or space: key "tid" in "{
  // tid=0028, handle=0044 }" gives "0028". A key that is not there gives an empty string.
  const size_t at = line.find(key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 1;
  const size_t end = line.find_first_of(",} ", start);
  return line.substr(start, end == std::string::npos ? end : end - start);
}

// The `most` largest counts, largest first.
std::vector<std::pair<std::string, long long>> Sorted(
    const std::map<std::string, long long>& counts, size_t most) {
  std::vector<std::pair<std::string, long long>> sorted(counts.begin(),
                                                        counts.end());
  // The map hands over its entries in order of name and the sort is stable, so equal counts stay
  // alphabetical and the table reads the same from run to run.
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const auto& a, const auto& b) { return a.second > b.second; });
  if (sorted.size() > most) sorted.resize(most);
  return sorted;
}

std::string Counted(const std::string& name, long long count) {
  return name + " " + std::to_string(count);
}

}  // namespace

ServerRequests CountServerRequests(const std::string& log_path,
                                   std::uintmax_t from, std::uintmax_t to) {
  ServerRequests requests;
  std::ifstream log(log_path);
  if (!log) {
    requests.failure = "cannot read the server's log";
    return requests;
  }
  log.seekg(static_cast<std::streamoff>(from));
  std::set<std::string> own_threads;
  // A thread of the program that asked for a new thread of its own
  // process; the reply names the new thread.
  std::set<std::string> creating;
  // Atoms' names: a thread's add_atom or find_atom names one, and the
  // reply that follows gives its number.
  std::map<std::string, std::string> naming;
  // Learned from the threads of every process, as the program may read a property by an atom that
  // another process added.
  std::map<std::string, std::string> atom_names;
  std::map<std::string, long long> atoms_read;
  std::string line, tid, name;
  bool reply = false;
  // `to` is tested where a line starts, so a line begun before it is read to its end. At the end
  // of the file tellg gives -1, which becomes the largest unsigned value and ends the loop.
  while (static_cast<std::uintmax_t>(log.tellg()) < to &&
         std::getline(log, line)) {
    if (!ParseRequest(line, tid, name, reply)) continue;
    if (name == "add_atom" || name == "find_atom") {
      if (!reply) {
        const size_t open = line.find("name=L\"");
        const size_t close = line.rfind('"');
        if (open != std::string::npos && close > open + 7) {
          // Kept per thread because lines of several threads interleave in the log, and a reply
          // belongs to the last such request of its own thread. The 7 skips name=L" in front of
          // the text.
          naming[tid] = line.substr(open + 7, close - open - 7);
        }
      } else if (const auto it = naming.find(tid); it != naming.end()) {
        const std::string atom = Field(line, "atom");
        if (!atom.empty()) atom_names[atom] = it->second;
        naming.erase(it);
      }
    }
    if (reply) {
      // The first process in the stretch to start with info_size=0 is taken to be the program.
      // From then on own_threads is not empty, so later processes cannot replace it.
      if (name == "init_first_thread" && own_threads.empty() &&
          Field(line, "info_size") == "0") {
        own_threads.insert(Field(line, "tid"));
      } else if (name == "new_thread" && creating.erase(tid) > 0) {
        own_threads.insert(Field(line, "tid"));
      }
      // Replies are used for the ids and atoms they carry but are not counted, or each request
      // would count twice.
      continue;
    }
    ++requests.all;
    // Requests before the program's first thread is known count in `all` alone.
    if (own_threads.count(tid) == 0) continue;
    ++requests.own;
    ++requests.own_by_kind[name];
    if (name == "get_window_property") {
      // A property asked for by its name comes with atom 0.
      const std::string atom = Field(line, "atom");
      const size_t named = line.find("name=L\"");
      // A read with atom=0000 carries the name itself and is counted under it at once. Other reads
      // are counted by number and given names after the loop.
      if (atom == "0000" && named != std::string::npos) {
        ++requests.own_properties_read[line.substr(
            named + 7, line.find('"', named + 7) - named - 7)];
      } else {
        ++atoms_read[atom];
      }
    }
    // ffffffff is the handle by which a process means itself. A thread created in another process
    // is left out, as its requests are not the program's own.
    if (name == "new_thread" &&
        line.find("process=ffffffff") != std::string::npos) {
      creating.insert(tid);
    }
  }
  if (own_threads.empty()) {
    requests.failure = "the program's process is not in the server's trace";
    return requests;
  }
  // An atom whose naming does not appear in this stretch is shown by number, as "atom c01a".
  // Adding to the entry, not assigning, joins these reads with those made by name.
  for (const auto& [atom, count] : atoms_read) {
    const auto named = atom_names.find(atom);
    requests.own_properties_read[named != atom_names.end() ? named->second
                                                           : "atom " + atom] +=
        count;
  }
  requests.measured = true;
  return requests;
}

void AddRequestRows(Table& table, const std::string& what,
                    const ServerRequests& requests) {
  if (!requests.measured) {
    AddMissingRow(table, what, "not counted: " + requests.failure);
    return;
  }
  Row row;
  row.what = what;
  row.median = std::to_string(requests.own);
  row.verdict = "its process; " + std::to_string(requests.all) +
                " from every process meanwhile";
  table.Add(std::move(row));

  std::string groups;
  // A group with no requests is still printed with 0, so rows of different programs line up. Kinds
  // outside the groups can show up only among the six most frequent.
  for (const Group& group : Groups()) {
    long long sum = 0;
    for (const char* kind : group.kinds) {
      const auto it = requests.own_by_kind.find(kind);
      if (it != requests.own_by_kind.end()) sum += it->second;
    }
    groups += (groups.empty() ? "" : ", ") + Counted(group.name, sum);
  }
  std::string top;
  for (const auto& [kind, count] : Sorted(requests.own_by_kind, 6)) {
    top += (top.empty() ? "" : ", ") + Counted(kind, count);
  }
  Row detail;
  detail.what = "  by kind";
  detail.verdict = groups + "; most: " + top;
  table.Add(std::move(detail));

  std::string properties;
  for (const auto& [property, count] :
       Sorted(requests.own_properties_read, 4)) {
    properties += (properties.empty() ? "" : ", ") + Counted(property, count);
  }
  Row read;
  read.what = "  window properties read";
  read.verdict = properties.empty() ? "none" : properties;
  table.Add(std::move(read));
}

void AddRequestDifferenceRow(Table& table, const std::string& what,
                             const ServerRequests& program,
                             const ServerRequests& reference) {
  if (!program.measured || !reference.measured) return;
  std::map<std::string, long long> difference;
  // Added for one program and subtracted for the other, so a kind that just one of them uses is
  // kept: 40 open_key against 55 gives -15, and 3 against none gives +3.
  for (const auto& [kind, count] : program.own_by_kind)
    difference[kind] += count;
  for (const auto& [kind, count] : reference.own_by_kind)
    difference[kind] -= count;
  std::vector<std::pair<std::string, long long>> kinds;
  for (const auto& entry : difference) {
    if (entry.second != 0) kinds.push_back(entry);
  }
  // By size whatever the sign, so that a large saving ranks beside a large increase.
  std::stable_sort(kinds.begin(), kinds.end(),
                   [](const auto& a, const auto& b) {
                     return std::llabs(a.second) > std::llabs(b.second);
                   });
  Row row;
  row.what = what;
  // Taken from the full counts, so it need not equal the sum of the kinds printed, which stop at
  // eight.
  const long long total = program.own - reference.own;
  row.median = (total > 0 ? "+" : "") + std::to_string(total);
  std::string text;
  for (size_t i = 0; i < kinds.size() && i < 8; ++i) {
    text += (text.empty() ? "" : ", ") + kinds[i].first + " " +
            (kinds[i].second > 0 ? "+" : "") + std::to_string(kinds[i].second);
  }
  row.verdict = text.empty() ? "the same requests" : text;
  table.Add(std::move(row));
}

}  // namespace ashveil::bench
