#include "pictake/png/checksum.h"

#include "pictake/png/png_scratch.h"
#include "platform/processor.h"

namespace {

// The reflected polynomial's remainders of the sixteen nibbles: the file
// holds these 64 bytes, and the byte table of 1,024 is built from them in
// the scratch when a file starts.
const uint32_t kCrcNibbles[16] = { 0x00000000ul, 0x1DB71064ul, 0x3B6E20C8ul, 0x26D930ACul, 0x76DC4190ul,
    0x6B6B51F4ul, 0x4DB26158ul, 0x5005713Cul, 0xEDB88320ul, 0xF00F9344ul, 0xD6D6A3E8ul, 0xCB61B38Cul,
    0x9B64C2B0ul, 0x86D3D2D4ul, 0xA00AE278ul, 0xBDBDF21Cul };

const uint16_t kAdlerModulus = 65521;

}

void crc32_prepare()
{
    png_scratch.wide_registers = processor_has_386_registers();
    uint32_t* table = png_scratch.crc_table;
    for (uint16_t i = 0; i < 256; ++i) {
        uint32_t crc = i;
        crc = (crc >> 4) ^ kCrcNibbles[crc & 15];
        table[i] = (crc >> 4) ^ kCrcNibbles[crc & 15];
    }
}

uint32_t crc32_update(uint32_t crc, const uint8_t* bytes, uint16_t count)
{
    if (png_scratch.wide_registers) {
        png_crc_bytes_386(&crc, bytes, count, png_scratch.crc_table);
    } else {
        png_crc_bytes(&crc, bytes, count, png_scratch.crc_table);
    }
    return crc;
}

#if !defined(__WATCOMC__) || defined(PICTAKE_PORTABLE_CRC_BYTES)

void png_crc_bytes(uint32_t* crc, const uint8_t* bytes, uint16_t count, const uint32_t* table)
{
    uint32_t c = *crc;
    for (uint16_t i = 0; i < count; ++i) {
        c = (c >> 8) ^ table[(c ^ bytes[i]) & 0xFF];
    }
    *crc = c;
}

void png_crc_bytes_386(uint32_t* crc, const uint8_t* bytes, uint16_t count, const uint32_t* table)
{
    png_crc_bytes(crc, bytes, count, table);
}

#endif

void line_sums(const uint8_t* bytes, uint16_t count, const uint8_t* map, LineSums& sums)
{
    const bool wide = png_scratch.wide_registers;
    sums.weighted = 0;
    sums.sum = 0;
    while (count != 0) {
        uint16_t n = count < kLargestPiece ? count : kLargestPiece;
        PieceSums piece;
        if (wide) {
            png_piece_sums_386(bytes, map, n, &piece);
        } else {
            png_piece_sums(bytes, map, n, &piece);
        }
        // A piece after the bytes so far: each of their running sums
        // counts n more times.
        sums.weighted += sums.sum * n + piece.weighted;
        sums.sum += piece.sum;
        bytes += n;
        count = static_cast<uint16_t>(count - n);
    }
}

namespace {

// x modulo 65521 without a division (a 32-bit one is a loop of 32 steps
// here): 65536 is 15 more, so the high word counts 15 times. Twice leaves
// less than 65536 + 225.
uint16_t adler_reduced(uint32_t x)
{
    x = static_cast<uint32_t>(static_cast<uint16_t>(x >> 16)) * 15u + static_cast<uint16_t>(x);
    x = static_cast<uint32_t>(static_cast<uint16_t>(x >> 16)) * 15u + static_cast<uint16_t>(x);
    return static_cast<uint16_t>(x >= kAdlerModulus ? x - kAdlerModulus : x);
}

}

uint32_t adler32_add(uint32_t adler, const LineSums& sums, uint16_t count)
{
    // Each below 2^32: count x 65,520, the weighted sum of 2,048 bytes of
    // 255 (535 million) and the first sum together.
    uint16_t low = static_cast<uint16_t>(adler);
    uint16_t high = adler_reduced((adler >> 16) + static_cast<uint32_t>(low) * count + sums.weighted);
    low = adler_reduced(low + sums.sum);
    return (static_cast<uint32_t>(high) << 16) | low;
}

uint32_t adler32_update(uint32_t adler, const uint8_t* bytes, uint16_t count, const uint8_t* map)
{
    const uint16_t kStretch = 2048;
    while (count != 0) {
        uint16_t n = count < kStretch ? count : kStretch;
        LineSums sums;
        line_sums(bytes, n, map, sums);
        adler = adler32_add(adler, sums, n);
        bytes += n;
        count = static_cast<uint16_t>(count - n);
    }
    return adler;
}

#if !defined(__WATCOMC__) || defined(PICTAKE_PORTABLE_PIECE_SUMS)

void png_piece_sums(const uint8_t* bytes, const uint8_t* map, uint16_t count, PieceSums* sums)
{
    uint16_t sum = 0;
    uint32_t weighted = 0;
    for (uint16_t i = 0; i < count; ++i) {
        sum = static_cast<uint16_t>(sum + map[bytes[i]]);
        weighted += sum;
    }
    sums->sum = sum;
    sums->weighted = weighted;
}

void png_piece_sums_386(const uint8_t* bytes, const uint8_t* map, uint16_t count, PieceSums* sums)
{
    png_piece_sums(bytes, map, count, sums);
}

#endif
