#include "kinship/heapsort2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace torvalen {
namespace {

using Row = std::array<double, 2>;

// Rows 1..n with the given keys in column 1 and the original position in
// column 2; returns the positions in their sorted order.
std::vector<int> sorted_positions(const std::vector<double>& keys) {
  std::vector<Row> rows{{0, 0}};
  for (size_t i = 0; i < keys.size(); ++i) rows.push_back({keys[i], static_cast<double>(i + 1)});
  HEAPSORT2<2>(static_cast<int32_t>(keys.size()), 1, rows);
  std::vector<int> positions;
  for (size_t i = 1; i < rows.size(); ++i) positions.push_back(static_cast<int>(rows[i][1]));
  return positions;
}

struct TieCase {
  std::vector<double> keys;
  std::vector<int> positions;
};

TEST(Heapsort2, EqualKeysLeaveInTheHeapsOrder) {
  const TieCase cases[] = {
      {{0.5, 0.5}, {2, 1}},
      {{0.5, 0.5, 0.5}, {2, 3, 1}},
      {{0.2, 0.1, 0.2, 0.1}, {2, 4, 3, 1}},
      // Of two children with equal keys the first is taken.
      {{0.1, 0.5, 0.5}, {1, 3, 2}},
  };
  for (const TieCase& c : cases) EXPECT_EQ(sorted_positions(c.keys), c.positions);
}

TEST(Heapsort2, SortsByTheKeyColumnAndMovesRowsWhole) {
  std::mt19937 gen(5);
  for (int n : {2, 3, 7, 64, 1000}) {
    std::vector<Row> rows{{-1, -1}};
    for (int i = 1; i <= n; ++i) {
      // Key in column 2 this time; column 1 remembers it as a row tag.
      const double key = static_cast<double>(gen() % 50) / 8;
      rows.push_back({key * 3 + 1, key});
    }
    std::vector<Row> expected(rows.begin() + 1, rows.end());
    HEAPSORT2<2>(n, 2, rows);
    EXPECT_EQ(rows[0], (Row{-1, -1})) << "row 0 is not part of the matrix";
    for (int i = 2; i <= n; ++i) EXPECT_LE(rows[i - 1][1], rows[i][1]) << "n " << n;
    std::vector<Row> got(rows.begin() + 1, rows.end());
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "the rows are a permutation of the input, n " << n;
  }
}

TEST(Heapsort2, FewerThanTwoRowsAreLeftAlone) {
  std::vector<Row> rows{{9, 9}, {0.3, 1}};
  HEAPSORT2<2>(1, 1, rows);
  EXPECT_EQ(rows, (std::vector<Row>{{9, 9}, {0.3, 1}}));
  HEAPSORT2<2>(0, 1, rows);
  EXPECT_EQ(rows, (std::vector<Row>{{9, 9}, {0.3, 1}}));
}

}  // namespace
}  // namespace torvalen
