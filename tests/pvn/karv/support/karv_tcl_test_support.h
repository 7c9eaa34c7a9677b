// An interpreter with the package loaded in this program, in regression-test mode, with
// scripted modal dialogs run at once and recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fibber.h"
#include "pellow_test_seam.h"
#include "rilt_app.h"
#include "support/karv_test_support.h"
#include "tesl.h"

class KARV_TCL_TEST : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        tst_set_regtest_mode(true);
        rilt_set_modal_dlg_delay_override(0);
        rilt_clear_modal_dlg_record();
        Tcl_FindExecutable(nullptr);
        interp = Tcl_CreateInterp();
        tesl_set_interpreter(interp);
        ASSERT_EQ(eval("load {} Karv"), TCL_OK) << result();
    }
    // Windows made by a test go before this runs.
    void TearDown() override
    {
        Tcl_DeleteInterp(interp);
        tesl_set_interpreter(nullptr);
        rilt_clear_modal_dlg_record();
        rilt_set_modal_dlg_delay_override(-1);
        tst_set_regtest_mode(false);
        KARV_SETTINGS_TEST::TearDown();
    }
    int eval(const std::string& script) { return Tcl_Eval(interp, script.c_str()); }
    std::string result() const { return Tcl_GetStringResult(interp); }
    // The scripted dialogs' texts as "text => status result".
    std::vector<std::string> runs() const
    {
        std::vector<std::string> texts;
        for (const RILT_MODAL_SCRIPT_RUN& run : rilt_get_modal_dlg_script_runs()) {
            texts.push_back(run.text + " => " + std::to_string(run.status) + " " + run.result);
        }
        return texts;
    }

    MSG_TEST_SEAM seam;
    Tcl_Interp* interp = nullptr;
};
