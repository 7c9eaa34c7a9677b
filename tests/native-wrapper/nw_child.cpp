// Child program of the launcher library tests.
//   args A...      prints every argument as [A] on its own line
//   exit N         exits with N
//   print N        prints N times 'x'
//   text T         prints T as it stands
//   signal         ends itself with SIGTERM
//   touch FILE     creates FILE
//   env NAME       prints the variable's value
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2)
    return 0;
  const char* mode = argv[1];
  if (!strcmp(mode, "args")) {
    for (int i = 2; i < argc; ++i)
      printf("[%s]\n", argv[i]);
  } else if (!strcmp(mode, "exit") && argc > 2) {
    return atoi(argv[2]);
  } else if (!strcmp(mode, "print") && argc > 2) {
    for (int i = atoi(argv[2]); i > 0; --i)
      putchar('x');
  } else if (!strcmp(mode, "text") && argc > 2) {
    fputs(argv[2], stdout);
  } else if (!strcmp(mode, "signal")) {
    fflush(stdout);
    signal(SIGTERM, SIG_DFL);
    raise(SIGTERM);
  } else if (!strcmp(mode, "touch") && argc > 2) {
    if (FILE* f = fopen(argv[2], "w"))
      fclose(f);
  } else if (!strcmp(mode, "env") && argc > 2) {
    const char* v = getenv(argv[2]);
    printf("%s", v ? v : "<unset>");
  }
  return 0;
}
