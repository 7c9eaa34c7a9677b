#pragma once

// Thrown after a fatal message has been printed; main returns the code.
// Unwinding (instead of exit()) closes and flushes any file being written.
struct ExitRequest {
    int code;
};
