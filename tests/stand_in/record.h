#ifndef ASHVEIL_TESTS_STAND_IN_RECORD_H_
#define ASHVEIL_TESTS_STAND_IN_RECORD_H_

// The record that the stand-in tools (Linux and Windows) write about the
// start they were given, and that the tests and benchmarks read: one
// "name=value" line per field, UTF-8, with backslashes doubled and control
// bytes written as \xNN so that every argument stays one visible line. The
// last line is "complete=yes": a reader never takes a record that is not
// whole. Lists (argv) are written as "name.count" and "name[i]".
//
// The record reaches its file in one rename from a temporary file whose
// name is the writer's own (TemporaryRecordName), so two stand-ins that
// run at once can never hand a reader the other's half-written file.

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ashveil::stand_in {

inline std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f) {
      char buffer[5];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out;
}

inline std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(
          std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Builds a record's text.
class RecordWriter {
 public:
  void Add(std::string_view name, std::string_view value) {
    text_.append(name).append("=").append(Escape(value)).append("\n");
  }
  void AddList(std::string_view name, const std::vector<std::string>& values) {
    Add(std::string(name) + ".count", std::to_string(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
      Add(std::string(name) + "[" + std::to_string(i) + "]", values[i]);
    }
  }
  // The whole record, its last line included.
  std::string Text() const { return text_ + "complete=yes\n"; }

 private:
  std::string text_;
};

// A record as read back, escapes undone.
class Record {
 public:
  // Nothing unless `text` is a whole record.
  static std::optional<Record> Parse(std::string_view text) {
    Record record;
    bool complete = false;
    std::size_t begin = 0;
    while (begin < text.size()) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string_view::npos) return std::nullopt;  // Cut short.
      const std::string_view line = text.substr(begin, end - begin);
      begin = end + 1;
      const std::size_t equals = line.find('=');
      if (equals == std::string_view::npos) continue;
      const std::string name(line.substr(0, equals));
      if (name == "complete") {
        complete = line.substr(equals + 1) == "yes";
        continue;
      }
      record.fields_[name] = Unescape(line.substr(equals + 1));
    }
    if (!complete) return std::nullopt;
    return record;
  }

  // The field's value, or "" when the record has no such field.
  std::string Get(const std::string& name) const {
    const auto it = fields_.find(name);
    return it == fields_.end() ? std::string() : it->second;
  }
  bool Has(const std::string& name) const { return fields_.count(name) != 0; }

  // A list written with AddList; entries that are missing read "<missing>".
  std::vector<std::string> List(const std::string& name) const {
    std::vector<std::string> values;
    const std::string count = Get(name + ".count");
    if (count.empty()) return values;
    for (int i = 0; i < std::stoi(count); ++i) {
      const std::string entry = name + "[" + std::to_string(i) + "]";
      values.push_back(Has(entry) ? Get(entry) : "<missing>");
    }
    return values;
  }

  const std::map<std::string, std::string>& fields() const { return fields_; }

 private:
  std::map<std::string, std::string> fields_;
};

// The temporary file a writer with process id `pid` fills before renaming
// it to `path`.
inline std::string TemporaryRecordName(const std::string& path,
                                       unsigned long pid) {
  return path + "." + std::to_string(pid) + ".part";
}

}  // namespace ashveil::stand_in

#endif  // ASHVEIL_TESTS_STAND_IN_RECORD_H_
