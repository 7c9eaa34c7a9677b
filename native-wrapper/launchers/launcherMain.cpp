#include "launcherMain.h"

#include <climits>

const char* const composer_class = "com.korwen.compose.ComposerApp";

int parse_splash_index(const char* text) {
  long long index = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    index = index * 10 + (*p - '0');
    if (index > INT_MAX) {
      return INT_MAX;
    }
  }
  return static_cast<int>(index);
}
