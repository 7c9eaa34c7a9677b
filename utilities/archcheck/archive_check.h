#pragma once

// The archive rule of archcheck: every entry is stored uncompressed, without flags, and
// needs at most version 1.0 to extract.

#include <cstdio>
#include <string>

// Walks the local headers from the file's current position up to the central directory.
// True when the archive keeps the rule; otherwise false with the message to print.
bool check_archive(FILE* f, std::string* message);
