/*
 * Finds the version of an installed suite and the place of its Java runtime. A version query
 * settles the root folder first, from the argument or else from an environment variable, then
 * reads one line of a file below it and cuts the version out of that line; failure on the way ends
 * in a fixed fallback text. In the pointer form, the two version queries and the runtime offset
 * each keep their text in a static buffer of their own, so a call replaces just its own earlier
 * result.
 */
#include "zopConfig.h"

#include "fio.h"

#include <cstdio>
#include <cstring>

namespace {

// Far more than a version line; a larger file is not a version file.
constexpr size_t kMaxVersionFileBytes = 64 * 1024;

// Only the first line matters. A missing file is the usual "unknown" version; anything
// else refused (a folder, a pipe, a device, an oversized file) is also said on stderr.
bool read_first_line(const std::string& path, std::string& line) {
  std::string text, reason;
  if (!fio_read_regular_file(path, kMaxVersionFileBytes, &text, &reason)) {
    if (reason != FIO_CANNOT_BE_READ || fio_is_regular_file(path))
      fprintf(stderr, "%s %s\n", path.c_str(), reason.c_str());
    return false;
  }
  if (text.size() > kMaxVersionFileBytes) {
    fprintf(stderr, "%s %s\n", path.c_str(), FIO_TOO_LARGE);
    return false;
  }
  const size_t end = text.find('\n');
  // The line keeps its newline; parse cuts it off later together with what else follows the
  // version.
  line = end == std::string::npos ? text : text.substr(0, end + 1);
  return true;
}

void cut_at(std::string& s, char c) {
  size_t p = s.find(c);
  if (p != std::string::npos)
    s.erase(p);
}

// In "Version: 20.1 Service Pack 2" start is 9 and the marker is found at 13, so the tail is "2"
// and the result "20.1" + "sp" + "2".
bool parse(const std::string& path, std::string& out) {
  std::string line;
  if (!read_first_line(path, line)) {
    out = "unknown";
    return false;
  }
  static const std::string kVersion = "Version: ";
  static const std::string kServicePack = " Service Pack ";
  size_t start = line.find(kVersion);
  // Without the "Version: " marker the text is taken from the start of the line.
  start = start == std::string::npos ? 0 : start + kVersion.size();
  size_t sp = line.find(kServicePack, start);
  std::string tail = line.substr(sp == std::string::npos ? start : sp + kServicePack.size());
  for (char c : {' ', ',', '\r', '\n'})
    cut_at(tail, c);
  out = sp == std::string::npos ? tail : line.substr(start, sp - start) + "sp" + tail;
  return true;
}

// An empty root is caught before the join; otherwise the path would become a file directly below
// "/".
std::string read_version(const std::string& root, const char* file, const char* fallback) {
  std::string v;
  if (root.empty() || !parse(root + file, v))
    v = fallback;
  return v;
}

std::string root_or_variable(env_arg root, const char* variable) {
  if (nwrap::defined(root))
    return nwrap::str(root);
  return nwrap::str(get_env_var(variable, false));
}

#if NWRAP_POINTER_FORM
const char* in_buffer(std::string& buffer, const std::string& text) {
  buffer = text;
  return buffer.c_str();
}
#endif

}  // namespace

env_text get_morvane_version(env_arg root) {
  std::string v = read_version(root_or_variable(root, "MORVANE_ROOTDIR"), "/trel_builder/version.txt",
                               "morvane-unknown");
#if NWRAP_POINTER_FORM
  static std::string buffer;
  return in_buffer(buffer, v);
#else
  return v;
#endif
}

env_text get_ulva2_kit_version(env_arg root) {
  std::string v = read_version(root_or_variable(root, "TREL_KIT_ULVA2"), "/version.txt", "ulva2-unknown");
#if NWRAP_POINTER_FORM
  static std::string buffer;
  return in_buffer(buffer, v);
#else
  return v;
#endif
}

#if NWRAP_POINTER_FORM
int parse_version_file(const char* path, char* out, size_t size) {
  std::string v;
  int rc = path && parse(path, v) ? 1 : 0;
  if (!path)
    v = "unknown";
  if (out && size > 0) {
    // One byte is kept for the terminator: a ten-character version in a buffer of six is cut to
    // five characters and still returns 1.
    size_t n = std::min(v.size(), size - 1);
    memcpy(out, v.data(), n);
    out[n] = '\0';
  }
  return rc;
}
#else
int parse_version_file(const std::string& path, std::string& out) { return parse(path, out) ? 1 : 0; }
#endif

env_text get_jre_offset() {
  std::string offset = "/bin64/jre64/bin/" + nwrap::config().java_program;
#if NWRAP_POINTER_FORM
  static std::string buffer;
  return in_buffer(buffer, offset);
#else
  return offset;
#endif
}

env_text get_jre_dir() {
  env_text over = get_env_var("NATIVE_WRAP_JRE_DIR_OVERRIDE", false);
  // Value form: an empty override is no override; pointer form: it is used.
  std::string dir = nwrap::defined(over) ? nwrap::str(over) : std::string("MORVANE_BINDIR/jre64");
  return nwrap::to_env_text(nwrap::str(expand_env_vars(dir.c_str())));
}

env_text get_java_exe() {
  std::string exe = nwrap::str(get_jre_dir()) + "/bin/" + nwrap::config().java_program;
  return nwrap::to_env_text(nwrap::str(expand_env_vars(exe.c_str())));
}
