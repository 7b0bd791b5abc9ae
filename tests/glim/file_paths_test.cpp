// The file browser's string and path routines: normalisation and $VAR
// expansion as tables, the word splitter, bounded copies, the wildcard and
// the ignore list.
#include "glim.h"
#include "glim_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs glim_reduce_pathname on a writable copy and returns the text up to the first NUL, so any
// bytes left behind a shortened path are dropped.
std::string reduced(const std::string &path) {
  std::vector<char> buf(path.begin(), path.end());
  // Two extra bytes, not one: the empty input needs room for the '.' it becomes plus that string's
  // terminator.
  buf.resize(path.size() + 2, '\0'); // "" becomes "."
  glim_reduce_pathname(buf.data());
  return buf.data();
}

// Traces: "a/../../b" cancels a/.. and keeps the unmatched .., giving "../b"; "/a/b/../../.."
// keeps a .. past the root as "/.."; an inner "./" stays and backslashes become slashes.
TEST(FilePaths, ReducePathname) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"a/b/../c", "a/c"},
      {"../a/b/..", "../a"},
      {"/x/..", "/"},
      {"./", "."},
      {"x//y/", "x/y"},
      {".", "."},
      {"", "."},
      {"/", "/"},
      {"a\\b\\..\\c", "a/c"},
      {"a/./b", "a/./b"},
      {"../../a", "../../a"},
      {"a/b/c/../..", "a"},
      {"a/../../b", "../b"},
      {"////", "/"},
      {"a/..", "."},
      {"/a/b/../../..", "/.."},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(reduced(c.in), c.out) << "from " << c.in;
  }
}

// A set variable is replaced only where a component begins: at the start or after a slash or
// backslash. One inside a word, an unset one and a bare $ stay as written, and a value with a
// space goes in unchanged.
TEST(FilePaths, EnvironmentVariablesExpandOnlyAtTheStartOfAComponent) {
  ::setenv("GLIM_TEST_HOME", "/home/ann", 1);
  ::setenv("GLIM_TEST_SUB", "src dir", 1);
  ::unsetenv("GLIM_TEST_UNSET");
  const struct {
    const char *in, *out;
  } cases[] = {
      {"$GLIM_TEST_HOME/src", "/home/ann/src"},
      {"a$GLIM_TEST_HOME", "a$GLIM_TEST_HOME"},
      {"$GLIM_TEST_UNSET/x", "$GLIM_TEST_UNSET/x"},
      {"x/$GLIM_TEST_SUB/$GLIM_TEST_HOME", "x/src dir//home/ann"},
      {"x\\$GLIM_TEST_SUB", "x\\src dir"},
      {"no variables", "no variables"},
      {"$", "$"},
  };
  for (const auto &c : cases) {
    char buf[2048];
    strcpy_safe(buf, c.in, sizeof buf);
    EXPECT_EQ(Glim_EnvironVarFilter(buf), 0);
    EXPECT_STREQ(buf, c.out) << "from " << c.in;
  }
}

TEST(FilePaths, AnExpansionThatWouldOverflowTheBufferIsRefused) {
  // Twice 1500 characters plus the slash make 3001, past the 2047 limit, so the expansion is
  // refused with -1 and a message on stderr.
  const std::string huge(1500, 'v');
  ::setenv("GLIM_TEST_HUGE", huge.c_str(), 1);
  char buf[2048];
  strcpy_safe(buf, "$GLIM_TEST_HUGE/$GLIM_TEST_HUGE", sizeof buf);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Glim_EnvironVarFilter(buf), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than 2047"), std::string::npos);
  EXPECT_STREQ(buf, "$GLIM_TEST_HUGE/$GLIM_TEST_HUGE") << "left as written";
}

TEST(FilePaths, NextWordConsumesTheBufferWordByWord) {
  // '*' is a delimiter, so "*.c" yields ".c"; word has the buffer's size so any word fits, and the
  // loop stops at the first empty word, once only delimiters remain.
  char buffer[] = "  *.c\t*.h  ";
  char word[sizeof buffer];
  std::vector<std::string> words;
  for (;;) {
    Glim_next_word(buffer, word, " \t*");
    if (word[0] == '\0') {
      break;
    }
    words.emplace_back(word);
  }
  EXPECT_EQ(words, (std::vector<std::string>{".c", ".h"}));
  char rest[] = "one two";
  char w[sizeof rest];
  Glim_next_word(rest, w, " ");
  EXPECT_STREQ(w, "one");
  EXPECT_STREQ(rest, " two") << "the delimiter that ended the word stays";
}

TEST(FilePaths, BoundedCopiesAndSmallFormats) {
  char buf[8] = "xxxxxxx";
  // The size counts the terminator: 5 keeps four characters, 1 keeps none, and a null source gives
  // an empty string.
  strcpy_safe(buf, "abcdefghij", 5);
  EXPECT_STREQ(buf, "abcd");
  strcpy_safe(buf, "abc", 1);
  EXPECT_STREQ(buf, "");
  strcpy_safe(buf, nullptr, 8);
  EXPECT_STREQ(buf, "");

  char s[] = "abcdef";
  // Drops the first n characters; a count past the length empties the string.
  glim_shorten_string_at_front(s, 2);
  EXPECT_STREQ(s, "cdef");
  glim_shorten_string_at_front(s, 99);
  EXPECT_STREQ(s, "");

  char t[16];
  glim_truncate_fname(t, "short", 8);
  EXPECT_STREQ(t, "short");
  // A 16-character name into a width of 8: five characters plus ".." make seven, leaving the
  // eighth byte for the terminator.
  glim_truncate_fname(t, "a-long-file-name", 8);
  EXPECT_STREQ(t, "a-lon..");

  char m[3];
  glim_format_minutes(7, m);
  EXPECT_STREQ(m, "07");
  glim_format_minutes(59, m);
  EXPECT_STREQ(m, "59");

  char dots[] = "././a/./b";
  // Every leading "./" goes; the inner one stays.
  glim_eliminate_leading_dot(dots);
  EXPECT_STREQ(dots, "a/./b");
}

TEST(FilePaths, WordListsKeepTheirOrderAndFreeEverything) {
  // The list starts as a null head; appends keep their order, and clearing frees the nodes and
  // nulls the head.
  GlimWordList *list = nullptr;
  Glim_add_word_to_end_of_list(&list, "/tmp");
  Glim_add_word_to_end_of_list(&list, "/home");
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->text, "/tmp");
  ASSERT_NE(list->next, nullptr);
  EXPECT_STREQ(list->next->text, "/home");
  EXPECT_EQ(list->next->next, nullptr);
  Glim_clear_word_list(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(FilePaths, WildcardPatternsMatchAsSubstrings) {
  char c[] = ".c", h[] = ".h";
  // The pattern array ends at a null pointer; an empty one matches nothing.
  char *patterns[] = {c, h, nullptr};
  EXPECT_EQ(glim_wildcard_match("x.c", patterns), 1);
  EXPECT_EQ(glim_wildcard_match("x.cpp", patterns), 1) << "a substring, not a suffix";
  EXPECT_EQ(glim_wildcard_match("x.o", patterns), 0);
  char *none[] = {nullptr};
  EXPECT_EQ(glim_wildcard_match("x.o", none), 0);
}

TEST(FilePaths, IgnoreListMatchesExactOrAnywhereAndIsReset) {
  // A second argument of 1 makes the entry match a whole name only, 0 anywhere within it. The list
  // is shared state, so the test empties it before it ends.
  Glim_ignore_file("core", 1);
  Glim_ignore_file(".o", 0);
  EXPECT_EQ(glim_ignored_file("core"), 1);
  EXPECT_EQ(glim_ignored_file("core.txt"), 0) << "exact entries match whole names";
  EXPECT_EQ(glim_ignored_file("main.o"), 1);
  EXPECT_EQ(glim_ignored_file("main.c"), 0);
  Glim_clear_ignored_file(".o");
  EXPECT_EQ(glim_ignored_file("main.o"), 0);
  glim::detail::reset_toolkit();
  EXPECT_EQ(glim_ignored_file("core"), 0) << "the toolkit reset empties the list";
  Glim_ignore_file("x", 0);
  Glim_clear_ignore_file_list();
  EXPECT_EQ(glim_ignored_file("x"), 0);
}

} // namespace
