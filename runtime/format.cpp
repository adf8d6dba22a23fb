#include "runtime/format.h"

#include "platform/console.h"

namespace rt {

namespace {

// The digits of an unsigned int: 16 bits in the DOS build, so its division
// needs no 32-bit helper; the host's wider int prints the same for the
// values the DOS build can pass.
uint16_t put_number(FormatSink sink, void* context, unsigned value, uint16_t base, bool upper, bool negative,
    uint16_t width, bool zero_pad, bool left)
{
    char digits[10]; // the host's 32-bit unsigned has ten decimal digits at most
    uint16_t count = 0;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits[count++] = alphabet[value % base];
        value /= base;
    } while (value != 0);

    uint16_t length = static_cast<uint16_t>(count + (negative ? 1 : 0));
    uint16_t padding = width > length ? static_cast<uint16_t>(width - length) : 0;
    uint16_t sent = 0;
    if (!left && !zero_pad) {
        for (; padding > 0; --padding, ++sent) {
            sink(' ', context);
        }
    }
    if (negative) {
        sink('-', context);
        ++sent;
    }
    if (!left && zero_pad) {
        for (; padding > 0; --padding, ++sent) {
            sink('0', context);
        }
    }
    while (count > 0) {
        sink(digits[--count], context);
        ++sent;
    }
    for (; padding > 0; --padding, ++sent) {
        sink(' ', context);
    }
    return sent;
}

struct BufferSink {
    char* buffer;
    uint16_t size;
    uint16_t used;
};

void buffer_put(char byte, void* context)
{
    BufferSink* sink = static_cast<BufferSink*>(context);
    if (sink->used + 1 < sink->size) {
        sink->buffer[sink->used] = byte;
    }
    ++sink->used;
}

// Standard output is buffered a little so that a line goes out in few writes.
struct StdoutSink {
    char buffer[64];
    uint16_t used;
};

void stdout_flush(StdoutSink* sink)
{
    if (sink->used > 0) {
        stdout_write(sink->buffer, sink->used);
        sink->used = 0;
    }
}

void stdout_put_raw(StdoutSink* sink, char byte)
{
    if (sink->used == sizeof(sink->buffer)) {
        stdout_flush(sink);
    }
    sink->buffer[sink->used++] = byte;
}

void stdout_put(char byte, void* context)
{
    StdoutSink* sink = static_cast<StdoutSink*>(context);
    if (byte == '\n') {
        stdout_put_raw(sink, '\r');
    }
    stdout_put_raw(sink, byte);
}

}

uint16_t vformat(FormatSink sink, void* context, const char* format, va_list arguments)
{
    uint16_t sent = 0;
    for (const char* p = format; *p != 0; ++p) {
        if (*p != '%') {
            sink(*p, context);
            ++sent;
            continue;
        }
        ++p;
        bool left = false;
        bool zero_pad = false;
        for (;; ++p) {
            if (*p == '-') {
                left = true;
            } else if (*p == '0') {
                zero_pad = true;
            } else {
                break;
            }
        }
        uint16_t width = 0;
        while (*p >= '0' && *p <= '9') {
            width = static_cast<uint16_t>(width * 10 + (*p - '0'));
            ++p;
        }
        switch (*p) {
        case 'd':
        case 'i': {
            int value = va_arg(arguments, int);
            bool negative = value < 0;
            // Negate in unsigned arithmetic so that the most negative int works.
            unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
            sent = static_cast<uint16_t>(
                sent + put_number(sink, context, magnitude, 10, false, negative, width, zero_pad, left));
            break;
        }
        case 'u':
            sent = static_cast<uint16_t>(sent
                + put_number(
                    sink, context, va_arg(arguments, unsigned int), 10, false, false, width, zero_pad, left));
            break;
        case 'x':
        case 'X':
            sent = static_cast<uint16_t>(sent
                + put_number(sink, context, va_arg(arguments, unsigned int), 16, *p == 'X', false, width,
                    zero_pad, left));
            break;
        case 'c':
            sink(static_cast<char>(va_arg(arguments, int)), context);
            ++sent;
            break;
        case 's': {
            const char* s = va_arg(arguments, const char*);
            if (s == 0) {
                s = "(null)";
            }
            uint16_t length = 0;
            while (s[length] != 0) {
                ++length;
            }
            uint16_t padding = width > length ? static_cast<uint16_t>(width - length) : 0;
            for (; !left && padding > 0; --padding, ++sent) {
                sink(' ', context);
            }
            for (uint16_t i = 0; i < length; ++i, ++sent) {
                sink(s[i], context);
            }
            for (; padding > 0; --padding, ++sent) {
                sink(' ', context);
            }
            break;
        }
        case '%':
            sink('%', context);
            ++sent;
            break;
        case 0:
            return sent;
        default:
            // An unknown conversion is printed as written.
            sink('%', context);
            sink(*p, context);
            sent = static_cast<uint16_t>(sent + 2);
            break;
        }
    }
    return sent;
}

uint16_t vsnprintf(char* buffer, uint16_t size, const char* format, va_list arguments)
{
    BufferSink sink = { buffer, size, 0 };
    uint16_t length = vformat(buffer_put, &sink, format, arguments);
    if (size > 0) {
        buffer[sink.used < size ? sink.used : static_cast<uint16_t>(size - 1)] = 0;
    }
    return length;
}

uint16_t snprintf(char* buffer, uint16_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    uint16_t length = vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

uint16_t printf(const char* format, ...)
{
    StdoutSink sink;
    sink.used = 0;
    va_list arguments;
    va_start(arguments, format);
    uint16_t length = vformat(stdout_put, &sink, format, arguments);
    va_end(arguments);
    stdout_flush(&sink);
    return length;
}

}
