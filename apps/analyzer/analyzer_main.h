// The stand-alone logic analyzer: hands over to the application shell with the
// analyzer's document kind.
#pragma once

// Sets up the message library and runs run_analyzer_app through its program main.
int analyzer_main(int argc, char** argv);
// Builds the shell's application object for the analyzer document, starts it and runs
// the event loop; answers the loop's exit code (0 when the shell could not start).
int run_analyzer_app(int argc, const char** argv);
