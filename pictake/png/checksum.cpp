#include "pictake/png/checksum.h"

#include "pictake/png/png_scratch.h"

namespace {

// The reflected polynomial's remainders of the sixteen nibbles: the file
// holds these 64 bytes, and the byte table of 1,024 is built from them in
// the scratch when a file starts.
const uint32_t kCrcNibbles[16] = { 0x00000000ul, 0x1DB71064ul, 0x3B6E20C8ul, 0x26D930ACul, 0x76DC4190ul,
    0x6B6B51F4ul, 0x4DB26158ul, 0x5005713Cul, 0xEDB88320ul, 0xF00F9344ul, 0xD6D6A3E8ul, 0xCB61B38Cul,
    0x9B64C2B0ul, 0x86D3D2D4ul, 0xA00AE278ul, 0xBDBDF21Cul };

const uint16_t kAdlerModulus = 65521;
// The most bytes whose sums cannot pass 32 bits between two reductions, from
// the largest sums a reduction leaves.
const uint16_t kAdlerStretch = 5552;
const uint16_t kAdlerPiece = 16;

}

void crc32_prepare()
{
    uint32_t* table = png_scratch.crc_table;
    for (uint16_t i = 0; i < 256; ++i) {
        uint32_t crc = i;
        crc = (crc >> 4) ^ kCrcNibbles[crc & 15];
        table[i] = (crc >> 4) ^ kCrcNibbles[crc & 15];
    }
}

uint32_t crc32_update(uint32_t crc, const uint8_t* bytes, uint16_t count)
{
    png_crc_bytes(&crc, bytes, count, png_scratch.crc_table);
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

#endif

uint32_t adler32_update(uint32_t adler, const uint8_t* bytes, uint16_t count, const uint8_t* map)
{
    uint32_t low = adler & 0xFFFFu;
    uint32_t high = adler >> 16;
    while (count != 0) {
        uint16_t stretch = count < kAdlerStretch ? count : kAdlerStretch;
        count = static_cast<uint16_t>(count - stretch);
        // Sixteen bytes at a time in 16-bit sums: their sum (at most
        // 16 x 255) and the sum of its running values (at most 16 x 16 x
        // 255 = 65,280) fit, and the running first sum adds 16 times.
        while (stretch >= kAdlerPiece) {
            uint32_t piece = png_adler_piece(bytes, map);
            uint16_t sum = static_cast<uint16_t>(piece);
            uint16_t sums = static_cast<uint16_t>(piece >> 16);
            high += low * kAdlerPiece + sums;
            low += sum;
            bytes += kAdlerPiece;
            stretch = static_cast<uint16_t>(stretch - kAdlerPiece);
        }
        for (uint16_t i = 0; i < stretch; ++i) {
            low += map[bytes[i]];
            high += low;
        }
        bytes += stretch;
        low %= kAdlerModulus;
        high %= kAdlerModulus;
    }
    return (high << 16) | low;
}

#if !defined(__WATCOMC__) || defined(PICTAKE_PORTABLE_ADLER_PIECE)

uint32_t png_adler_piece(const uint8_t* bytes, const uint8_t* map)
{
    uint16_t sum = 0;
    uint16_t sums = 0;
    for (uint16_t i = 0; i < kAdlerPiece; ++i) {
        sum = static_cast<uint16_t>(sum + map[bytes[i]]);
        sums = static_cast<uint16_t>(sums + sum);
    }
    return (static_cast<uint32_t>(sums) << 16) | sum;
}

#endif
