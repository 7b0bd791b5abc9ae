// shapes.cpp - the constructors of the simple drawables: lines, bounding
// boxes, circles, disks and user-defined GL objects. Their drawers are
// drawers.cpp's; triangles are made by the gauges.
#include "glim_internal.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

constexpr float kChildDepthFactor = 0.5f; // drawables sit this far (in Glim_DZ) above their parent

// Places a new drawable in its parent's box; top-level ones use the percent
// box as their window box.
void place_in_parent(GlimObject *obj) {
  if (obj->parent != nullptr) {
    glim::detail::box_from_parent(obj->parent, obj);
    obj->z = obj->parent->z + kChildDepthFactor * Glim_DZ;
  } else {
    obj->xleft = obj->x1;
    obj->xright = obj->x2;
    obj->ytop = obj->y1;
    obj->ybottom = obj->y2;
    obj->z = kChildDepthFactor * Glim_DZ;
  }
}

bool is_container(const GlimObject *parent, bool allow_user_gl) {
  return parent != nullptr && (parent->draw_kind == GLIM_DRAW_PANEL ||
                               (allow_user_gl && parent->draw_kind == GLIM_DRAW_USER_GL));
}

GlimObject *make_segment_object(int kind, GlimObject *parent, GlimColor color, float thickness,
                                float x1, float y1, float x2, float y2) {
  GlimObject *obj = Glim_add_object(kind, parent);
  obj->thickness = thickness;
  obj->x1 = x1;
  obj->y1 = y1;
  obj->x2 = x2;
  obj->y2 = y2;
  place_in_parent(obj);
  GlimTranslateColor(obj->color, color);
  ++Glim_Display_Changed;
  return obj;
}

} // namespace

GlimObject *Glim_Add_Line(GlimObject *parent, GlimColor color, float thickness, float x1, float y1,
                          float x2, float y2) {
  if (!is_container(parent, true)) {
    std::printf("Glim Error: Add Line parent not container panel.\n");
    return nullptr;
  }
  return make_segment_object(GLIM_KIND_LINE, parent, color, thickness, x1, y1, x2, y2);
}

GlimObject *Glim_Add_BoundingBox(GlimObject *parent, GlimColor color, float thickness, float x1,
                                 float y1, float x2, float y2) {
  if (!is_container(parent, true)) {
    std::printf("Glim Error: Add Box parent not container panel.\n");
    return nullptr;
  }
  return make_segment_object(GLIM_KIND_BOX, parent, color, thickness, x1, y1, x2, y2);
}

GlimObject *Glim_MakeCircle(GlimObject *parent, float x, float y, float radius, GlimColor color,
                            float thickness) {
  return make_segment_object(GLIM_KIND_CIRCLE, parent, color, thickness, x - radius, y - radius,
                             x + radius, y + radius);
}

GlimObject *Glim_MakeDisk(GlimObject *parent, float x, float y, float radius, GlimColor color) {
  // (xleft, ytop) is the centre; the box's width and height are the radii.
  return make_segment_object(GLIM_KIND_DISK, parent, color, 1.0f, x, y, x + radius, y + radius);
}

GlimObject *Glim_MakeUserDefinedObject(GlimObject *parent, float x, float y) {
  if (!is_container(parent, false)) {
    std::printf("Glim Error: Add UserDefinedObject to parent not container panel.\n");
    return nullptr;
  }
  GlimObject *obj = Glim_add_object(GLIM_KIND_USER_GL, parent);
  obj->x1 = obj->x2 = x;
  obj->y1 = obj->y2 = y;
  place_in_parent(obj);
  GlimSetColorVector(obj->color, 1.0f, 1.0f, 1.0f);
  obj->clip_to_parent = 1;
  obj->list_id = static_cast<int32_t>(glGenLists(1));
  ++Glim_Display_Changed;
  return obj;
}
