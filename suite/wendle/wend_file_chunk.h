#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class QIODevice;
class WEND_DATA_LOG;

// A log's binary chunk in the ".lmq" file, after the XML: the signal rows as the log keeps
// them, the validity row, then one little-endian 32-bit trigger position per segment. Each
// chunk starts on an ALIGNMENT boundary; the XML states its offset, size and CRC-32.
namespace wend_file_chunk {

constexpr int64_t ALIGNMENT = 4096;

int64_t align(int64_t offset);
// Segments of a log of these sizes (one for an unsegmented or empty log); -1 when invalid.
int64_t segment_count(int samples, int segment_size);
// Bytes of the chunk of a log of these sizes; -1 when invalid.
int64_t chunk_size(int samples, int width, int segment_size);
// zlib's CRC-32 over the log's chunk as it will be written.
uint32_t checksum(const WEND_DATA_LOG& log);
uint32_t checksum(uint32_t crc, const void* data, size_t size);
// Fills a block piece by piece on several threads, each piece summed as soon as it is in
// place, and continues crc over the whole block. fill gets a piece's offset in the block, its
// bytes and their count, and may run on any thread; false when any piece could not be filled.
using FILL = std::function<bool(size_t offset, uint8_t* bytes, size_t size)>;
bool fill_and_checksum(uint32_t* crc, uint8_t* data, size_t size, const FILL& fill);
// Writes the chunk straight from the log's buffers; false on a short write.
bool write(QIODevice* device, const WEND_DATA_LOG& log);

} // namespace wend_file_chunk
