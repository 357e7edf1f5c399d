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
// The median of the rounds that were measured.
std::optional<double> MedianOf(const Series& series);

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
// "met" or "NOT MET" for `value` held against its upper `limit`.
std::string Verdict(std::optional<double> value, double limit);

// A figure held against its target. The table gathers them as the rows of
// each measure are added and prints them together at its end, so that
// every target is stated, and judged, in one place.
struct Target {
  std::string what;     // What is held, e.g. "Wine: launcher / fair reference".
  std::string figure;   // The figure as printed, or "-".
  std::string limit;    // The target as printed, e.g. "<= 1.05".
  std::string verdict;  // "met", "NOT MET", or why it was not measured.
};

class Table {
 public:
  void Heading(std::string text);
  void Add(Row row);
  // A program's figures: median, range and the count of good runs.
  void AddSeries(const std::string& what, const Series& series,
                 const char* unit, const char* format);
  // Holds a figure against its upper limit, for the targets at the end.
  void AddTarget(const std::string& what, std::optional<double> value,
                 double limit, const char* format, const char* unit);
  // A target that has no figure in this run, and why.
  void AddTarget(Target target);
  void Print() const;

 private:
  std::vector<Row> rows_;
  std::vector<Target> targets_;
};

// A ratio's row.
Row RatioRow(const std::string& what, std::optional<double> ratio);
// A row for what was not measured, and why.
void AddMissingRow(Table& table, const std::string& what,
                   const std::string& why);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_TABLE_H_
