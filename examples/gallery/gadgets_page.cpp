// gadgets_page.cpp - the gallery's "gadgets" page: a dial gauge, LED and bar
// meters and indicator lights driven by two buttons; an image panel and an
// icon button showing images made at run time; a button that writes a
// snapshot of the window; and a small form laid out with a layout grid.
//
//   gallery -page gadgets
//
// Output lines:
//   level 60                   Less or More changed the level of every gadget
//   icon button                the icon button was pressed
//   snapshot gallery-snapshot.ppm   the window was written to that file
//   form Name: Ada             Return in a form box of the grid form
//   button Send                the grid form's button
#include "pages.h"

#include <cstdio>
#include <vector>

namespace {

const GlimColor kBlack = {0, 0, 0};
const GlimColor kPanelGrey = {0.82f, 0.84f, 0.88f};
const GlimColor kDark = {0.15f, 0.2f, 0.15f};
const GlimColor kLit = {0.2f, 1.0f, 0.2f};
const GlimColor kWarn = {1.0f, 0.3f, 0.1f};

// What the level buttons drive.
struct Gadgets {
  float level = 40;
  GlimObject *gauge = nullptr;
  GlimObject *column = nullptr;
  GlimObject *row = nullptr;
  GlimObject *bars = nullptr;
  GlimObject *hbar = nullptr;
  GlimObject *lights[3] = {};
};
Gadgets gadgets;

void show_level() {
  Gadgets &g = gadgets;
  Glim_SetGauge2(g.gauge, g.level, GlimSetColor(0.8f, 0, 0.2f));
  Glim_SetLEDmeter(g.column, g.level, kDark, kLit);
  Glim_SetLEDmeter(g.row, g.level, kDark, kLit);
  Glim_SetLEDmeter_Range(g.row, 80, 100, kWarn); // the top of the row warns
  Glim_SetBarMeter(g.bars, g.level);
  Glim_SetBarmeter_Range(g.bars, 1, 0, g.level / 2, GlimSetColor(0.2f, 0.4f, 1.0f));
  Glim_SetBarMeter(g.hbar, g.level);
  // Green below 50, amber to 80, red above.
  const GlimColor off = GlimSetColor(0.25f, 0.25f, 0.25f);
  Glim_SetIndicatorLight(g.lights[0], g.level < 50 ? kLit : off);
  Glim_SetIndicatorLight(g.lights[1],
                         g.level >= 50 && g.level < 80 ? GlimSetColor(1, 0.75f, 0) : off);
  Glim_SetIndicatorLight(g.lights[2], g.level >= 80 ? GlimSetColor(1, 0, 0) : off);
}

void on_level(void *param) {
  const float step = gallery::name_of(param)[0] == 'M' ? 20.0f : -20.0f;
  gadgets.level += step;
  gadgets.level = gadgets.level < 0 ? 0 : gadgets.level > 100 ? 100 : gadgets.level;
  show_level();
  std::printf("level %.0f\n", static_cast<double>(gadgets.level));
}

void add_meters(GlimObject *outer) {
  GlimObject *area = GlimMakePanel(outer, GLIM_PANEL_RAISED, kPanelGrey, 1, 1, 56, 55);
  gadgets.gauge = Glim_MakeGauge2(area, "Speed", 2, 3, 40, 90);
  gadgets.column = Glim_MakeLEDmeter(area, 10, 'v', 45, 3, 8, 75, kDark);
  gadgets.row = Glim_MakeLEDmeter(area, 10, 'h', 56, 3, 42, 12, kDark);
  gadgets.bars = Glim_MakeBarMeter(area, 'v', 56, 18, 10, 60, GlimSetColor(0.1f, 0.6f, 0.1f));
  gadgets.hbar = Glim_MakeBarMeter(area, 'h', 69, 18, 29, 12, GlimSetColor(0.6f, 0.3f, 0.1f));
  GlimObject *lamps = GlimMakePanel(area, GLIM_PANEL_SUNKEN, kPanelGrey, 69, 34, 29, 20);
  for (int i = 0; i < 3; ++i) {
    gadgets.lights[i] =
        Glim_AddIndicatorLight(lamps, 18.0f + 32.0f * static_cast<float>(i), 50, 12, kDark);
  }
  GlimMakeButton(area, "Less", on_level, gallery::name("Less"), 69, 60, 14, 12);
  GlimMakeButton(area, "More", on_level, gallery::name("More"), 84, 60, 14, 12);
  show_level();
}

// ---- images ----

// Four flat quadrants, red and green over blue and yellow.
GlimImage *quadrant_image() {
  constexpr int kSide = 64;
  std::vector<unsigned char> rgb(kSide * kSide * 3);
  const unsigned char colours[4][3] = {{220, 30, 30}, {30, 200, 30}, {30, 30, 220}, {240, 220, 30}};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const unsigned char *c = colours[(y / (kSide / 2)) * 2 + x / (kSide / 2)];
      unsigned char *p = &rgb[(y * kSide + x) * 3];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
    }
  }
  return Glim_Make_Image_From_Matrix("gallery quadrants", kSide, kSide, rgb.data());
}

// A white cross on magenta, the icon of the icon button.
GlimImage *cross_icon() {
  constexpr int kSide = 32;
  std::vector<unsigned char> rgb(kSide * kSide * 3);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const bool bar = (x >= 12 && x < 20) || (y >= 12 && y < 20);
      unsigned char *p = &rgb[(y * kSide + x) * 3];
      p[0] = bar ? 255 : 200;
      p[1] = bar ? 255 : 0;
      p[2] = bar ? 255 : 200;
    }
  }
  return Glim_Make_Image_From_Matrix("gallery cross icon", kSide, kSide, rgb.data());
}

void on_icon(void *) { std::printf("icon button\n"); }

void on_snapshot(void *) {
  const char *path = "gallery-snapshot.ppm";
  Glim_Snapshot(path);
  std::printf("snapshot %s\n", path);
}

void add_images(GlimObject *outer) {
  GlimObject *area = GlimMakePanel(outer, GLIM_PANEL_RAISED, kPanelGrey, 1, 57, 56, 42);
  GlimMakeImagePanel_ImgPtr(area, quadrant_image(), 3, 5, 40, 88);
  GlimObject *icon = GlimMakeButton(area, "", on_icon, nullptr, 48, 5, 20, 40);
  Glim_Set_Button_Icon(icon, cross_icon());
  GlimMakeButton(area, "Snapshot", on_snapshot, nullptr, 48, 55, 48, 20);
  GlimMakeTextLabel(area, "Icon button", kBlack, 1.3f, 1.0f, 70, 20);
}

// ---- a form on a layout grid ----

void on_form(char *text, void *param) {
  std::printf("form %s: %s\n", gallery::name_of(param), text);
}
void on_button(void *param) { std::printf("button %s\n", gallery::name_of(param)); }

void add_grid_form(GlimObject *outer) {
  GlimObject *area = GlimMakePanel(outer, GLIM_PANEL_RAISED, kPanelGrey, 58, 1, 41, 98);
  GlimMakeTextLabel(area, "A form on a layout grid", kBlack, 1.4f, 1.0f, 4, 2);
  // Two columns: labels fixed at 30 percent, the fields flexible.
  GlimObject *grid = glim_layout_new(area, 2, 4, 4, 8, 92, 60, 2, 3, 10);
  const char *fields[] = {"Name", "Email", "City"};
  for (const char *field : fields) {
    glim_layout_add_row(grid, 0);
    GlimObject *label = glim_layout_add_col(grid, nullptr, 30);
    GlimMakeTextLabel(label, field, kBlack, 1.3f, 1.0f, 2, 20);
    GlimObject *cell = glim_layout_add_col(grid, nullptr, 0);
    GlimMakeTextFormBox(cell, "", 18, on_form, gallery::name(field), 0, 0, 100, 100);
  }
  glim_layout_add_row(grid, 12);
  glim_layout_add_col(grid, nullptr, 0);
  GlimObject *send = glim_layout_add_col(grid, nullptr, 0);
  GlimMakeButton(send, "Send", on_button, gallery::name("Send"), 0, 0, 100, 100);
  glim_layout_reflow(grid);
}

} // namespace

void gallery::add_gadgets_page(GlimObject *outer) {
  add_meters(outer);
  add_images(outer);
  add_grid_form(outer);
}
