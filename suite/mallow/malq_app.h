// Start-up helpers of the framework's programs.
#pragma once

class QApplication;

class MALQ_APP {
public:
    // A copy of the arguments for the Qt application object, which may reorder or drop
    // the ones it takes itself; the copy lives until the process ends. The last entry is
    // null.
    static char** copy_argv_for_qt(int argc, const char* const* argv);
};

// The program's widget application object; null while there is none.
QApplication* malq_get_app();
