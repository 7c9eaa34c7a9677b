// Guards of the library's two shared byte buffers of captured waves: one byte per sample
// for a node's bits (filled by KARV_TX_MANAGER::get_wave) and for sample validity (filled
// by get_wave_mask). Constructing a guard makes its buffer at least n bytes; the buffers
// only grow and live until the library is unloaded. GUI thread only.
#pragma once

class KARV_WAVE_BUFFER {
public:
    // A larger n replaces the buffer by exactly n zero bytes; otherwise it keeps its contents.
    explicit KARV_WAVE_BUFFER(int n);
    static char* data();
    static int capacity();
};

class KARV_WAVE_MASK_BUFFER {
public:
    explicit KARV_WAVE_MASK_BUFFER(int n);
    static char* data();
    static int capacity();
};
