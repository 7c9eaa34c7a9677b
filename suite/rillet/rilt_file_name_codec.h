// The local 8-bit encoding the shell gives Qt: UTF-8 where the bytes are UTF-8, and every
// other byte of a file name kept as a character of its own, so a name read from the command
// line or a folder opens the file of that name when it is handed back to the system.
#ifndef RILT_FILE_NAME_CODEC_H
#define RILT_FILE_NAME_CODEC_H

// Makes the encoding above the locale's, where the locale's is UTF-8. Once per process.
void rilt_keep_file_name_bytes();

#endif
