#ifndef ASHVEIL_BENCH_TABLE_H_
#define ASHVEIL_BENCH_TABLE_H_

// The figures' statistics and the one table run-bench prints.

#include <optional>
#include <string>
#include <vector>

namespace ashveil::bench {

// One figure per round; a round whose run failed holds nothing, so pairs
// are only formed from rounds where both programs were measured.
using Series = std::vector<std::optional<double>>;

std::optional<double> Median(std::vector<double> values);

// The median of the ratios a[i] / b[i], round by round: each ratio compares
// two runs made moments apart, which cancels most of the machine's drift.
std::optional<double> MedianOfRatios(const Series& a, const Series& b);

struct Row {
  std::string what;
  std::string median;
  std::string range;
  std::string ratio;
  std::string target;
  std::string verdict;
  bool heading = false;
};

// `value` printed with a printf `format`.
std::string Format(const char* format, double value);
// "met" or "MISSED" for `value` held against its upper `limit`.
std::string Verdict(std::optional<double> value, double limit);

class Table {
 public:
  void Heading(std::string text);
  void Add(Row row);
  // A program's figures: median, range and the count of good runs; with a
  // limit, the median is held against it.
  void AddSeries(const std::string& what, const Series& series,
                 const char* unit, const char* format,
                 std::optional<double> limit = std::nullopt);
  void Print() const;

 private:
  std::vector<Row> rows_;
};

// A ratio's row, held against `limit` if there is one.
Row RatioRow(const std::string& what, std::optional<double> ratio,
             std::optional<double> limit);
// A row for what was not measured, and why.
void AddMissingRow(Table& table, const std::string& what, const std::string& why);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_TABLE_H_
