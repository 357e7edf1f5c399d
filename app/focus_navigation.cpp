#include "app/focus_navigation.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace ashveil {

namespace {

// A control's rectangle in the form's inner area: the table gives each
// one relative to its parent.
struct FormRect {
  int left;
  int top;
  int right;
  int bottom;
};

FormRect InForm(const Control& control) {
  FormRect rect = {control.rect.left, control.rect.top,
                   control.rect.left + control.rect.width,
                   control.rect.top + control.rect.height};
  if (control.parent) {
    const TwipsRect& parent = GetControl(*control.parent).rect;
    rect.left += parent.left;
    rect.right += parent.left;
    rect.top += parent.top;
    rect.bottom += parent.top;
  }
  return rect;
}

// One side of a rectangle's extent along an axis.
struct Span {
  int low;
  int high;
};

// How far `candidate` lies beyond `from` in `direction` (negative when it
// does not lie wholly beyond), and the two rectangles' spans across it.
struct Alignment {
  int gap;
  Span from_across;
  Span candidate_across;
};

Alignment Align(const FormRect& from, const FormRect& candidate,
                Direction direction) {
  const Span from_rows = {from.top, from.bottom};
  const Span candidate_rows = {candidate.top, candidate.bottom};
  const Span from_columns = {from.left, from.right};
  const Span candidate_columns = {candidate.left, candidate.right};
  switch (direction) {
    case Direction::kUp:
      return {from.top - candidate.bottom, from_columns, candidate_columns};
    case Direction::kDown:
      return {candidate.top - from.bottom, from_columns, candidate_columns};
    case Direction::kLeft:
      return {from.left - candidate.right, from_rows, candidate_rows};
    case Direction::kRight:
      return {candidate.left - from.right, from_rows, candidate_rows};
  }
  return {-1, from_rows, candidate_rows};
}

// Orders the candidates: the smallest rank is the one the focus goes to.
// Those facing `from` first; then the gap along the direction, how far off
// to the side (nothing for those facing), how far the centres lie apart
// across the direction, and last the place in reading order.
using Rank = std::tuple<bool, int, int, long long, int, int>;

std::optional<Rank> RankOf(const FormRect& from, const FormRect& candidate,
                           Direction direction) {
  const Alignment a = Align(from, candidate, direction);
  if (a.gap < 0) return std::nullopt;
  const int overlap = std::min(a.from_across.high, a.candidate_across.high) -
                      std::max(a.from_across.low, a.candidate_across.low);
  // Twice the distance between the centres, which keeps it a whole number.
  const long long centres = std::llabs(
      static_cast<long long>(a.from_across.low) + a.from_across.high -
      a.candidate_across.low - a.candidate_across.high);
  return Rank{overlap <= 0, a.gap,         std::max(0, -overlap),
              centres,      candidate.top, candidate.left};
}

}  // namespace

ControlId FocusInDirection(ControlId from, Direction direction,
                           const EnabledControls& enabled) {
  const FormRect origin = InForm(GetControl(from));
  ControlId best = from;
  std::optional<Rank> best_rank;
  for (const Control& candidate : kControls) {
    if (candidate.id == from || !TakesFocus(candidate) ||
        !enabled[static_cast<std::size_t>(candidate.id)]) {
      continue;
    }
    const std::optional<Rank> rank =
        RankOf(origin, InForm(candidate), direction);
    if (rank && (!best_rank || *rank < *best_rank)) {
      best = candidate.id;
      best_rank = rank;
    }
  }
  return best;
}

}  // namespace ashveil
