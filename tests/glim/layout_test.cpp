// The layout grid without a display: flexible columns sharing the width,
// a column fixed by a later row and the reflow that re-places the cells,
// rows stacking with their gaps and default height, and cells past the
// column count widening the table.
#include "tree_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<GlimObject *> in_order(GlimObject *parent) {
  std::vector<GlimObject *> out;
  for (GlimObject *c = parent->children; c != nullptr; c = c->next) {
    out.push_back(c);
  }
  return out;
}

class Layout : public FreshTree {
protected:
  void SetUp() override {
    FreshTree::SetUp();
    grid = glim_layout_new(outer(), 3, 2, 10, 10, 80, 80, 2, 1, 10);
    ASSERT_NE(grid, nullptr);
  }
  // The cells' (left, width) in percent of their row.
  static void expect_cells(GlimObject *row, const std::vector<std::pair<float, float>> &want) {
    const std::vector<GlimObject *> cells = in_order(row);
    ASSERT_EQ(cells.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(cells[i]->x1, want[i].first, 1e-4) << "cell " << i;
      EXPECT_NEAR(cells[i]->x2 - cells[i]->x1, want[i].second, 1e-4) << "cell " << i;
      // The window box follows the percent box.
      const float w = row->xright - row->xleft;
      EXPECT_NEAR(cells[i]->xleft, row->xleft + w * want[i].first / 100, 1e-3) << "cell " << i;
    }
  }
  GlimObject *grid = nullptr;
};

TEST_F(Layout, FlexibleColumnsShareTheWidthAndReflowAfterOneIsFixed) {
  GlimObject *row0 = glim_layout_add_row(grid, 0);
  for (int i = 0; i < 3; ++i) {
    glim_layout_add_col(grid, nullptr, 0);
  }
  expect_cells(row0, {{0, 32}, {34, 32}, {68, 32}});
  EXPECT_EQ(glim_layout_col_index_get(grid), 3);

  // A later row fixes column 1 at 50: the cells made from then on are
  // placed with that, the ones before it are not.
  GlimObject *row1 = glim_layout_add_row(grid, 0);
  EXPECT_EQ(glim_layout_col_index_get(grid), 0);
  glim_layout_add_col(grid, row1, 0);
  glim_layout_add_col(grid, row1, 50);
  glim_layout_add_col(grid, row1, 0);
  expect_cells(row1, {{0, 32}, {25, 50}, {77, 23}});
  // The reflow puts every row right.
  const float used = glim_layout_reflow(grid);
  expect_cells(row0, {{0, 23}, {25, 50}, {77, 23}});
  expect_cells(row1, {{0, 23}, {25, 50}, {77, 23}});
  EXPECT_NEAR(used, 2 * (10 + 1), 1e-4);
}

TEST_F(Layout, RowsStackWithTheirGapAndDefaultHeight) {
  GlimObject *a = glim_layout_add_row(grid, 0);
  GlimObject *b = glim_layout_add_row(grid, 20);
  GlimObject *c = glim_layout_add_row(grid, 0);
  EXPECT_EQ(glim_layout_row_index_get(grid), 3);
  EXPECT_EQ(grid->rows, 3); // grew past the two asked for
  EXPECT_FLOAT_EQ(a->y1, 0);
  EXPECT_FLOAT_EQ(a->y2, 10);
  EXPECT_FLOAT_EQ(b->y1, 11);
  EXPECT_FLOAT_EQ(b->y2, 31);
  EXPECT_FLOAT_EQ(c->y1, 32);
  EXPECT_FLOAT_EQ(c->y2, 42);
  EXPECT_TRUE(a->invisible && b->invisible && c->invisible);
  EXPECT_EQ(in_order(grid), (std::vector<GlimObject *>{a, b, c}));

  // A row moved out of place is put back under the one above, children and all.
  GlimObject *cell = glim_layout_add_col(grid, b, 0);
  Glim_move_object(b, 1, 0, 50);
  EXPECT_NEAR(glim_layout_reflow(grid), 43, 1e-4);
  EXPECT_NEAR(b->y1, 11, 1e-4);
  EXPECT_NEAR(cell->ytop, b->ytop, 1e-4);
}

TEST_F(Layout, ExtraCellsWidenTheTableByFlexibleColumns) {
  GlimObject *row = glim_layout_add_row(grid, 0);
  for (int i = 0; i < 5; ++i) {
    GlimObject *cell = glim_layout_add_col(grid, row, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->invisible);
  }
  EXPECT_EQ(grid->max_chars, 5);
  glim_layout_reflow(grid);
  const float w = (100 - 4 * 2) / 5.0f;
  expect_cells(row, {{0, w}, {w + 2, w}, {2 * (w + 2), w}, {3 * (w + 2), w}, {4 * (w + 2), w}});
}

TEST_F(Layout, EveryColumnFixedLeavesNothingToShare) {
  GlimObject *row = glim_layout_add_row(grid, 0);
  for (float w : {10.0f, 20.0f, 30.0f}) {
    glim_layout_add_col(grid, row, w);
  }
  glim_layout_reflow(grid);
  expect_cells(row, {{0, 10}, {12, 20}, {34, 30}});
}

TEST_F(Layout, CellsNeedARowAndAGrid) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(glim_layout_add_col(grid, nullptr, 0), nullptr);
  GlimObject *panel = GlimMakePanel(nullptr, GLIM_PANEL_FLAT, grey(), 0, 0, 10, 10);
  EXPECT_EQ(glim_layout_add_row(panel, 0), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("glim_layout_add_col before any row"), std::string::npos) << out;
  EXPECT_NE(out.find("glim_layout_add_row called on non-layout object"), std::string::npos) << out;
}

} // namespace
