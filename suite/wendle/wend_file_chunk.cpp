#include "wend_file_chunk.h"

// Before Qt, whose emit keyword clashes with a name in oneTBB.
#include <tbb/parallel_for.h>

#include "wend_data_log.h"
#include "wend_fork_join.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <climits>
#include <vector>

#include <zlib.h>

namespace wend_file_chunk {

namespace {

// Trigger positions pass through this many at a time in file byte order.
constexpr size_t POSITION_BLOCK = 1024;

// Bytes of a piece a block is filled and summed in; a smaller block is one piece. One huge
// page of the rows: two threads faulting in the same huge page would each clear one.
constexpr size_t PIECE = WEND_DATA_LOG::HUGE_PAGE;

template <class SINK>
bool each_position_block(const WEND_DATA_LOG& log, SINK sink)
{
    const auto& positions = log.trigger_positions();
    int32_t block[POSITION_BLOCK];
    for (size_t done = 0; done < positions.size();) {
        const size_t n = std::min(POSITION_BLOCK, positions.size() - done);
        for (size_t i = 0; i < n; ++i)
            block[i] = qToLittleEndian<int32_t>(positions[done + i]);
        if (!sink(block, n * sizeof(int32_t)))
            return false;
        done += n;
    }
    return true;
}

} // namespace

int64_t align(int64_t offset)
{
    return (offset + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
}

int64_t segment_count(int samples, int segment_size)
{
    if (samples < 0 || segment_size < 0 || (samples > 0 && (segment_size == 0 || segment_size > samples)))
        return -1;
    return samples == 0 ? 1 : (int64_t(samples) + segment_size - 1) / segment_size;
}

int64_t chunk_size(int samples, int width, int segment_size)
{
    const int64_t bits = WEND_DATA_LOG::packed_size(samples, width);
    const int64_t segments = segment_count(samples, segment_size);
    if (bits < 0 || segments < 0)
        return -1;
    return bits + WEND_DATA_LOG::row_bytes(samples) + segments * int64_t(sizeof(int32_t));
}

uint32_t checksum(uint32_t crc, const void* data, size_t size)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    while (size > 0) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(size, UINT_MAX / 2));
        crc = static_cast<uint32_t>(crc32(crc, bytes, piece));
        bytes += piece;
        size -= piece;
    }
    return crc;
}

bool fill_and_checksum(uint32_t* crc, uint8_t* data, size_t size, const FILL& fill)
{
    const size_t pieces = (size + PIECE - 1) / PIECE;
    std::vector<uint32_t> sums(pieces);
    std::atomic<bool> filled{true};
    char spawned = 0, done = 0;
    wend_fork_join::release(&spawned);
    tbb::parallel_for(size_t(0), pieces, [&](size_t i) {
        wend_fork_join::acquire(&spawned);
        const size_t offset = i * PIECE, length = std::min(PIECE, size - offset);
        if (!filled.load(std::memory_order_relaxed) || !fill(offset, data + offset, length))
            filled.store(false, std::memory_order_relaxed);
        else
            sums[i] = checksum(0, data + offset, length);
        wend_fork_join::release(&done);
    });
    wend_fork_join::acquire(&done);
    if (!filled.load())
        return false;
    for (size_t i = 0; i < pieces; ++i) {
        const size_t length = std::min(PIECE, size - i * PIECE);
        *crc = static_cast<uint32_t>(crc32_combine(*crc, sums[i], static_cast<z_off_t>(length)));
    }
    return true;
}

uint32_t checksum(const WEND_DATA_LOG& log)
{
    uint32_t crc = static_cast<uint32_t>(crc32(0, Z_NULL, 0));
    crc = checksum(crc, log.bits_data(), log.bits_size());
    crc = checksum(crc, log.validity_data(), log.validity_size());
    each_position_block(log, [&crc](const void* data, size_t size) {
        crc = checksum(crc, data, size);
        return true;
    });
    return crc;
}

bool write(QIODevice* device, const WEND_DATA_LOG& log)
{
    auto put = [device](const void* data, size_t size) {
        // QIODevice takes at most 2^63 bytes a call; a log is far below that.
        return device->write(static_cast<const char*>(data), static_cast<qint64>(size)) == qint64(size);
    };
    return put(log.bits_data(), log.bits_size()) && put(log.validity_data(), log.validity_size()) &&
           each_position_block(log, put);
}

} // namespace wend_file_chunk
