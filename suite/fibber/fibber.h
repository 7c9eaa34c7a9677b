// Regression-test mode: while it is on, the shell and the editors skip the
// modal dialogs that a scripted run cannot answer.
#ifndef FIBBER_H
#define FIBBER_H

bool tst_is_regtest_mode();

// Switched by the host that runs the regression scripts (and by tests).
void tst_set_regtest_mode(bool on);

#endif
