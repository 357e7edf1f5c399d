#include "bench/table.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace ashveil::bench {

namespace {

std::vector<double> Present(const Series& series) {
  std::vector<double> values;
  for (const auto& value : series) {
    if (value) values.push_back(*value);
  }
  return values;
}

}  // namespace

std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

std::optional<double> MedianOfRatios(const Series& a, const Series& b) {
  std::vector<double> ratios;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] && b[i] && *b[i] > 0) ratios.push_back(*a[i] / *b[i]);
  }
  return Median(ratios);
}

std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string Verdict(std::optional<double> value, double limit) {
  if (!value) return "not measured";
  return *value <= limit ? "met" : "MISSED";
}

void Table::Heading(std::string text) {
  Row row;
  row.what = std::move(text);
  row.heading = true;
  rows_.push_back(std::move(row));
}

void Table::Add(Row row) {
  row.what = "  " + row.what;
  rows_.push_back(std::move(row));
}

void Table::AddSeries(const std::string& what, const Series& series,
                      const char* unit, const char* format,
                      std::optional<double> limit) {
  const std::vector<double> values = Present(series);
  Row row;
  row.what = what;
  if (limit) {
    row.target = Format("<= %.0f ", *limit) + unit;
    row.verdict = Verdict(Median(values), *limit);
  }
  if (values.empty()) {
    row.median = "-";
    row.verdict = "not measured";
  } else {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    row.median = Format(format, *Median(values)) + " " + unit;
    row.range = Format(format, *low) + " .. " + Format(format, *high);
  }
  const size_t failed = series.size() - values.size();
  if (failed > 0) {
    row.verdict += (row.verdict.empty() ? "" : "; ") +
                   std::to_string(failed) + " of " +
                   std::to_string(series.size()) + " runs failed";
  }
  Add(std::move(row));
}

void Table::Print() const {
  const Row header = {"measure", "median", "min .. max", "ratio", "target",
                      "result", false};
  size_t widths[5] = {};
  auto widen = [&](const Row& row) {
    if (row.heading) return;
    const std::string* cells[5] = {&row.what, &row.median, &row.range,
                                   &row.ratio, &row.target};
    for (int i = 0; i < 5; ++i) widths[i] = std::max(widths[i], cells[i]->size());
  };
  widen(header);
  for (const Row& row : rows_) widen(row);
  auto print = [&](const Row& row) {
    if (row.heading) {
      std::printf("%s\n", row.what.c_str());
      return;
    }
    std::printf("%-*s  %*s  %*s  %*s  %-*s  %s\n",
                static_cast<int>(widths[0]), row.what.c_str(),
                static_cast<int>(widths[1]), row.median.c_str(),
                static_cast<int>(widths[2]), row.range.c_str(),
                static_cast<int>(widths[3]), row.ratio.c_str(),
                static_cast<int>(widths[4]), row.target.c_str(),
                row.verdict.c_str());
  };
  print(header);
  for (const Row& row : rows_) print(row);
}

Row RatioRow(const std::string& what, std::optional<double> ratio,
             std::optional<double> limit) {
  Row row;
  row.what = what;
  row.ratio = ratio ? Format("%.3f", *ratio) : "-";
  if (limit) {
    row.target = Format("<= %.2f", *limit);
    row.verdict = Verdict(ratio, *limit);
  }
  return row;
}

void AddMissingRow(Table& table, const std::string& what,
                   const std::string& why) {
  Row row;
  row.what = what;
  row.median = "-";
  row.verdict = why;
  table.Add(std::move(row));
}

}  // namespace ashveil::bench
