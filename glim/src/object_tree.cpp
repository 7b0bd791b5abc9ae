// object_tree.cpp - the object record's life: creation, the tree lists,
// moving and re-layout, removal, the permanent-object boundary and the tree
// dump. The globals are globals.cpp's (with the list of those that name an
// object), what a kind owns is released by object_release.cpp, drawing is
// scene.cpp's; panels and widgets build on Glim_add_object here.
#include "glim_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxDumpDepth = 1000;

// Frees one record and what it owns; the caller has unlinked it. What an
// object owns beyond its text is released by its kind's release function
// (object_release.cpp), while the record can still be read.
void free_record(GlimObject *obj) {
  // The hover registration goes first, so the hover list never holds a freed record.
  if (obj->hover_flags & GLIM_HOVER_REGISTERED) {
    glim::detail::unregister_hover_box(obj);
  }
  // The header says that forget_object handles the globals that name an object. Removal relies on
  // it reading obj->next for the permanent boundary, so obj->next must still be set when this
  // runs.
  glim::detail::forget_object(obj);
  glim::detail::release_object(obj);
  // The text is the malloc'd copy made by set_object_text; a null text makes this a no-op.
  std::free(obj->text);
  std::free(obj);
}

// Unlinks obj from the list headed by *head; false when it is not there.
bool unlink_from(GlimObject **head, GlimObject *obj) {
  // Walking pointer-to-link lets a head removal and a middle removal share one path. The unlinked
  // object's own next is left as it was.
  for (GlimObject **link = head; *link != nullptr; link = &(*link)->next) {
    if (*link == obj) {
      *link = obj->next;
      return true;
    }
  }
  return false;
}

// Appends at the tail after walking the whole list. It also clears obj->next so that a link left
// over from another list is not carried along.
void append_to(GlimObject **head, GlimObject *obj) {
  GlimObject **link = head;
  while (*link != nullptr) {
    link = &(*link)->next;
  }
  obj->next = nullptr;
  *link = obj;
}

// This is used only for kinds without their own case in the dump. Any other kind prints "Unknown "
// with a trailing space.
const char *dump_word(int kind) {
  switch (kind) {
  case GLIM_KIND_PANEL:
  case GLIM_KIND_TABBED_PANEL: // a tab group's panel, which owns the group
    return "Panel";
  case GLIM_KIND_BUTTON:
  case GLIM_KIND_TAB_BUTTON:
    return "Button";
  case GLIM_KIND_FORMBOX:
    return "FormBox";
  case GLIM_KIND_LINE:
    return "Line";
  case GLIM_KIND_HSLIDER:
    return "Horizontal Slider";
  case GLIM_KIND_VSLIDER:
    return "Vertical Slider";
  case GLIM_KIND_TEXT_SCROLLBAR:
    return "Text Scrollbar";
  case GLIM_KIND_WINDOW_FRAME:
  case GLIM_KIND_WINDOW_CONTENT:
    return "Window";
  case GLIM_KIND_MENU:
    return "Menu";
  case GLIM_KIND_SUBMENU:
    return "SubMenu";
  case GLIM_KIND_RADIO:
    return "Radio Button";
  case GLIM_KIND_TOGGLE:
    return "Toggle Button";
  case GLIM_KIND_SELECTION_LIST:
    return "Selection List";
  case GLIM_KIND_DISK:
    return "Disk";
  case GLIM_KIND_CIRCLE:
    return "Circle";
  case GLIM_KIND_BOX:
    return "Box";
  default:
    return "Unknown ";
  }
}

const char *text_or_empty(const GlimObject *obj) { return obj->text != nullptr ? obj->text : ""; }

} // namespace

namespace glim::detail {

// Turns the percent box x1..y2 into absolute coordinates inside the parent. With parent xleft 10
// and xright 50 (w = 40) and x1 = 25, xleft = 10 + 40 * 25 * 0.01 = 20.
void box_from_parent(const GlimObject *parent, GlimObject *obj) {
  const float w = parent->xright - parent->xleft;
  const float h = parent->ybottom - parent->ytop;
  obj->xleft = parent->xleft + w * obj->x1 * 0.01f;
  obj->xright = parent->xleft + w * obj->x2 * 0.01f;
  obj->ytop = parent->ytop + h * obj->y1 * 0.01f;
  obj->ybottom = parent->ytop + h * obj->y2 * 0.01f;
}

// This is the inverse of box_from_parent: with the same parent, xleft 20 gives (20 - 10) / 40 *
// 100 = 25. A top-level object keeps its absolute box as its percent box.
void percent_box_from_absolute(GlimObject *obj) {
  const GlimObject *p = obj->parent;
  if (p == nullptr) {
    obj->x1 = obj->xleft;
    obj->x2 = obj->xright;
    obj->y1 = obj->ytop;
    obj->y2 = obj->ybottom;
    return;
  }
  const float w = p->xright - p->xleft;
  const float h = p->ybottom - p->ytop;
  obj->x1 = (obj->xleft - p->xleft) / w * 100.0f;
  obj->x2 = (obj->xright - p->xleft) / w * 100.0f;
  obj->y1 = (obj->ytop - p->ytop) / h * 100.0f;
  obj->y2 = (obj->ybottom - p->ytop) / h * 100.0f;
}

// Copies the terminator too (strlen + 1). A null text leaves obj->text null.
void set_object_text(GlimObject *obj, const char *text) {
  std::free(obj->text);
  obj->text = nullptr;
  if (text != nullptr) {
    const std::size_t n = std::strlen(text) + 1;
    obj->text = static_cast<char *>(std::malloc(n));
    std::memcpy(obj->text, text, n);
  }
}

} // namespace glim::detail

using glim::detail::walk_subtree;

// calloc zeroes every other field. draw_kind starts equal to kind, and the object goes to the
// front of its parent's children or of the root list.
GlimObject *Glim_add_object(int kind, GlimObject *parent) {
  auto *obj = static_cast<GlimObject *>(std::calloc(1, sizeof(GlimObject)));
  obj->kind = kind;
  obj->draw_kind = kind;
  obj->scale = 1.0f;
  obj->thickness = 1.0f;
  obj->sqrtaspect = Glim_sqrtaspect;
  obj->rows = 1;
  obj->parent = parent;
  Glim_object_attach(parent, obj);
  return obj;
}

// Insertion is at the front. The first top-level object attached while GlimOuterWindow is null
// becomes GlimOuterWindow, which press treats as the background.
void Glim_object_attach(GlimObject *parent, GlimObject *obj) {
  obj->parent = parent;
  if (parent == nullptr) {
    obj->next = GlimRootObject;
    GlimRootObject = obj;
    if (GlimOuterWindow == nullptr) {
      GlimOuterWindow = obj;
    }
    return;
  }
  obj->next = parent->children;
  parent->children = obj;
}

// With no parent this falls back to the front of the root list, the same as Glim_object_attach.
void Glim_object_attach_at_end(GlimObject *parent, GlimObject *obj) {
  if (parent == nullptr) {
    Glim_object_attach(parent, obj);
    return;
  }
  obj->parent = parent;
  append_to(&parent->children, obj);
}

// A null parent is refused with a message, and obj is left unlinked.
void Glim_object_attach_hidden(GlimObject *parent, GlimObject *obj) {
  if (parent == nullptr) {
    std::printf("Unexpected ERROR, hidden children must have parents.\n");
    return;
  }
  obj->parent = parent;
  append_to(&parent->hidden_children, obj);
}

// Inserts at the front in constant time, unlike Glim_object_attach_hidden, which walks to the
// tail.
void Glim_object_quick_attach_hidden(GlimObject *parent, GlimObject *obj) {
  if (parent == nullptr) {
    std::printf("Unexpected ERROR, hidden children must have parents.\n");
    return;
  }
  obj->parent = parent;
  obj->next = parent->hidden_children;
  parent->hidden_children = obj;
}

void Glim_object_attach_hidden_at_front(GlimObject *parent, GlimObject *obj) {
  Glim_object_quick_attach_hidden(parent, obj);
}

// Only the visible children list or the root list is searched. Both links are cleared even when
// the object was not found. The exception is the early return for a childless parent, which leaves
// them untouched.
void Glim_object_detach(GlimObject *obj) {
  GlimObject *parent = obj->parent;
  if (parent != nullptr) {
    if (parent->children == nullptr) {
      std::printf("Glim Warning: Nothing to detach.\n");
      return;
    }
    if (!unlink_from(&parent->children, obj)) {
      std::printf("Unexpected ERROR, child not on list.\n");
    }
  } else if (!unlink_from(&GlimRootObject, obj)) {
    std::printf("Unexpected ERROR, object not on list.\n");
  }
  obj->parent = nullptr;
  obj->next = nullptr;
}

void Glim_object_detach_hidden(GlimObject *obj) {
  if (obj->parent == nullptr) {
    std::printf("Unexpected ERROR, hidden children must have parents.\n");
    return;
  }
  if (!unlink_from(&obj->parent->hidden_children, obj)) {
    std::printf("Unexpected ERROR, child not on hidden-children list.\n");
  }
  obj->parent = nullptr;
  obj->next = nullptr;
}

// The hidden list is checked first, because Glim_object_detach searches only children and would
// report a hidden child as missing.
void Glim_object_detach_any(GlimObject *obj) {
  if (obj->parent != nullptr) {
    for (GlimObject *h = obj->parent->hidden_children; h != nullptr; h = h->next) {
      if (h == obj) {
        Glim_object_detach_hidden(obj);
        return;
      }
    }
  }
  Glim_object_detach(obj);
}

// A null parent leaves the absolute box unchanged.
void Glim_calculate_object_position(GlimObject *parent, GlimObject *obj) {
  if (parent != nullptr) {
    glim::detail::box_from_parent(parent, obj);
  }
}

void Glim_object_correct_position(GlimObject *obj, int recurse) {
  // A top-level object's percent box is its absolute box. Through walk_subtree's enter callback a
  // parent is placed before its children, which read its new box.
  auto place = [](GlimObject *o) {
    if (o->parent != nullptr) {
      glim::detail::box_from_parent(o->parent, o);
    } else {
      o->xleft = o->x1;
      o->xright = o->x2;
      o->ytop = o->y1;
      o->ybottom = o->y2;
    }
  };
  if (!recurse) {
    place(obj);
    return;
  }
  walk_subtree(obj, place, [](GlimObject *) {});
}

// absolute turns a target top-left into a delta: a target of (30, 40) from xleft 10, ytop 20 gives
// dx 20, dy 20. Every object in the subtree shifts, and its percent box is recomputed to match.
void Glim_position_object(GlimObject *obj, int absolute, float dx, float dy) {
  if (absolute) {
    dx -= obj->xleft;
    dy -= obj->ytop;
  }
  walk_subtree(
      obj,
      [dx, dy](GlimObject *o) {
        o->xleft += dx;
        o->xright += dx;
        o->ytop += dy;
        o->ybottom += dy;
        glim::detail::percent_box_from_absolute(o);
      },
      [](GlimObject *) {});
}

// dx and dy are percents of the parent's size. With a parent 40 wide, dx 10 moves the object by 4.
void Glim_move_object(GlimObject *obj, int absolute, float dx, float dy) {
  if (absolute) {
    dx -= obj->x1;
    dy -= obj->y1;
  }
  // A top-level object moves in percent of the window.
  float w = 100.0f;
  float h = 100.0f;
  if (obj->parent != nullptr) {
    w = obj->parent->xright - obj->parent->xleft;
    h = obj->parent->ybottom - obj->parent->ytop;
  }
  Glim_position_object(obj, 0, w * dx * 0.01f, h * dy * 0.01f);
}

// Takes the highest z among visible objects, never below kMinWindowLevel.
void Glim_check_window_level(void) {
  float level = glim::detail::kMinWindowLevel;
  for (GlimObject *top = GlimRootObject; top != nullptr; top = top->next) {
    walk_subtree(
        top,
        [&level](GlimObject *o) {
          if (!o->invisible) {
            level = std::max(level, o->z);
          }
        },
        [](GlimObject *) {});
  }
  Glim_window_level = level;
}

GlimObject *Glim_RemoveObject(GlimObject *obj) {
  if (obj == nullptr) {
    return nullptr;
  }
  // A window's content stands for its frame, so the whole window goes.
  if (obj->kind == GLIM_KIND_WINDOW_CONTENT && obj->parent != nullptr) {
    obj = obj->parent;
  }
  // Free the subtree without recursion: hidden children join the front of
  // the children list, the walk descends to a leaf, frees it (it is always
  // the first child of its parent) and climbs back to the parent.
  GlimObject *cur = obj;
  for (;;) {
    // Hidden children are spliced ahead of the visible ones, so a single descent through children
    // frees both lists.
    if (cur->hidden_children != nullptr) {
      GlimObject *tail = cur->hidden_children;
      while (tail->next != nullptr) {
        tail = tail->next;
      }
      tail->next = cur->children;
      cur->children = cur->hidden_children;
      cur->hidden_children = nullptr;
    }
    if (cur->children != nullptr) {
      cur = cur->children;
      continue;
    }
    if (cur == obj) {
      break;
    }
    // Each descent takes a first child, so the leaf heads its parent's list. Setting children to
    // its next sibling unlinks it without a search.
    GlimObject *parent = cur->parent;
    parent->children = cur->next;
    free_record(cur);
    cur = parent;
  }

  // Saved before the detach clears it; it is also the return value, so a caller can carry on along
  // the list.
  GlimObject *former_next = obj->next;
  if (obj->hover_flags & GLIM_HOVER_REGISTERED) {
    glim::detail::unregister_hover_box(obj);
    // The flag is cleared so that free_record does not unregister the box a second time.
    obj->hover_flags = static_cast<char>(obj->hover_flags & ~GLIM_HOVER_REGISTERED);
  }
  GlimObject *former_parent = obj->parent;
  // The object may sit on its parent's hidden list, and detach_any looks there first.
  Glim_object_detach_any(obj);
  // forget_object reads obj->next for the boundary, and a release function
  // may look at where the object stood; the detach cleared both links.
  obj->next = former_next;
  obj->parent = former_parent;
  free_record(obj);
  ++Glim_Display_Changed;
  return former_next;
}

// New top-level objects go to the front of the root list, so the present head marks where later
// objects end.
GlimObject *Set_PermanentObjs(void) {
  Glim_PermObjBoundary = GlimRootObject;
  return Glim_PermObjBoundary;
}

void Glim_ClearAll(void) {
  std::printf("\nCLEARING ALL OBJECTS\n");
  // Removes from the head until the boundary is reached. With no boundary set, it removes every
  // top-level object.
  while (GlimRootObject != nullptr && GlimRootObject != Glim_PermObjBoundary) {
    Glim_RemoveObject(GlimRootObject);
  }
}

void GlimDrawObjectTree(void) {
  std::printf("\nGLIM Object Tree:\n");
  if (GlimOuterWindow != nullptr) {
    // Only GlimOuterWindow's subtree is printed. The recursion follows children, not siblings or
    // hidden children.
    GlimPrintfObjectTreeRecursive(GlimOuterWindow, 1);
  }
  std::printf("\n");
}

void GlimPrintfObjectTreeRecursive(GlimObject *obj, int depth) {
  // Indents two spaces per level, plus one more.
  for (int i = 0; i <= depth; ++i) {
    std::fputs("  ", stdout);
  }
  // %lx needs an unsigned long, so the pointer goes through uintptr_t.
  const auto address = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(obj));
  switch (obj->kind) {
  case GLIM_KIND_TEXT:
    std::printf("Text (%d %d %d) [%lx] = '%s'", obj->kind, obj->draw_kind, obj->subtype, address,
                text_or_empty(obj));
    break;
  case GLIM_KIND_MENU_ITEM:
    std::printf("Menu Item (%d %d %d) [%lx]", obj->kind, obj->draw_kind, obj->subtype, address);
    std::printf("\tCoords %g %g %g", obj->xleft, obj->ytop, obj->z);
    if (obj->draw_kind == GLIM_DRAW_TEXT) {
      std::printf("\t'%s'\n", text_or_empty(obj));
    }
    break;
  case GLIM_KIND_SELECTION_ITEM:
    std::printf("Selection List  Item (%d %d %d) [%lx]", obj->kind, obj->draw_kind, obj->subtype,
                address);
    std::printf("\tCoords %g %g %g", obj->xleft, obj->ytop, obj->z);
    break;
  default:
    std::printf("%s (%d %d %d) [%lx]", dump_word(obj->kind), obj->kind, obj->draw_kind,
                obj->subtype, address);
    break;
  }
  std::printf(" {xl=%g,xr=%g,yt=%g,yb=%g,z=%g}", obj->xleft, obj->xright, obj->ytop, obj->ybottom,
              obj->z);
  if (obj == Glim_keyboard_focus) {
    std::printf("    <==== KeyBoardFocus !!!");
  }
  std::printf("\n");
  // The check comes after the line is printed, so an object past the limit is shown but its
  // children are not.
  if (depth > kMaxDumpDepth) {
    std::printf("\n--- Truncating recursion, exceeded depth of 1,000. ---\n");
    return;
  }
  for (GlimObject *child = obj->children; child != nullptr; child = child->next) {
    GlimPrintfObjectTreeRecursive(child, depth + 1);
  }
}
