// The simulated PC-98 behind the platform headers, for host unit tests.
// Only tests include this header: it sets what the machine answers (memory,
// ports, BIOS readings, DOS files and errors) and records what the code did.
#pragma once

#include "platform/dos_state.h"
#include "platform/far.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct File {
    std::vector<uint8_t> data;
    uint16_t attributes = 0;
};

struct Machine {
    // Conventional memory and the first 64 KiB above it, linear.
    std::vector<uint8_t> memory;

    // The fourth graphics plane (E000:0000 to E000:7FFF) answers only in
    // sixteen-colour mode; unconnected, it reads FFh and drops writes. Every
    // byte store into it, taken or dropped, is recorded (linear address),
    // and every block store by its first byte.
    bool fourth_plane_connected = true;
    std::vector<std::pair<uint32_t, uint8_t>> fourth_plane_writes;

    // PC-9821 256-colour mode (platform/pc98.h): while packed_pixels is on,
    // the windows A800:0000 and B000:0000 (8000h bytes each) show the banks
    // of packed_vram (16 of 8000h bytes) that the low four bits of the bytes
    // at E000:0004 and E000:0006 name; those two are plain memory bytes here,
    // and every store to them is in fourth_plane_writes. reset() leaves the
    // mode off and packed_vram 512 KiB of zeros.
    bool packed_pixels = false;
    std::vector<uint8_t> packed_vram;

    // Ports: a read answers port_reader when set, else port_values (FFh
    // when absent). Every write is recorded in order.
    std::map<uint16_t, uint8_t> port_values;
    std::function<uint8_t(uint16_t port)> port_reader;
    std::function<void(uint16_t port, uint8_t value)> port_writer;
    std::vector<std::pair<uint16_t, uint8_t>> port_writes;

    // Graphics pages: port A4h selects the page shown, A6h the page that
    // memory holds at the plane segments (A800h, B000h, B800h, E000h, 8000h
    // bytes each). The other page's planes wait in other_graphics_page, in
    // that order; a write to A6h that changes the page trades the two. A
    // port that reads back answers its page; one that does not answers
    // port_values (FFh when absent), as real machines may (no document
    // says). reset() leaves both not reading back, pages 0 and 0, and the
    // other page empty, which stands for planes all 0.
    bool shown_page_reads_back = false;
    bool access_page_reads_back = false;
    uint8_t shown_page = 0;
    uint8_t access_page = 0;
    std::vector<uint8_t> other_graphics_page;

    // Keyboard BIOS: the state byte of each key group, or key_sense_hook.
    uint8_t key_groups[16] = {};
    std::function<uint8_t(uint8_t group)> key_sense_hook;
    std::vector<uint8_t> key_sense_calls;

    // Font BIOS: fills the 34-byte buffer for DX; the default gives an 8x16
    // (single-byte) or 16x16 pattern derived from the code.
    std::function<void(uint16_t dx, uint8_t* buffer)> font_reader;
    std::vector<uint16_t> font_reads;

    // CRT BIOS calls (INT 18h): function, AL, CH, in order.
    struct CrtCall {
        uint8_t function;
        uint8_t al;
        uint8_t ch;
        bool operator==(const CrtCall& o) const { return function == o.function && al == o.al && ch == o.ch; }
    };
    std::vector<CrtCall> crt_calls;

    // Terminate and stay resident (INT 21h 31h): paragraphs kept, status.
    std::vector<std::pair<uint16_t, uint8_t>> keep_resident_calls;

    // IBM probes.
    uint16_t video_1d02_bx = 0xFFFF;
    int video_1d02_calls = 0;

    // DOS's DBCS lead-byte table (INT 21h 6300h), as bytes from DS:SI on:
    // pairs of first and last lead byte, closed by 0, 0. The PC-98's DOS
    // reports 81h-9Fh and E0h-FCh. The sim's own file names follow it (those
    // ranges when it holds none, as a Japanese DOS reads names in Shift-JIS
    // whatever it reports): a lead byte and the byte after it are one
    // character, never a separator, and are not folded to upper case.
    std::vector<uint8_t> dbcs_table = { 0x81, 0x9F, 0xE0, 0xFC, 0x00, 0x00 };
    int dbcs_calls = 0;

    // Console (INT 29h) and standard output (handle 1), as written.
    std::string console;
    // When set, each console byte also lands on the text screen, cell after
    // cell from console_cell on, as a real console would show it.
    bool console_on_text_screen = false;
    uint16_t console_cell = 0;
    std::string standard_output;
    // Characters waiting at standard input; input_status_hook runs at every
    // status check (INT 21h 0Bh) before it is answered.
    std::deque<uint8_t> keyboard_input;
    std::function<void()> input_status_hook;
    int input_status_calls = 0;

    // DOS drives and directories. Paths are kept upper-case and absolute,
    // "C:\WORK"; a drive is known when its root is in directories.
    uint8_t current_drive = 2; // C:
    std::map<char, std::string> current_directory; // drive letter -> "WORK\SUB" ("" at the root)
    std::set<std::string> directories;
    std::map<std::string, File> files;

    // Error injection: the next create answers create_error when not 0; the
    // write with number fail_write_at (1 = first after reset) answers
    // write_error; attribute_error answers every attribute query.
    uint16_t create_error = 0;
    int fail_write_at = 0;
    // Every seek answers seek_error when not 0.
    uint16_t seek_error = 0;
    int seek_calls = 0;
    uint16_t write_error = 5;
    uint16_t attribute_error = 0;
    int write_calls = 0;
    // Each file write that went to DOS: where in its file it began, and how
    // many bytes it was given (a real DOS copies a part sector at either
    // end through its buffers).
    struct FileWrite {
        uint32_t offset;
        uint16_t count;
    };
    std::vector<FileWrite> file_writes;
    // Bytes left on the disk, -1 for no limit. A write that does not fit
    // writes what does and answers success with the shorter count, as DOS
    // does on a full disk; truncating a file on create gives its bytes back.
    int64_t disk_free_bytes = -1;
    // DOS refuses to create over a read-only file (access denied); DOSBox-X
    // truncates it. On, the machine does what DOSBox-X does.
    bool create_truncates_read_only = false;
    std::vector<std::string> attribute_queries;
    std::vector<std::string> created;
    // INT 21h 41h: every name asked, and the error to answer (0: deleted).
    std::vector<std::string> deleted;
    uint16_t delete_error = 0;
    std::map<uint16_t, std::string> open_files;
    std::map<uint16_t, uint32_t> file_positions; // of the open handles: where the next write goes
    std::vector<uint16_t> closed_handles;

    // DOS memory blocks: allocated from first_free_segment upward while free
    // paragraphs last; refuse_allocation_at (1 = first) refuses one request.
    uint16_t first_free_segment = 0x3000;
    uint32_t free_paragraphs = 0x6000;
    int refuse_allocation_at = 0;
    int allocation_calls = 0;
    std::map<uint16_t, uint16_t> blocks; // segment -> paragraphs

    // The program's own block as its start-up resizes it
    // (platform/startup/resident_parts.h): the paragraphs DOS could give
    // it, and what it kept (0 until the start-up resized it).
    uint16_t program_block_limit = 0x1000;
    uint16_t program_kept_paragraphs = 0;

    // The current process (INT 21h 51h/50h), the DOS version (30h) and the
    // extended error information (59h/5D0Ah): every failed file call puts
    // its error into the first word, as DOS does. At each create: the
    // current process and the INT 23h and 24h vectors of that moment.
    uint16_t current_psp = 0x2345;
    uint16_t dos_version = 0x0500;
    DosExtendedError extended_error = { { 0x0012, 0x0102, 0x0304, 0, 0, 0, 0, 0, 0, 0, 0 } };
    int extended_error_sets = 0;
    struct DosCallState {
        uint16_t psp;
        FarPtr break_vector;
        FarPtr critical_error_vector;
    };
    std::vector<DosCallState> state_at_create;

    // INT 21h 52h: its answer and how often it was asked.
    FarPtr list_of_lists = FarPtr::at(0x0070, 0x0026);
    int list_of_lists_calls = 0;

    // The processor as the DOS start-up classes it (platform/processor.h):
    // 0 an 8086 or 8088, 1 an 80186, 80188, V20 or V30, 2 an 80286, 3 an
    // 80386 or later. The simulated machine is the 80186 that PICTAKE needs
    // at least; the simulation has no 386 line loop whatever the class
    // (platform/sim/band_line.cpp), so only processor_has_386_registers
    // follows it.
    uint8_t processor_class = 1;
};

Machine& machine();
// The simulated program's image, from its PSP on (64 KiB, on a paragraph),
// and where each optional part's memory_after_parts lies in it: the
// parts up to Last end at kPartEnds[Last].
uint8_t* program_image();
const uint16_t kPartEnds[] = { 0x3000, 0x3400, 0x3900, 0x4000 };
// A fresh PC-98 at the C:\ prompt: vectors DBh = DDh != DCh, drives A: and
// C:, no files, 25-line text, the analog palette absent (port A8h FFh).
void reset();

// Memory helpers for tests.
uint8_t* linear(FarPtr p);
void poke8(uint16_t segment, uint16_t offset, uint8_t value);
void poke16(uint16_t segment, uint16_t offset, uint16_t value);
uint8_t peek8(uint16_t segment, uint16_t offset);
uint16_t peek16(uint16_t segment, uint16_t offset);
void set_vector(uint8_t number, uint16_t segment, uint16_t offset);

// Files: paths as the program would give them, resolved like DOS does.
std::string resolve(const std::string& path);
void add_file(const std::string& path, std::vector<uint8_t> data = {}, uint16_t attributes = 0);
void add_directory(const std::string& path);
bool has_file(const std::string& path);
const File& file(const std::string& path);

// Key codes held (all others up).
void hold_keys(std::initializer_list<uint8_t> codes);

}
