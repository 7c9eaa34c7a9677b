# Program of the example design's CPU.
#
# Each instruction is written exactly as the disassembler shows it (register
# names, decimal immediates, branch and call targets by symbol), so a capture
# of the running CPU reads like this file.  Register use: r4 argument,
# r2 result, r16 pass counter, sp stack, ra return address.
#
# Shape of one pass of the main loop (it never ends):
#   main_loop -> read_sensor -> filter -> scale -> filter -> send_byte
#             -> main_loop
# send_byte waits three rounds of its own small loop (send_wait).

        .text 0x0000

        .func _start
        movui sp, 4096              # stack below 0x1000, above the data
        br main

        .func main
        movi r16, 0
main_loop:
        mov r4, r16
        call read_sensor            # r2 = samples[r16 & 3]
        mov r4, r2
        call filter                 # r2 = 2 * r4 + 3
        mov r4, r2
        call send_byte
        addi r16, r16, 1
        stw r16, 2064               # counter
        br main_loop

        .func read_sensor
        andi r3, r4, 3
        slli r3, r3, 2
        ldw r2, 2048(r3)            # samples
        ret

        .func filter
        addi sp, sp, -4
        stw ra, 0(sp)
        call scale                  # r2 = 2 * r4
        addi r2, r2, 3
        ldw ra, 0(sp)
        addi sp, sp, 4
        ret

        .func scale
        slli r2, r4, 1
        ret

        .func send_byte
        stw r4, 2068                # tx_data
        movi r3, 3
send_wait:
        addi r3, r3, -1
        bne r3, r0, send_wait
        ret

        .data 0x0800

        .object samples             # 0x800
        .word 10, 20, 30, 40
        .object counter             # 0x810
        .word 0
        .object tx_data             # 0x814
        .word 0
