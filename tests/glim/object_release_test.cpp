// object_release_test.cpp - the table from kind to release function: which
// release a kind has, and that removal runs it once for every object it
// frees, hidden and nested ones included, while the record is still whole.
#include "tree_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using glim::detail::ReleaseFn;

// release_for_kind maps the plot kind to plot_release and gives nullptr for panel, text, line and
// button, and also for the out-of-range kinds 0 and -1, so a kind with no entry reads as no
// release at all.
TEST(ReleaseTable, PlotsHaveTheirReleaseAndPlainKindsNone) {
  EXPECT_EQ(glim::detail::release_for_kind(GLIM_KIND_PLOT), &glim::detail::plot_release);
  for (int kind : {int{GLIM_KIND_PANEL}, int{GLIM_KIND_TEXT}, int{GLIM_KIND_LINE},
                   int{GLIM_KIND_BUTTON}, 0, -1}) {
    EXPECT_EQ(glim::detail::release_for_kind(kind), nullptr) << "kind " << kind;
  }
}

// Every release the watched kind gets, with the text its object still held.
std::vector<std::pair<GlimObject *, std::string>> released;

// Stores the object's address and a copy of its text at the moment of release, so the test can see
// that the text was still in the record when the release ran. A null text is stored as an empty
// string.
void watch(GlimObject *obj) { released.emplace_back(obj, obj->text != nullptr ? obj->text : ""); }

// Puts watch into the table for the gauge kind before each test and puts the earlier function back
// afterwards. Any object of that kind freed during a test is then recorded in released.
class Removal : public FreshTree {
protected:
  static constexpr int kWatched = GLIM_KIND_GAUGE;
  void SetUp() override {
    FreshTree::SetUp();
    released.clear();
    // released is cleared first so entries from an earlier test cannot count here. The function
    // returned by the swap is kept so that TearDown can restore it.
    previous_ = glim::detail::replace_release_for_kind(kWatched, watch);
  }
  void TearDown() override {
    // Restoring also checks that the table still held watch, which catches a test that swapped in
    // a different function and did not put watch back.
    EXPECT_EQ(glim::detail::replace_release_for_kind(kWatched, previous_), &watch);
    FreshTree::TearDown();
  }
  // Makes a gauge-kind object under parent and names it through its text, and that name is what
  // watch records.
  static GlimObject *watched(GlimObject *parent, const char *name) {
    GlimObject *o = Glim_add_object(kWatched, parent);
    glim::detail::set_object_text(o, name);
    return o;
  }
  // The gauge kind's release as it was before SetUp, written back in TearDown.
  ReleaseFn previous_ = nullptr;
};

// Builds a visible object a with a child a1, a hidden child of root, and a hidden child of a panel
// one level down, plus kept at top level outside root. Removing root must release exactly the four
// inside root, one time each.
TEST_F(Removal, RunsTheKindsReleaseOnceForEveryObjectItFrees) {
  GlimObject *root = outer();
  GlimObject *a = watched(root, "a");
  watched(a, "a1");
  GlimObject *hidden = watched(root, "hidden");
  Glim_object_detach(hidden);
  Glim_object_attach_hidden(root, hidden);
  GlimObject *panel = Glim_add_object(GLIM_KIND_PANEL, root);
  GlimObject *deep = watched(panel, "deep");
  Glim_object_detach(deep);
  Glim_object_attach_hidden(panel, deep);
  GlimObject *kept = watched(nullptr, "kept");

  Glim_RemoveObject(root);
  std::vector<std::string> names;
  for (const auto &r : released) {
    names.push_back(r.second);
  }
  // The names are sorted because the test checks which objects were released and how often, not in
  // what order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "deep", "hidden"}))
      << "each object of the kind once, and only those, with its text still there";
  // kept hangs beside root and not under it, so removing root must not touch it.
  EXPECT_EQ(std::count_if(released.begin(), released.end(),
                          [&](const auto &r) { return r.first == kept; }),
            0);

  // Cleared so that the next removal is counted on its own.
  released.clear();
  Glim_RemoveObject(kept);
  ASSERT_EQ(released.size(), 1u) << "a top-level object is released too";
  EXPECT_EQ(released[0].first, kept);
}

// Replacing with nullptr returns the function that was there before, which is watch. The kind then
// has no release, so removal frees the object without a call. Putting watch back at the end keeps
// TearDown's check true.
TEST_F(Removal, AKindTakenOutOfTheTableIsNoLongerReleased) {
  EXPECT_EQ(glim::detail::replace_release_for_kind(kWatched, nullptr), &watch);
  EXPECT_EQ(glim::detail::release_for_kind(kWatched), nullptr);
  Glim_RemoveObject(watched(nullptr, "gone"));
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(glim::detail::replace_release_for_kind(kWatched, watch), nullptr);
}

} // namespace
