// file_paths.cpp - the small string and path routines of the file browser,
// which the test player shares: bounded copies, word lists, the word
// splitter, path normalisation, $VAR expansion, the wildcard and the ignore
// list. Pure functions of their arguments (and the environment), so they
// are tested without a display.
#include "glim_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An entry matches a name either by whole-string equality (exact) or, when not exact, wherever its
// text appears inside the name.
struct IgnoreEntry {
  std::string name;
  bool exact;
};

// Newest first.
std::vector<IgnoreEntry> &ignore_list() {
  // One function-local list shared by every ignore routine below; reset_file_paths empties it
  // between tests.
  static std::vector<IgnoreEntry> list;
  return list;
}

// The path's components between slashes; a leading slash gives no empty
// first component (the caller keeps it apart).
std::vector<std::string_view> split_components(std::string_view path) {
  // The loop runs while start <= size, so a trailing slash yields a final empty component ("a/"
  // gives "a" and "") and an empty path yields one empty component.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

} // namespace

extern "C" {

// Copies at most n-1 bytes and always terminates when dst is given and n >= 1; a null src leaves
// an empty string. Example: n = 4, src "hello" gives "hel".
void strcpy_safe(char *dst, const char *src, int n) {
  if (dst == nullptr || n < 1) {
    return;
  }
  const std::size_t limit = static_cast<std::size_t>(n - 1);
  const std::size_t len = src == nullptr ? 0 : strnlen(src, limit);
  if (len > 0) {
    std::memcpy(dst, src, len);
  }
  dst[len] = '\0';
}

// Drops the first k characters in place; memmove because source and destination overlap, and
// len-cut+1 carries the terminator. A k past the end empties the string.
void glim_shorten_string_at_front(char *s, int k) {
  if (s == nullptr || k <= 0) {
    return;
  }
  const std::size_t len = std::strlen(s);
  const std::size_t cut = std::min(len, static_cast<std::size_t>(k));
  std::memmove(s, s + cut, len - cut + 1);
}

// A name that fits is copied whole; otherwise n-3 characters are kept and ".." plus its terminator
// appended. Example: "abcdefgh" with n = 5 keeps "ab" and gives "ab..".
void glim_truncate_fname(char *dst, const char *name, int n) {
  if (dst == nullptr || name == nullptr || n < 0) {
    return;
  }
  const std::size_t len = std::strlen(name);
  if (len <= static_cast<std::size_t>(n)) {
    std::memcpy(dst, name, len + 1);
    return;
  }
  const std::size_t keep = n >= 3 ? static_cast<std::size_t>(n - 3) : 0;
  std::memcpy(dst, name, keep);
  std::memcpy(dst + keep, "..", 3);
}

// Adding 100 before the second modulo keeps negative input in 0..99: -5 gives "95", 123 gives
// "23".
void glim_format_minutes(int m, char *dst) {
  std::snprintf(dst, 3, "%02d", ((m % 100) + 100) % 100);
}

// Frees every node and its text, then nulls the head so the list can be filled again.
void Glim_clear_word_list(GlimWordList **list) {
  if (list == nullptr) {
    return;
  }
  GlimWordList *w = *list;
  while (w != nullptr) {
    GlimWordList *next = w->next;
    std::free(w->text);
    std::free(w);
    w = next;
  }
  *list = nullptr;
}

// Walks to the tail, so each append costs the list's length; if either allocation fails the list
// is left unchanged.
void Glim_add_word_to_end_of_list(GlimWordList **list, const char *text) {
  if (list == nullptr || text == nullptr) {
    return;
  }
  auto *node = static_cast<GlimWordList *>(std::calloc(1, sizeof(GlimWordList)));
  char *copy = strdup(text);
  if (node == nullptr || copy == nullptr) {
    std::free(node);
    std::free(copy);
    return;
  }
  node->text = copy;
  GlimWordList **end = list;
  while (*end != nullptr) {
    end = &(*end)->next;
  }
  *end = node;
}

// Skips leading delimiters, copies the next run of non-delimiters into word and removes both from
// buffer. Example: buffer "  ab cd" with " " gives word "ab" and buffer " cd"; with no word left,
// word and buffer both end empty.
void Glim_next_word(char *buffer, char *word, const char *delimiters) {
  const std::size_t skip = std::strspn(buffer, delimiters);
  const std::size_t len = std::strcspn(buffer + skip, delimiters);
  std::memcpy(word, buffer + skip, len);
  word[len] = '\0';
  glim_shorten_string_at_front(buffer, static_cast<int>(skip + len));
}

// Repeats, so "././a" becomes "a".
void glim_eliminate_leading_dot(char *path) {
  while (path[0] == '.' && path[1] == '/') {
    glim_shorten_string_at_front(path, 2);
  }
}

// Pairs "X/.." are cancelled in passes until none remain: "a/b/../../c" becomes "a/../c", then
// "c". Single "." components inside the path are kept.
void glim_reduce_pathname(char *p) {
  if (p == nullptr) {
    return;
  }
  std::string path(p);
  for (char &c : path) {
    if (c == '\\') {
      c = '/';
    }
  }
  if (path == ".") {
    path.clear();
  }
  // Each pass removes one slash of a pair, so "a///b" ends as "a/b".
  for (std::size_t at; (at = path.find("//")) != std::string::npos;) {
    path.erase(at, 1);
  }
  // The size check keeps a lone "/" as the root.
  if (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  // Components are split after the root slash and the slash is put back on joining, so no empty
  // first component appears.
  const bool rooted = !path.empty() && path[0] == '/';
  for (bool changed = true; changed;) {
    changed = false;
    const std::vector<std::string_view> parts =
        split_components(std::string_view(path).substr(rooted ? 1 : 0));
    std::vector<std::string_view> kept;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // ".." followed by ".." is not a pair, so leading ".." survive: "../../a" stays as is.
      if (parts[i] != ".." && i + 1 < parts.size() && parts[i + 1] == "..") {
        ++i; // X/.. cancel out
        changed = true;
        continue;
      }
      kept.push_back(parts[i]);
    }
    std::string joined = rooted ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
      joined += (i > 0 ? "/" : "");
      joined += kept[i];
    }
    path = joined;
  }
  // A path whose components all cancel, such as "a/..", ends as ".".
  if (path.empty()) {
    path = ".";
  }
  // Never longer than what came in, except that "" becomes ".".
  std::memcpy(p, path.c_str(), path.size() + 1);
}

// Expands $NAME only at the start or right after a slash or backslash; the name runs to the next
// separator. Unset or empty names stay as written, "a$B" is untouched. Returns 0, or -1 with p
// unchanged when the result would exceed 2047 characters.
int Glim_EnvironVarFilter(char *p) {
  constexpr std::size_t kBuffer = 2048;
  if (p == nullptr) {
    return 0;
  }
  std::string path(p, strnlen(p, kBuffer - 1));
  if (path.find('$') == std::string::npos) {
    return 0;
  }
  std::size_t i = 0;
  while (i < path.size()) {
    const bool starts = path[i] == '$' && (i == 0 || path[i - 1] == '/' || path[i - 1] == '\\');
    if (!starts) {
      ++i;
      continue;
    }
    const std::size_t end = std::min(path.find_first_of("/\\", i + 1), path.size());
    const std::string var = path.substr(i + 1, end - i - 1);
    const char *value = var.empty() ? nullptr : std::getenv(var.c_str());
    if (value == nullptr) {
      i = end;
      continue;
    }
    path.replace(i, end - i, value);
    // Skipping the inserted value keeps a '$' inside it from being expanded again.
    i += std::strlen(value);
  }
  if (path.size() > kBuffer - 1) {
    std::fprintf(stderr,
                 "GlimError: '%s' is longer than %zu characters once its variables are "
                 "expanded; left as written.\n",
                 p, kBuffer - 1);
    return -1;
  }
  std::memcpy(p, path.c_str(), path.size() + 1);
  return 0;
}

// Plain substring test against each pattern of a null-terminated array, not glob matching; the
// first pattern found inside name returns 1.
int glim_wildcard_match(const char *name, char **patterns) {
  if (name == nullptr || patterns == nullptr) {
    return 0;
  }
  for (char **pat = patterns; *pat != nullptr; ++pat) {
    if (std::strstr(name, *pat) != nullptr) {
      return 1;
    }
  }
  return 0;
}

// Inserted at the front so lookups see the newest entry first; the same name may be added more
// than once.
void Glim_ignore_file(const char *name, int exact) {
  if (name != nullptr) {
    ignore_list().insert(ignore_list().begin(), IgnoreEntry{name, exact != 0});
  }
}

void Glim_clear_ignore_file_list(void) { ignore_list().clear(); }

// Removes every entry with this text, whatever its exact flag.
void Glim_clear_ignored_file(const char *name) {
  if (name == nullptr) {
    return;
  }
  std::erase_if(ignore_list(), [name](const IgnoreEntry &e) { return e.name == name; });
}

// Returns 1 as soon as any entry matches by its own rule.
int glim_ignored_file(const char *name) {
  if (name == nullptr) {
    return 0;
  }
  for (const IgnoreEntry &e : ignore_list()) {
    if (e.exact ? e.name == name : std::strstr(name, e.name.c_str()) != nullptr) {
      return 1;
    }
  }
  return 0;
}

} // extern "C"

namespace glim::detail {

void reset_file_paths() { ignore_list().clear(); }

} // namespace glim::detail
