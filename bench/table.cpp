/*
 * Reduces series of measurements to medians and lays the results out as aligned text columns. Rows
 * and targets are gathered in two separate lists, and nothing is printed before Print, because the
 * column widths depend on every row. A missing figure travels as an empty optional until it is
 * turned into "-" or "not measured".
 */
#include "bench/table.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace ashveil::bench {

namespace {

// Dropping the empty rounds shifts the later ones, so the result no longer lines up with another
// series by round.
std::vector<double> Present(const Series& series) {
  std::vector<double> values;
  for (const auto& value : series) {
    if (value) values.push_back(*value);
  }
  return values;
}

}  // namespace

// Works on its own copy, since it sorts. An even count averages the two middle values: {4, 1, 3,
// 2} gives (2 + 3) / 2 = 2.5.
std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

std::optional<double> MedianOf(const Series& series) {
  return Median(Present(series));
}

// Pairs by index on the unfiltered series, up to the shorter one's end. A round counts only if
// both sides hold a value and b is above zero: {2, none, 6} against {1, 4, 2} gives the ratios 2
// and 3, so 2.5.
std::optional<double> MedianOfRatios(const Series& a, const Series& b) {
  std::vector<double> ratios;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] && b[i] && *b[i] > 0) ratios.push_back(*a[i] / *b[i]);
  }
  return Median(ratios);
}

// The format must take exactly one double; snprintf cuts the text at 63 characters.
std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string Verdict(std::optional<double> value, double limit) {
  if (!value) return "not measured";
  return *value <= limit ? "met" : "NOT MET";
}

void Table::Heading(std::string text) {
  Row row;
  row.what = std::move(text);
  row.heading = true;
  rows_.push_back(std::move(row));
}

// The indent sets rows apart from headings, and Print gives the targets the same one.
void Table::Add(Row row) {
  row.what = "  " + row.what;
  rows_.push_back(std::move(row));
}

void Table::AddSeries(const std::string& what, const Series& series,
                      const char* unit, const char* format) {
  const std::vector<double> values = Present(series);
  Row row;
  row.what = what;
  if (values.empty()) {
    row.median = "-";
    row.verdict = "not measured";
  } else {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    row.median = Format(format, *Median(values)) + " " + unit;
    row.range = Format(format, *low) + " .. " + Format(format, *high);
  }
  // With 2 of 10 runs empty the result reads "2 of 10 runs failed"; with all 10 empty, "not
  // measured; 10 of 10 runs failed".
  const size_t failed = series.size() - values.size();
  if (failed > 0) {
    row.verdict += (row.verdict.empty() ? "" : "; ") + std::to_string(failed) +
                   " of " + std::to_string(series.size()) + " runs failed";
  }
  Add(std::move(row));
}

// An empty unit selects two decimals for the limit, so 1.1 prints as "<= 1.10"; with a unit, 200
// prints as "<= 200 ms". The verdict uses the unrounded value: 1.054 shown as "1.05" is still "NOT
// MET" against 1.05.
void Table::AddTarget(const std::string& what, std::optional<double> value,
                      double limit, const char* format, const char* unit) {
  const std::string space = *unit == '\0' ? "" : " ";
  AddTarget(Target{
      what, value ? Format(format, *value) + space + unit : "-",
      "<= " + Format(*unit == '\0' ? "%.2f" : "%g", limit) + space + unit,
      Verdict(value, limit)});
}

void Table::AddTarget(Target target) { targets_.push_back(std::move(target)); }

void Table::Print() const {
  const Row header = {"measure", "median", "min .. max", "ratio",
                      "target",  "result", false};
  // The result column comes last and needs no padding, so only five widths are kept. Headings are
  // skipped, or a long one would stretch the first column.
  size_t widths[5] = {};
  auto widen = [&](const Row& row) {
    if (row.heading) return;
    const std::string* cells[5] = {&row.what, &row.median, &row.range,
                                   &row.ratio, &row.target};
    for (int i = 0; i < 5; ++i)
      widths[i] = std::max(widths[i], cells[i]->size());
  };
  // The targets come last, each figure in the ratio column.
  std::vector<Row> target_rows;
  for (const Target& target : targets_) {
    Row row;
    row.what = "  " + target.what;
    row.ratio = target.figure;
    row.target = target.limit;
    row.verdict = target.verdict;
    target_rows.push_back(std::move(row));
  }
  widen(header);
  for (const Row& row : rows_) widen(row);
  for (const Row& row : target_rows) widen(row);
  auto print = [&](const Row& row) {
    if (row.heading) {
      std::printf("%s\n", row.what.c_str());
      return;
    }
    std::printf("%-*s  %*s  %*s  %*s  %-*s  %s\n", static_cast<int>(widths[0]),
                row.what.c_str(), static_cast<int>(widths[1]),
                row.median.c_str(), static_cast<int>(widths[2]),
                row.range.c_str(), static_cast<int>(widths[3]),
                row.ratio.c_str(), static_cast<int>(widths[4]),
                row.target.c_str(), row.verdict.c_str());
  };
  print(header);
  for (const Row& row : rows_) print(row);
  if (target_rows.empty()) return;
  std::printf(
      "Targets: each figure from the rows above (ratios: medians of the "
      "round-by-round ratios)\n");
  for (const Row& row : target_rows) print(row);
}

Row RatioRow(const std::string& what, std::optional<double> ratio) {
  Row row;
  row.what = what;
  row.ratio = ratio ? Format("%.3f", *ratio) : "-";
  return row;
}

// The reason goes in the result column, where a failed series also reports itself.
void AddMissingRow(Table& table, const std::string& what,
                   const std::string& why) {
  Row row;
  row.what = what;
  row.median = "-";
  row.verdict = why;
  table.Add(std::move(row));
}

}  // namespace ashveil::bench
