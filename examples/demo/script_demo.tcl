# Drives the analyzer editor from a plain Tcl shell, with no display:
#   tclsh script_demo.tcl <path of pvn_karv.so> <list file to write>
# It opens the example session (and so the design beside it), activates its captured log by
# name, makes trigger level 0 advanced and undoes that, adds a mnemonic table through the
# scripted setup dialog, writes the capture's list file and adds a node of the design by its
# name: the timer's tick, which the next run taps. The commands have no run, save or export:
# the list file is the script's output, and a node added after the capture is not in it.
if {[llength $argv] != 2} {
    puts stderr "usage: tclsh script_demo.tcl <pvn_karv.so> <list file>"
    exit 2
}
lassign $argv library list_file
set session [file normalize [file join [file dirname [info script]] demo.lmq]]

load $library Karv

proc step {text script} {
    if {[catch {uplevel 1 $script} message]} {
        puts stderr "$text: $message"
        exit 1
    }
    puts "$text"
}

step "opened [file tail $session]" {karv_open_file -filename $session}
step "activated log_1" {
    karv_set_active -signal_set_name signal_set_1 -trigger_name trigger_1 -log_name log_1
}
step "trigger level 0 advanced" {karv_switch_to_advanced_view -combobox_type 0}
step "undone" {karv_undo_view}
step "added mnemonic table states" {
    karv_on_mnemonic_dialog -action {add table} -table_name states -table_width 4
}
step "wrote [file tail $list_file]" {karv_show_list_view -filename $list_file}
step "added node timer|tick" {karv_add_node -filename $session -nodename timer|tick}
