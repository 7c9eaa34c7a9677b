#pragma once

// Programming files of ours: text that names the design and lists the analyzer instances it
// programs, each as its key "NNNNNNNN,CCCCCCCC" (node word and CRC, 8 upper-case
// hexadecimal digits each), keys separated by ';':
//   GLEAMFILE-SIM 1
//   design <name>
//   instances 0001A000,1234ABCD;00000001,0000BEEF
// A file without the "instances" line carries no instance information.

#include "fio.h"

#include <cstdint>
#include <string>
#include <vector>

struct FENW_INSTANCE_KEY
{
    uint32_t node_word = 0;
    uint32_t crc = 0;
};

// The key text of one instance.
std::string fenw_key_text(const FENW_INSTANCE_KEY& key);

// The text of a programming file; false with the reason when the design name cannot be written.
bool fenw_programming_file_text(const std::string& design, const std::vector<FENW_INSTANCE_KEY>& keys,
                                std::string* text, std::string* error = nullptr);

// Writes a programming file; false with the reason when it cannot be written.
bool fenw_write_programming_file(const FIO_PATH& path, const std::string& design,
                                 const std::vector<FENW_INSTANCE_KEY>& keys, std::string* error = nullptr);

// Reads the instance keys; false with the reason for a file that cannot be read or is not a
// programming file of ours. found: the file carries instance information. design, when
// given, gets the name of the design the file was made for (empty: the file names none).
bool fenw_read_instance_keys(const FIO_PATH& path, bool* found, std::vector<FENW_INSTANCE_KEY>* keys,
                             std::string* error = nullptr, std::string* design = nullptr);

// As fenw_read_instance_keys, from the file's bytes; name is the file's name in messages.
bool fenw_read_instance_keys_bytes(const std::string& bytes, const std::string& name, bool* found,
                                   std::vector<FENW_INSTANCE_KEY>* keys, std::string* error = nullptr,
                                   std::string* design = nullptr);

// The instance information of a programming file as text: the keys joined by ';'. True when
// the file was read; found tells whether it carries instance information (info is set only
// then).
bool fenw_export_pvn_data(const FIO_PATH& path, bool* found, std::string* info);

// As fenw_export_pvn_data, from the file's bytes; name is the file's name in messages.
bool fenw_export_pvn_data_bytes(const std::string& bytes, const std::string& name, bool* found, std::string* info);
