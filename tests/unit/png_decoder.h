// A strict reader of the PNG files the encoder writes, for the tests: every
// chunk's CRC (zlib's crc32, not the encoder's), the chunk order, IHDR's
// fields, the zlib header, the stream inflated by zlib (which checks the
// Adler-32) with nothing left over, every filter type undone. Any fault is
// the error text; the indices are what the lines hold, top line first.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// decode_png fills this field by field as it goes, so an empty error is the only sign that the
// rest is whole: after a fault the fields read before it keep their values. The pixels end up in
// indices for colour type 3 or in rgb for colour type 2, and the other vector stays empty.
struct DecodedPng {
    std::string error;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bit_depth = 0;
    uint8_t colour_type = 0; // 3: palette; 2: red, green, blue
    std::vector<uint8_t> palette; // red, green, blue an entry
    std::vector<uint8_t> indices; // width * height, top line first
    std::vector<uint8_t> rgb; // colour type 2: width * height * 3, top first
    std::vector<uint8_t> stream; // the zlib stream, IDATs joined
    int idat_chunks = 0;
};

// The caller must have checked that four bytes can be read at p. Each byte is widened before its
// shift, because a plain 0x89 << 24 would not fit in a signed int.
inline uint32_t png_be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// zlib's inflate of a whole zlib stream; the error text when it is not one
// stream exactly.
inline std::string inflate_all(const std::vector<uint8_t>& in, std::vector<uint8_t>* out)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK) {
        return "inflateInit";
    }
    z.next_in = const_cast<uint8_t*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    uint8_t piece[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = piece;
        z.avail_out = sizeof(piece);
        status = inflate(&z, Z_NO_FLUSH);
        out->insert(out->end(), piece, piece + (sizeof(piece) - z.avail_out));
        // Input used up with room left in piece means the stream stopped short. Status is still
        // Z_OK then, so the test for Z_STREAM_END below reports it. With piece full, zlib may hold
        // more output, so the loop goes round again.
        if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            break;
        }
    }
    std::string error;
    if (status != Z_STREAM_END) {
        error = std::string("inflate: ") + (z.msg ? z.msg : std::to_string(status));
    } else if (z.avail_in != 0) {
        error = "bytes after the zlib stream";
    }
    inflateEnd(&z);
    return error;
}

// Picks the neighbour nearest to a + b - c, where a is left, b above and c above left. Ties go to
// a, then b, and the order of the tests matters: a = 20, b = 5, c = 10 gives p = 15 and distances
// 5, 10, 5, so the result is 20, not 10.
inline uint8_t paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

inline DecodedPng decode_png(const std::vector<uint8_t>& file)
{
    DecodedPng d;
    static const uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) {
        d.error = "signature";
        return d;
    }
    size_t at = 8;
    std::vector<std::string> order;
    bool ended = false;
    while (!ended) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, four each. This test
        // comes first so that the subtraction in the length test below cannot wrap round.
        if (at + 12 > file.size()) {
            d.error = "chunk past the end";
            return d;
        }
        uint32_t length = png_be32(&file[at]);
        if (length > file.size() - at - 12) {
            d.error = "chunk length past the end";
            return d;
        }
        std::string type(file.begin() + at + 4, file.begin() + at + 8);
        const uint8_t* data = &file[at + 8];
        // The CRC covers the type as well as the data, hence the start at at + 4 and the four
        // extra bytes.
        uint32_t crc = static_cast<uint32_t>(crc32(0, &file[at + 4], length + 4));
        if (crc != png_be32(data + length)) {
            d.error = "CRC of " + type;
            return d;
        }
        if (type == "IHDR") {
            if (!order.empty() || length != 13) {
                d.error = "IHDR";
                return d;
            }
            d.width = png_be32(data);
            d.height = png_be32(data + 4);
            d.bit_depth = data[8];
            d.colour_type = data[9];
            bool palette = d.colour_type == 3 && (d.bit_depth == 8 || d.bit_depth == 4);
            bool rgb = d.colour_type == 2 && d.bit_depth == 8;
            // The last three bytes are the compression, filter and interlace methods. Interlace
            // must be 0, since the loop over the lines below takes them as one pass from top to
            // bottom.
            if (d.width == 0 || d.height == 0 || !(palette || rgb) || data[10] != 0 || data[11] != 0
                || data[12] != 0) {
                d.error = "IHDR fields";
                return d;
            }
        } else if (type == "PLTE") {
            // An order of size 1 means that only IHDR has come before, so a second PLTE is refused
            // too. 768 bytes are 256 entries of three.
            if (order.size() != 1 || d.colour_type != 3 || length % 3 != 0 || length == 0 || length > 768) {
                d.error = "PLTE";
                return d;
            }
            d.palette.assign(data, data + length);
        } else if (type == "IDAT") {
            // IDATs must follow one another without a break, the first right after PLTE, or after
            // IHDR when there is no palette.
            if (order.empty()
                || (order.back() != "IDAT" && order.back() != (d.colour_type == 3 ? "PLTE" : "IHDR"))
                || (d.colour_type == 3 && d.palette.empty())) {
                d.error = "IDAT out of order";
                return d;
            }
            d.stream.insert(d.stream.end(), data, data + length);
            ++d.idat_chunks;
        } else if (type == "IEND") {
            if (length != 0 || order.empty() || order.back() != "IDAT") {
                d.error = "IEND";
                return d;
            }
            ended = true;
        } else {
            d.error = "unexpected chunk " + type;
            return d;
        }
        order.push_back(type);
        at += 12 + length;
    }
    if (at != file.size()) {
        d.error = "bytes after IEND";
        return d;
    }
    // For example 0x78 0x9C passes: method 8, window code 7, 0x789C = 30876 = 31 * 996, and the
    // preset dictionary bit 0x20 clear. The size is tested first because IDATs may be empty.
    if (d.stream.size() < 2 || (d.stream[0] & 15) != 8 || (d.stream[0] >> 4) > 7
        || ((d.stream[0] << 8) | d.stream[1]) % 31 != 0 || (d.stream[1] & 0x20) != 0) {
        d.error = "zlib header";
        return d;
    }
    std::vector<uint8_t> raw;
    d.error = inflate_all(d.stream, &raw);
    if (!d.error.empty()) {
        return d;
    }
    // Bytes a pixel (at least one): the filters' left neighbour.
    size_t pixel_bytes = d.colour_type == 2 ? 3 : 1;
    // Rounded up to whole bytes: 5 pixels of 4 bits are 20 bits, so 3 bytes.
    size_t row_bytes = (size_t(d.width) * d.bit_depth * pixel_bytes + 7) / 8;
    // Each line has a filter byte in front, so 640 by 400 at 8 bits needs 641 * 400 = 256400
    // bytes. The reads from raw below rely on this exact size.
    if (raw.size() != (row_bytes + 1) * d.height) {
        d.error = "inflated size " + std::to_string(raw.size());
        return d;
    }
    // The line above the first one counts as zeros.
    std::vector<uint8_t> prior(row_bytes, 0), row(row_bytes);
    for (uint32_t y = 0; y < d.height; ++y) {
        const uint8_t* in = &raw[y * (row_bytes + 1)];
        uint8_t filter = in[0];
        for (size_t x = 0; x < row_bytes; ++x) {
            // The neighbours are bytes already restored, not the filtered ones, so x must run from
            // left to right.
            int a = x >= pixel_bytes ? row[x - pixel_bytes] : 0;
            int b = prior[x];
            int c = x >= pixel_bytes ? prior[x - pixel_bytes] : 0;
            int v = in[1 + x];
            switch (filter) {
            case 0:
                break;
            case 1:
                v += a;
                break;
            case 2:
                v += b;
                break;
            case 3:
                v += (a + b) / 2;
                break;
            case 4:
                v += paeth(a, b, c);
                break;
            default:
                d.error = "filter type " + std::to_string(filter);
                return d;
            }
            // The sum is taken modulo 256, as the filters require: 200 + 100 is stored as 44.
            row[x] = static_cast<uint8_t>(v);
        }
        if (d.colour_type == 2) {
            d.rgb.insert(d.rgb.end(), row.begin(), row.end());
            prior = row;
            continue;
        }
        for (uint32_t x = 0; x < d.width; ++x) {
            // With 4 bits the left pixel is in the high half: 0xA3 gives 10, then 3.
            uint8_t index = d.bit_depth == 8
                ? row[x]
                : static_cast<uint8_t>(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
            if (index * 3u >= d.palette.size()) {
                d.error = "index past the palette";
                return d;
            }
            d.indices.push_back(index);
        }
        prior = row;
    }
    return d;
}
