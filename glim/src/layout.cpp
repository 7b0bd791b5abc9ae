// layout.cpp - the layout grid: an invisible panel of rows stacked from the
// top, each row of cells from the left in columns shared by all rows, fixed
// or flexible, and the reflow that re-places them after a column widened.
// Rows and cells are plain invisible panels (panel.cpp); the grid keeps its
// state in its own record's fields (the accessors in glim_internal.h).
#include "glim_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using glim::detail::layout_column_gap;
using glim::detail::layout_column_index;
using glim::detail::layout_column_widths;
using glim::detail::layout_columns;
using glim::detail::layout_current_row;
using glim::detail::layout_row_gap;
using glim::detail::layout_row_height;
using glim::detail::layout_row_index;
using glim::detail::layout_rows;
using glim::detail::set_layout_current_row;

constexpr GlimColor kBlack = {0.0f, 0.0f, 0.0f};

// The grid's text holds its column-width table; it is the only grid field
// that owns memory. One float more than there are columns stays 0, so that
// anything reading the text as a string finds its end.
bool set_column_count(GlimObject *grid, int count) {
  const std::size_t bytes = sizeof(float) * (static_cast<std::size_t>(count) + 1);
  void *grown = std::realloc(grid->text, bytes);
  if (grown == nullptr) {
    std::printf("Glim Error: Could not allocate layout columns.\n");
    return false;
  }
  auto *widths = static_cast<float *>(grown);
  const int old = grid->text != nullptr ? layout_columns(grid) : 0;
  for (int i = old; i <= count; ++i) {
    widths[i] = 0.0f;
  }
  grid->text = static_cast<char *>(grown);
  layout_columns(grid) = count;
  return true;
}

// What the flexible columns each get of the width that the fixed columns
// and the gaps leave; 0 when every column is fixed.
float flexible_width(GlimObject *grid) {
  const int n = layout_columns(grid);
  const float *widths = layout_column_widths(grid);
  float fixed = 0.0f;
  int flexible = 0;
  for (int i = 0; i < n; ++i) {
    if (widths[i] > 0.0f) {
      fixed += widths[i];
    } else {
      ++flexible;
    }
  }
  if (flexible == 0) {
    return 0.0f;
  }
  return (100.0f - (static_cast<float>(n - 1) * layout_column_gap(grid) + fixed)) /
         static_cast<float>(flexible);
}

float column_width(GlimObject *grid, int c, float flexible) {
  const float w = layout_column_widths(grid)[c];
  return w > 0.0f ? w : flexible;
}

GlimObject *invisible_panel_at_end(GlimObject *parent, float left, float top, float width,
                                   float height) {
  GlimObject *p = GlimMakePanel(parent, GLIM_PANEL_FLAT, kBlack, left, top, width, height);
  Glim_object_detach(p);
  Glim_object_attach_at_end(parent, p);
  p->invisible = 1;
  return p;
}

bool is_grid(const GlimObject *grid, const char *operation) {
  // A grid is the one kind of plain panel that holds a text: its table.
  if (grid == nullptr || grid->kind != GLIM_KIND_PANEL || grid->text == nullptr) {
    std::printf("Glim Error: %s called on non-layout object.\n", operation);
    return false;
  }
  return true;
}

} // namespace

GlimObject *glim_layout_new(GlimObject *container, int columns, int rows, float left, float top,
                            float width, float height, float column_gap, float row_gap,
                            float row_height) {
  GlimObject *grid = GlimMakePanel(container, GLIM_PANEL_FLAT, kBlack, left, top, width, height);
  grid->invisible = 1;
  if (!set_column_count(grid, std::max(columns, 0))) {
    Glim_RemoveObject(grid);
    return nullptr;
  }
  layout_rows(grid) = std::max(rows, 0);
  layout_column_gap(grid) = column_gap;
  layout_row_gap(grid) = row_gap;
  layout_row_height(grid) = row_height;
  layout_column_index(grid) = 0;
  layout_row_index(grid) = 0;
  set_layout_current_row(grid, nullptr);
  return grid;
}

GlimObject *glim_layout_add_row(GlimObject *layout, float height) {
  if (!is_grid(layout, "glim_layout_add_row")) {
    return nullptr;
  }
  if (layout_row_index(layout) >= layout_rows(layout)) {
    ++layout_rows(layout);
  }
  const GlimObject *current = layout_current_row(layout);
  const float top = current == nullptr ? 0.0f : current->y2 + layout_row_gap(layout);
  if (height == 0.0f) {
    height = layout_row_height(layout);
  }
  GlimObject *row = invisible_panel_at_end(layout, 0, top, 100, height);
  set_layout_current_row(layout, row);
  ++layout_row_index(layout);
  layout_column_index(layout) = 0;
  return row;
}

GlimObject *glim_layout_add_col(GlimObject *layout, GlimObject *row, float width) {
  if (!is_grid(layout, "glim_layout_add_col")) {
    return nullptr;
  }
  if (row == nullptr) {
    row = layout_current_row(layout);
  }
  if (row == nullptr) {
    std::printf("Glim Error: glim_layout_add_col before any row was added.\n");
    return nullptr;
  }
  const int c = layout_column_index(layout);
  if (c >= layout_columns(layout) && !set_column_count(layout, c + 1)) {
    return nullptr;
  }
  float *widths = layout_column_widths(layout);
  if (width > 0.0f || widths[c] > 0.0f) {
    widths[c] = std::max(widths[c], width);
    width = widths[c];
  }
  const float flexible = flexible_width(layout);
  const float cell_width = width > 0.0f ? width : flexible;
  float left = static_cast<float>(c) * layout_column_gap(layout);
  for (int i = 0; i < c; ++i) {
    left += column_width(layout, i, flexible);
  }
  GlimObject *cell = invisible_panel_at_end(row, left, 0, cell_width, 100);
  row->aux = cell;
  ++layout_column_index(layout);
  return cell;
}

float glim_layout_reflow(GlimObject *layout) {
  if (!is_grid(layout, "glim_layout_reflow")) {
    return 0.0f;
  }
  const float flexible = flexible_width(layout);
  const int columns = layout_columns(layout);
  float top = 0.0f;
  for (GlimObject *row = layout->children; row != nullptr; row = row->next) {
    if (row->y1 != top) {
      Glim_move_object(row, 1, row->x1, top);
    }
    float left = 0.0f;
    int c = 0;
    for (GlimObject *cell = row->children; cell != nullptr && c < columns; cell = cell->next, ++c) {
      const float w = column_width(layout, c, flexible);
      if (cell->x1 != left || cell->x2 - cell->x1 != w) {
        cell->x1 = left;
        cell->x2 = left + w;
        Glim_object_correct_position(cell, 1);
      }
      left += w + layout_column_gap(layout);
    }
    top += row->y2 - row->y1 + layout_row_gap(layout);
  }
  Glim_ReDraw_Display();
  return top;
}

int glim_layout_row_index_get(GlimObject *layout) {
  return is_grid(layout, "glim_layout_row_index_get") ? layout_row_index(layout) : 0;
}

int glim_layout_col_index_get(GlimObject *layout) {
  return is_grid(layout, "glim_layout_col_index_get") ? layout_column_index(layout) : 0;
}
